// Reading raw PBM and PPM pictures, finding their ink, and the box in PostScript points.
#include "scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One "%u" conversion without the sign: white space, then digits.  Returns false when
// there is no digit or the number does not fit 32 bits; p is left after the digits.
bool read_size(const char*& p, std::uint32_t& value)
{
    while (is_space(*p))
        p++;
    if (*p == '+')
        p++;
    if (!is_digit(*p))
        return false;
    std::uint64_t n = 0;
    for (; is_digit(*p); p++) {
        n = n * 10 + static_cast<unsigned>(*p - '0');
        if (n > UINT32_MAX)
            return false;
    }
    value = static_cast<std::uint32_t>(n);
    return true;
}

// Rows are searched a block at a time: the OR over a block has no early exit, so the
// compiler turns it into vector instructions, and a blank row costs little more than
// reading it: 3.7x the byte loop over the whole program on the 40000 x 40000 PBM
// benchmark.
constexpr std::ptrdiff_t block = 32;

// The first byte in [p, end) that is not value, or end.
const unsigned char* skip_forward(const unsigned char* p, const unsigned char* end,
                                  unsigned char value)
{
    while (end - p >= block) {
        unsigned char differ = 0;
        for (std::ptrdiff_t i = 0; i < block; i++)
            differ |= static_cast<unsigned char>(p[i] ^ value);
        if (differ != 0)
            break;
        p += block;
    }
    while (p != end && *p == value)
        p++;
    return p;
}

// Just past the last byte in [begin, p) that is not value, or begin.
const unsigned char* skip_backward(const unsigned char* begin, const unsigned char* p,
                                   unsigned char value)
{
    while (p - begin >= block) {
        unsigned char differ = 0;
        for (std::ptrdiff_t i = 1; i <= block; i++)
            differ |= static_cast<unsigned char>(p[-i] ^ value);
        if (differ != 0)
            break;
        p -= block;
    }
    while (p != begin && p[-1] == value)
        p--;
    return p;
}

row_ink find_pbm_ink(const unsigned char* row, std::size_t size, std::uint32_t width)
{
    if (size == 0)
        return {false, 0, 0};
    // Only the last byte can hold padding: its bits at or beyond the width are not ink.
    const unsigned used = width % 8;
    const unsigned char last_mask =
        used == 0 ? 0xff : static_cast<unsigned char>(0xff << (8 - used));
    const unsigned char last = row[size - 1] & last_mask;
    const unsigned char* last_byte = row + size - 1;

    const unsigned char* first = skip_forward(row, last_byte, 0);
    std::uint64_t left;
    if (first != last_byte)
        left = 8 * static_cast<std::uint64_t>(first - row) + std::countl_zero(*first);
    else if (last != 0)
        left = 8 * static_cast<std::uint64_t>(size - 1) + std::countl_zero(last);
    else
        return {false, 0, 0};

    std::uint64_t right;
    if (last != 0) {
        right = 8 * static_cast<std::uint64_t>(size - 1) + 7 - std::countr_zero(last);
    } else {
        const unsigned char* end = skip_backward(row, last_byte, 0);
        right = 8 * static_cast<std::uint64_t>(end - 1 - row) + 7 - std::countr_zero(end[-1]);
    }
    return {true, static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(right)};
}

row_ink find_ppm_ink(const unsigned char* row, std::size_t size, unsigned char background)
{
    const unsigned char* first = skip_forward(row, row + size, background);
    if (first == row + size)
        return {false, 0, 0};
    const unsigned char* end = skip_backward(row, row + size, background);
    return {true, static_cast<std::uint32_t>((first - row) / 3),
            static_cast<std::uint32_t>((end - 1 - row) / 3)};
}

enum class line_status { line, end, error };

// Static, not on the stack: the row buffer may take all that an address-space cap leaves,
// and a stack that had to grow then could not.
std::array<char, header_line_size> header_line;
std::array<char, 4096> discarded;  // what follows the picture

