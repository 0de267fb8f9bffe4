// Reading raw PBM and PPM pictures, finding their ink, and the box in PostScript points.
#ifndef INKSCAN_SCAN_H
#define INKSCAN_SCAN_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum class picture_kind { pbm, ppm };

struct picture_header {
    picture_kind kind = picture_kind::pbm;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t max_value = 0;  // PPM only; 0 when its line holds no number
};

// Ink extents in pixels: columns from the left, rows from the top, all inclusive.
struct extents {
    std::uint32_t min_x, max_x, min_y, max_y;
};

// Leftmost and rightmost ink pixel of one row.
struct row_ink {
    bool found;
    std::uint32_t left, right;
};

// The box in PostScript points, origin at the lower left of the picture.
struct point_box {
    std::uint64_t llx, lly, urx, ury;  // whole points: 72 * 2^32 needs more than 32 bits
    double hx1, hy1, hx2, hy2;
};

enum class scan_status {
    complete,     // every row read
    incomplete,   // the input ended inside the raster: the box of the whole rows before it
    not_picture,  // no magic line before the end of the input
    no_size,      // no size line, or one without two valid numbers
    no_memory,    // the row buffer could not be allocated
    read_error,   // a read failed (errno in error), as opposed to the end of the input
};

struct scan_result {
    scan_status status;
    int error;  // errno of a read_error
    picture_header header;
    extents ink;
};

// Header lines are read into a buffer of this size: at most 1023 characters at a time,
// and a longer line arrives in pieces.
constexpr std::size_t header_line_size = 1024;

// "%u %u" on a size line, except that a number must fit 32 bits and have no minus sign:
// a wrapped width or height would only measure garbage.
bool parse_size_line(const char* line, std::uint32_t& width, std::uint32_t& height);

// "%u" on the maximum-value line: the number modulo 2^32, or 0 when there is none.
std::uint32_t parse_max_value(const char* line);

// The -r argument read like base-10 strtol.  False unless it is 1 to 2^31 - 1: the box
// is divided by it, and a larger value would not survive being stored in 32 bits.
bool parse_resolution(const char* text, std::uint32_t& resolution);

// Bytes in one raster row: PBM pads each row to whole bytes, PPM has three per pixel.
std::uint64_t row_bytes(picture_kind kind, std::uint32_t width);

// The byte value that is not ink: 0 in PBM, the maximum value modulo 256 in PPM.
unsigned char background_of(picture_kind kind, std::uint32_t max_value);

// The extents before any row is scanned: inverted, so a picture without ink keeps them.
extents initial_extents(std::uint32_t width, std::uint32_t height);

// Ink of one row of size bytes.  Only the bytes up to the first ink byte from each end
// are looked at; PBM bits beyond the width are padding and never ink.
row_ink find_row_ink(picture_kind kind, const unsigned char* row, std::size_t size,
                     std::uint32_t width, unsigned char background);

// The extents as a box in points at resolution dots per inch (not 0); loose widens it.
point_box to_points(const extents& ink, std::uint32_t height, std::uint32_t resolution,
                    bool loose);

// Read one picture from in: header, then its rows one at a time, then the rest of the
// input, which is discarded.  Only one row is ever held in memory.
scan_result scan_stream(std::FILE* in);

#endif
