// Conversion of a segmented binary Type 1 font to the hexadecimal form.
#include "segments.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr int text_segment = 1;
constexpr int binary_segment = 2;
constexpr int end_segment = 3;

using hex_pair = std::array<char, 2>;

constexpr std::array<hex_pair, 256> make_hex_pairs()
{
    constexpr char digits[] = "0123456789abcdef";
    std::array<hex_pair, 256> pairs{};
    for (std::size_t i = 0; i < pairs.size(); i++)
        pairs[i] = {digits[i >> 4], digits[i & 15]};
    return pairs;
}

// The "%02x" form of every octet: formatting each octet through fprintf instead makes the
// whole program 66x as slow on the 256 MiB benchmark.
constexpr std::array<hex_pair, 256> hex_pairs = make_hex_pairs();
static_assert(hex_pairs[0xa7][0] == 'a' && hex_pairs[0xa7][1] == '7');

// Segments go through these blocks, so memory stays flat whatever the segment length.
// A block of input is whole lines, so that a line is only split at a segment's end.
constexpr std::size_t block_lines = 4096;
std::array<unsigned char, octets_per_line * block_lines> in_block;
std::array<char, (2 * octets_per_line + 1) * block_lines + 1> out_block;

char* put_pair(char* out, unsigned char octet)
{
    std::memcpy(out, hex_pairs[octet].data(), 2);
    return out + 2;
}

// Sixteen octets at once, with the compiler's vector types (SSE2 on x86-64): split into
// nibbles, turn each into its digit, interleave high and low digits.  The table octet by
// octet instead makes the whole program 2.1x as slow on the 256 MiB benchmark.
using octet_vector = unsigned char __attribute__((vector_size(16)));

void put_sixteen(const unsigned char* in, char* out)
{
    octet_vector octets;
    std::memcpy(&octets, in, sizeof octets);
    const octet_vector high = octets >> 4;
    const octet_vector low = octets & 15;
    // A comparison gives -1 where true: 'a' - '0' - 10 more for the nibbles from 10 up.
    const octet_vector high_digits = high + '0' + (octet_vector(high > 9) & ('a' - '0' - 10));
    const octet_vector low_digits = low + '0' + (octet_vector(low > 9) & ('a' - '0' - 10));
    const octet_vector first = __builtin_shufflevector(high_digits, low_digits, 0, 16, 1, 17,
                                                       2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const octet_vector second = __builtin_shufflevector(high_digits, low_digits, 8, 24, 9, 25,
                                                        10, 26, 11, 27, 12, 28, 13, 29, 14, 30,
                                                        15, 31);
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + sizeof first, &second, sizeof second);
}

// One line of 30 octets as two overlapping runs of sixteen: the second rewrites four
// digits with the same values.
void put_line(const unsigned char* in, char* out)
{
    static_assert(octets_per_line > 16 && octets_per_line <= 32);
    put_sixteen(in, out);
    put_sixteen(in + octets_per_line - 16, out + 2 * (octets_per_line - 16));
}

// fread came back short: the input ended, or could not be read.
conversion short_read(std::FILE* in)
{
    if (std::ferror(in))
        return {outcome::read_error, errno};
    return {outcome::unexpected_end, 0};
}

// The length field: four octets, least significant first, a two's-complement value.
bool read_length(std::FILE* in, std::int32_t& length)
{
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int c = std::getc(in);
        if (c == EOF)
            return false;
        value |= static_cast<std::uint32_t>(c) << shift;
    }
    length = static_cast<std::int32_t>(value);
    return true;
}

bool write_block(const void* data, std::size_t n, std::FILE* out)
{
    return std::fwrite(data, 1, n, out) == n;
}