line_status read_line(std::FILE* in, std::array<char, header_line_size>& line)
{
    if (std::fgets(line.data(), static_cast<int>(line.size()), in) != nullptr)
        return line_status::line;
    return std::ferror(in) ? line_status::error : line_status::end;
}

scan_result failed(scan_result result, scan_status status)
{
    result.status = status;
    if (status == scan_status::read_error)
        result.error = errno != 0 ? errno : EIO;
    return result;
}

// Everything after the picture is read and dropped, so that a writer into a pipe never
// sees it closed early.
bool discard_rest(std::FILE* in)
{
    while (std::fread(discarded.data(), 1, discarded.size(), in) == discarded.size()) {
    }
    return !std::ferror(in);
}

// The magic line, the size line and, in a PPM, the maximum value: complete when all of
// them were read.
scan_status read_picture_header(std::FILE* in, picture_header& header)
{
    std::array<char, header_line_size>& line = header_line;
    // The magic must be the whole line: "P4 3 2" and "P4\r" are not pictures of ours.
    line_status s;
    while ((s = read_line(in, line)) == line_status::line) {
        if (std::strcmp(line.data(), "P4\n") == 0 || std::strcmp(line.data(), "P6\n") == 0)
            break;
    }
    if (s != line_status::line)
        return s == line_status::error ? scan_status::read_error : scan_status::not_picture;
    header.kind = line[1] == '4' ? picture_kind::pbm : picture_kind::ppm;

    // Comments are skipped only here, between the magic and the size.
    do {
        s = read_line(in, line);
    } while (s == line_status::line && line[0] == '#');
    if (s == line_status::error)
        return scan_status::read_error;
    if (s == line_status::end || !parse_size_line(line.data(), header.width, header.height))
        return scan_status::no_size;

    if (header.kind == picture_kind::ppm) {
        s = read_line(in, line);
        if (s == line_status::error)
            return scan_status::read_error;
        header.max_value = s == line_status::line ? parse_max_value(line.data()) : 0;
    }
    return scan_status::complete;
}

// Read the rows one at a time into row, of size bytes, and widen ink by the ink of each:
// complete, incomplete when the input ends inside a row, or read_error.
scan_status scan_rows(std::FILE* in, const picture_header& header, unsigned char* row,
                      std::size_t size, extents& ink)
{
    const unsigned char background = background_of(header.kind, header.max_value);
    for (std::uint32_t y = 0; y < header.height; y++) {
        // A row of no bytes cannot be read: such a picture has no whole row.
        if (size == 0 || std::fread(row, 1, size, in) != size)
            return std::ferror(in) ? scan_status::read_error : scan_status::incomplete;
        const row_ink found = find_row_ink(header.kind, row, size, header.width, background);
        if (!found.found)
            continue;
        ink.min_x = std::min(ink.min_x, found.left);
        ink.max_x = std::max(ink.max_x, found.right);
        ink.min_y = std::min(ink.min_y, y);
        ink.max_y = std::max(ink.max_y, y);
    }
    return scan_status::complete;
}

// The extents as a box in pixels with its origin at the lower left.
struct pixel_box {
    std::uint64_t left, bottom, right, top;
};

// Rows count down from the top, PostScript counts up from the bottom.
pixel_box flip_rows(const extents& ink, std::uint32_t height)
{
    return {.left = ink.min_x,
            .bottom = (height == 0 ? 0 : height - 1) - std::uint64_t{ink.max_y},
            .right = std::uint64_t{ink.max_x} + 1,
            .top = std::uint64_t{height} - ink.min_y};
}

// Whole points: the lower left rounded down and the upper right up; loose moves the lower
// left a point further out (not below 0) and makes the upper right rounded down plus one.
void set_whole_points(point_box& box, const pixel_box& p, std::uint32_t resolution, bool loose)
{
    const std::uint64_t r = resolution;
    const auto down = [r](std::uint64_t q) { return 72 * q / r; };
    const auto up = [r](std::uint64_t q) { return (72 * q + r - 1) / r; };
    if (!loose) {
        box.llx = down(p.left);
        box.lly = down(p.bottom);
        box.urx = up(p.right);
        box.ury = up(p.top);
        return;
    }
    box.llx = down(p.left) == 0 ? 0 : down(p.left) - 1;
    box.lly = down(p.bottom) == 0 ? 0 : down(p.bottom) - 1;
    box.urx = down(p.right) + 1;
    box.ury = down(p.top) + 1;
}

}  // namespace

