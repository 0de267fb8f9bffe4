// Conversion of a segmented binary Type 1 font to the hexadecimal form.
#ifndef HEXFONT_SEGMENTS_H
#define HEXFONT_SEGMENTS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

// The octet that begins every segment.
constexpr int segment_marker = 128;

// Octets of a binary segment on one line of hexadecimal digits.
constexpr std::size_t octets_per_line = 30;

// Write n octets as pairs of lower-case hexadecimal digits, with a line feed after every
// octets_per_line-th octet.  column counts the octets already on the current line
// (below octets_per_line) and is updated.  out needs room for 2n + n / 30 + 1 characters;
// the result is the end of what was written.
char* encode_hex(const unsigned char* in, std::size_t n, std::size_t& column, char* out);

// How a conversion ended.  Only end_segment is a success.
enum class outcome {
    end_segment,     // the segment of type 3
    not_pfb,         // no marker octet 128 where a segment must begin
    unknown_type,    // value: the type octet, or -1 at the end of the input
    bad_length,      // value: the negative length of a segment
    unexpected_end,  // the input ended inside a length field or a segment
    read_error,      // value: errno of the failed read
    write_error,     // value: errno of the failed write to the output
};

struct conversion {
    outcome how;
    int value;
};

// What was read of a segment's header: its marker, its type and, for text and binary
// segments, its length.
struct segment_header {
    bool has_type = false;    // the marker and a type octet (-1 at the end of the input)
    int type = 0;
    bool has_length = false;  // the whole length field
    std::int32_t length = 0;
};

// Read the header of the next segment into header.  Nothing when it is whole and valid (a
// known type, a length of 0 or more), else how it failed; header holds what was read.
std::optional<conversion> read_header(std::FILE* in, segment_header& header);

// The trace of a header onto trace, if not null, as far as it was read
// ("Type: 2,  binary data, length 4").
void trace_header(const segment_header& header, std::FILE* trace);

// Convert the segments of in onto out, from the one whose valid header first was read,
// until the end segment or the first fault.  Whatever the outcome, out holds the
// conversion of every octet read, so a damaged font leaves a prefix of what the whole font
// would give.  With trace not null, every header is traced there, a failed one included.
conversion convert_font(std::FILE* in, std::FILE* out, std::FILE* trace,
                        const segment_header& first);

#endif