// Each copy returns nothing once the whole segment is written, else how it failed.
std::optional<conversion> copy_binary(std::FILE* in, std::FILE* out, std::size_t length)
{
    std::size_t column = 0;
    while (length > 0) {
        const std::size_t want = std::min(length, in_block.size());
        const std::size_t got = std::fread(in_block.data(), 1, want, in);
        const char* end = encode_hex(in_block.data(), got, column, out_block.data());
        if (!write_block(out_block.data(), static_cast<std::size_t>(end - out_block.data()),
                         out))
            return conversion{outcome::write_error, errno};
        if (got < want)
            return short_read(in);
        length -= got;
    }
    if (std::putc('\n', out) == EOF)
        return conversion{outcome::write_error, errno};
    return std::nullopt;
}

std::optional<conversion> copy_text(std::FILE* in, std::FILE* out, std::size_t length)
{
    while (length > 0) {
        const std::size_t want = std::min(length, in_block.size());
        const std::size_t got = std::fread(in_block.data(), 1, want, in);
        std::replace(in_block.begin(), in_block.begin() + static_cast<std::ptrdiff_t>(got),
                     static_cast<unsigned char>('\r'), static_cast<unsigned char>('\n'));
        if (!write_block(in_block.data(), got, out))
            return conversion{outcome::write_error, errno};
        if (got < want)
            return short_read(in);
        length -= got;
    }
    return std::nullopt;
}

}  // namespace

char* encode_hex(const unsigned char* in, std::size_t n, std::size_t& column, char* out)
{
    const unsigned char* const end = in + n;
    // Finish a line already begun, so that the main loop works on whole lines.
    for (; column != 0 && in != end; in++) {
        out = put_pair(out, *in);
        if (++column == octets_per_line) {
            *out++ = '\n';
            column = 0;
        }
    }
    for (; static_cast<std::size_t>(end - in) >= octets_per_line; in += octets_per_line) {
        put_line(in, out);
        out[2 * octets_per_line] = '\n';
        out += 2 * octets_per_line + 1;
    }
    column += static_cast<std::size_t>(end - in);
    for (; in != end; in++)
        out = put_pair(out, *in);
    return out;
}

std::optional<conversion> read_header(std::FILE* in, segment_header& header)
{
    header = {};
    if (std::getc(in) != segment_marker) {
        if (std::ferror(in))
            return conversion{outcome::read_error, errno};
        return conversion{outcome::not_pfb, 0};
    }
    header.type = std::getc(in);  // EOF, -1, is reported as a type
    if (std::ferror(in))
        return conversion{outcome::read_error, errno};
    header.has_type = true;
    if (header.type == end_segment)
        return std::nullopt;
    if (header.type != text_segment && header.type != binary_segment)
        return conversion{outcome::unknown_type, header.type};
    std::int32_t length = 0;
    if (!read_length(in, length))
        return short_read(in);
    header.has_length = true;
    header.length = length;
    if (length < 0)
        return conversion{outcome::bad_length, length};
    return std::nullopt;
}

void trace_header(const segment_header& header, std::FILE* trace)
{
    if (trace == nullptr || !header.has_type)
        return;
    std::fprintf(trace, "Type: %d, ", header.type);
    if (header.type == end_segment)
        std::fputs("End of file\n", trace);
    else if (header.has_length && header.type == binary_segment)
        std::fprintf(trace, " binary data, length %d\n", header.length);
    else if (header.has_length)
        std::fprintf(trace, " plain text, length %d\n", header.length);
}

conversion convert_font(std::FILE* in, std::FILE* out, std::FILE* trace,
                        const segment_header& first)
{
    segment_header header = first;
    for (;;) {
        trace_header(header, trace);
        if (header.type == end_segment)
            return {outcome::end_segment, 0};
        const std::size_t size = static_cast<std::size_t>(header.length);
        const std::optional<conversion> failure = header.type == binary_segment
                                                      ? copy_binary(in, out, size)
                                                      : copy_text(in, out, size);
        if (failure)
            return *failure;
        if (const std::optional<conversion> bad = read_header(in, header)) {
            trace_header(header, trace);
            return *bad;
        }
    }
}