bool parse_size_line(const char* line, std::uint32_t& width, std::uint32_t& height)
{
    std::uint32_t w, h;
    if (!read_size(line, w) || !read_size(line, h))
        return false;
    width = w;
    height = h;
    return true;
}

std::uint32_t parse_max_value(const char* line)
{
    while (is_space(*line))
        line++;
    const bool negative = *line == '-';
    if (*line == '+' || *line == '-')
        line++;
    // Modulo 2^32 like the conversion of "%u", so the low 8 bits are those of the number.
    std::uint32_t n = 0;
    for (; is_digit(*line); line++)
        n = n * 10 + static_cast<unsigned>(*line - '0');
    return negative ? 0 - n : n;
}

bool parse_resolution(const char* text, std::uint32_t& resolution)
{
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || value <= 0 || value > INT32_MAX)
        return false;
    resolution = static_cast<std::uint32_t>(value);
    return true;
}

std::uint64_t row_bytes(picture_kind kind, std::uint32_t width)
{
    return kind == picture_kind::pbm ? (std::uint64_t{width} + 7) / 8 : std::uint64_t{width} * 3;
}

unsigned char background_of(picture_kind kind, std::uint32_t max_value)
{
    return kind == picture_kind::pbm ? 0 : static_cast<unsigned char>(max_value % 256);
}

extents initial_extents(std::uint32_t width, std::uint32_t height)
{
    return {width == 0 ? 0 : width - 1, 0, height == 0 ? 0 : height - 1, 0};
}

row_ink find_row_ink(picture_kind kind, const unsigned char* row, std::size_t size,
                     std::uint32_t width, unsigned char background)
{
    return kind == picture_kind::pbm ? find_pbm_ink(row, size, width)
                                     : find_ppm_ink(row, size, background);
}

point_box to_points(const extents& ink, std::uint32_t height, std::uint32_t resolution,
                    bool loose)
{
    const pixel_box p = flip_rows(ink, height);
    // The fractional values stay here, nudges and all: moved into a helper of their own,
    // GCC kept the x87 unit's wider quotients across the nudges at -O2, and i386 printed
    // other digits than amd64.
    const auto exact = [resolution](std::uint64_t q) {
        return static_cast<double>(q) * 72.0 / static_cast<double>(resolution);
    };
    point_box box{};
    box.hx1 = exact(p.left);
    box.hy1 = exact(p.bottom);
    box.hx2 = exact(p.right);
    box.hy2 = exact(p.top);
    set_whole_points(box, p, resolution, loose);
    if (!loose)
        return box;
    constexpr double nudge = 0.000001;
    if (box.hx1 - nudge >= 0)
        box.hx1 -= nudge;
    if (box.hy1 - nudge >= 0)
        box.hy1 -= nudge;
    box.hx2 += nudge;
    box.hy2 += nudge;
    return box;
}

scan_result scan_stream(std::FILE* in)
{
    scan_result result{};
    const scan_status header_status = read_picture_header(in, result.header);
    if (header_status != scan_status::complete)
        return failed(result, header_status);
    const picture_header& header = result.header;
    const std::uint64_t size = row_bytes(header.kind, header.width);
    if (size > SIZE_MAX)
        return failed(result, scan_status::no_memory);
    // One byte at least: a zero-size request may come back empty, which is no failure.
    const std::unique_ptr<unsigned char, decltype(&std::free)> row(
        static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size))),
        std::free);
    if (!row)
        return failed(result, scan_status::no_memory);
    result.ink = initial_extents(header.width, header.height);
    result.status = scan_rows(in, header, row.get(), static_cast<std::size_t>(size), result.ink);
    if (result.status == scan_status::read_error || !discard_rest(in))
        return failed(result, scan_status::read_error);
    return result;
}
