// Hexadecimal lines and the conversion of whole fonts through streams.
#include "forms.h"
#include "segments.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs encode_hex into a buffer of the size segments.h asks for, 2n + n / 30 + 1, and returns just
// the written part; column is updated through the reference.
std::string encoded(const std::string& octets, std::size_t& column)
{
    std::vector<char> out(2 * octets.size() + octets.size() / 30 + 1);
    const char* end = encode_hex(reinterpret_cast<const unsigned char*>(octets.data()),
                                 octets.size(), column, out.data());
    return std::string(const_cast<const char*>(out.data()), end);
}

// Every octet value, in an order that puts each in every position of a line.
std::string all_octets(std::size_t count)
{
    std::string s;
    for (std::size_t i = 0; i < count; i++)
        s += static_cast<char>(i * 7 + i / 256);
    return s;
}

// in as a file, converted; the output and the outcome.
struct converted {
    conversion result;
    std::string out, trace;
};

// Reads the whole temporary file from its start and closes it, so f must not be used afterwards.
std::string contents(std::FILE* f)
{
    std::string s;
    std::rewind(f);
    for (int c; (c = std::getc(f)) != EOF;)
        s += static_cast<char>(c);
    std::fclose(f);
    return s;
}

// convert_font takes a header that was already read, so this reads the first one. If that header
// fails, its outcome is the result and the output stays empty.
converted convert(const std::string& in)
{
    std::FILE* in_file = std::tmpfile();
    std::FILE* out_file = std::tmpfile();
    std::FILE* trace_file = std::tmpfile();
    std::fwrite(in.data(), 1, in.size(), in_file);
    std::rewind(in_file);
    segment_header first;
    const std::optional<conversion> bad = read_header(in_file, first);
    const conversion result = bad ? *bad : convert_font(in_file, out_file, trace_file, first);
    std::fclose(in_file);
    return {result, contents(out_file), contents(trace_file)};
}

}  // namespace

TEST(EncodeHex, MatchesPrintfForEveryOctetLengthAndColumn) {
    const std::string octets = all_octets(2 * 256 + 31);
    for (std::size_t column = 0; column < octets_per_line; column++) {
        for (std::size_t n = 0; n <= 95; n++) {
            std::size_t c = column;
            // A part of length n starting at offset n; at most 95 + 95 = 190 octets are read, well
            // inside the 543.
            const std::string part = octets.substr(n, n);
            ASSERT_EQ(encoded(part, c), hex_lines(part, column)) << n << ' ' << column;
            // For example, column 29 with n = 2 ends one octet into the next line.
            EXPECT_EQ(c, (column + n) % octets_per_line);
        }
    }
    std::size_t c = 0;
    EXPECT_EQ(encoded(octets, c), hex_lines(octets));
}

TEST(ConvertFont, SegmentsLongerThanTheBlocksStayWhole) {
    // Lengths around the internal block of 4096 lines, one or two blocks and a bit.
    for (const std::size_t n : {4096u * 30 - 1, 4096u * 30, 4096u * 30 + 1, 2 * 4096u * 30 + 7}) {
        const std::string data = all_octets(n);
        const converted c = convert(segment(2, data) + font_end);
        EXPECT_EQ(c.result.how, outcome::end_segment);
        EXPECT_TRUE(c.out == hex_lines(data) + "\n") << n;
        EXPECT_EQ(c.trace, "Type: 2,  binary data, length " + std::to_string(n) +
                               "\nType: 3, End of file\n");
    }
}

TEST(ConvertFont, TruncatedLongSegmentLeavesAPrefix) {
    const std::string data = all_octets(3 * 4096 * 30);
    const std::string font = segment(2, data) + font_end;
    // The second fread gets 45 of the octets it wants. The 122925 octets kept are 4097 lines and
    // 15 octets, so the output ends on an unfinished line with no line feed after it.
    const std::size_t kept = 6 + 4096 * 30 + 45;  // ends in the second block
    const converted c = convert(font.substr(0, kept));
    EXPECT_EQ(c.result.how, outcome::unexpected_end);
    EXPECT_TRUE(c.out == hex_lines(data.substr(0, kept - 6)));
}

TEST(ConvertFont, TextSegmentsOnlyChangeCarriageReturns) {
    std::string text;
    for (int i = 0; i < 256; i++)
        text += static_cast<char>(i);
    std::string expected = text;
    // Octet 13 is the only carriage return among the 256 values.
    expected[13] = '\n';  // the carriage return
    const converted c = convert(segment(1, text) + font_end);
    EXPECT_EQ(c.result.how, outcome::end_segment);
    EXPECT_EQ(c.out, expected);
}
