// The hand-made formatting of the bulk lines against printf with the dump's formats.
#include "lines.h"
#include "printed.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

// Values where digit counts and field widths change, and the extremes.
const std::int32_t edges[] = {0,      1,      9,       10,        15,       16,
                              99,     100,    255,     256,       999,      1000,
                              4095,   4096,   65535,   65536,     999999,   1000000,
                              16777215, 16777216, 99999999, 100000000, INT32_MAX - 1,
                              INT32_MAX, -1, -7, -10, -100, INT32_MIN};

// Runs a formatter on a buffer of max_line_length and returns what it wrote, flagging any line
// longer than that bound.
template <typename Format>
std::string made(Format format)
{
    char line[max_line_length];
    // Each formatter returns its end pointer, and the distance from the start is the line's
    // length.
    const auto length = static_cast<std::size_t>(format(line) - line);
    EXPECT_LE(length, max_line_length);
    return std::string(line, length);
}

}  // namespace

TEST(Numbers, HexAndDecimalFieldsMatchPrintf) {
    for (const std::int32_t v : edges) {
        // Hex receives the same bits as unsigned, as %x would, so -1 is compared as ffffffff.
        const auto u = static_cast<unsigned>(v);
        // Width 0 gives bare digits, while 2 and 3 are the dump's field widths, so 9 is padded and
        // 1000 runs past a width of 3.
        for (const int width : {0, 2, 3}) {
            EXPECT_EQ(made([&](char* p) { return put_hex(p, u, width); }),
                      printed("%*x", width, u));
            EXPECT_EQ(made([&](char* p) { return put_dec(p, v, width); }),
                      printed("%*d", width, v));
        }
    }
    // Values beyond 32 bits, and LLONG_MIN, whose magnitude has to be taken in unsigned
    // arithmetic, test the 64-bit path of put_dec.
    for (const long long v : {2147483648LL, 4294967296LL, 425201762403LL, LLONG_MIN})
        EXPECT_EQ(made([&](char* p) { return put_dec(p, v, 3); }), printed("%3lld", v));
}

TEST(Lines, TableAndStateLinesMatchTheirFormats) {
    // The indexes straddle the digit changes of %2x and %2d, up to 99, the largest count the dump
    // accepts.
    for (const int index : {0, 9, 10, 15, 16, 98, 99}) {
        for (const std::int32_t n : edges) {
            if (n < 0)
                continue;
            EXPECT_EQ(made([&](char* p) { return format_table_length(p, index, n); }),
                      printed("Table %2x(%2d): %3x(%3d)entries\n", index, index, n, n));
            EXPECT_EQ(made([&](char* p) { return format_state_length(p, index, n); }),
                      printed("State %2x(%2d): %3x(%3d) entries\n", index, index, n, n));
            for (const std::int32_t w : edges) {
                if (w < 0)
                    continue;
                EXPECT_EQ(made([&](char* p) { return format_table_entry(p, index, n, w); }),
                          printed("Table %2x(%2d), entry %3x(%3d): %2x(%3d)\n", index, index, n,
                                  n, w, w));
            }
        }
    }
}

TEST(Lines, InstructionsSplitOpcodeAndArgument) {
    const std::int32_t arguments[] = {0, 9, 31, 32, 65, 96, 126, 127, 128, 255, 4096, 0xffffff};
    // Opcodes 0 to 127 cover the 37 named opcodes and the 91 beyond them.
    for (unsigned opcode = 0; opcode < 128; opcode++) {
        // Opcodes without a name show their number, in a field just as wide.
        const std::string name = opcode < opcode_names.size()
                                     ? std::string(opcode_names[opcode])
                                     : printed("opcode %-12u", opcode);
        ASSERT_EQ(name.size(), opcode_name_width);
        for (const std::int32_t a : arguments) {
            // The opcode sits in the top octet and the argument in the low 24 bits; opcode 1 with
            // argument 65 gives 0x01000041.
            const auto word = static_cast<std::int32_t>(opcode << 24 | static_cast<unsigned>(a));
            const std::string expected =
                a >= 32 && a <= 126
                    ? printed("State %2x(%2d), entry %3x(%3d): %s %2x(%3d,`%c')\n", 98, 98,
                              INT32_MAX, INT32_MAX, name.c_str(), a, a, a)
                    : printed("State %2x(%2d), entry %3x(%3d): %s %2x(%3d)\n", 98, 98,
                              INT32_MAX, INT32_MAX, name.c_str(), a, a);
            EXPECT_EQ(made([&](char* p) { return format_instruction(p, 98, INT32_MAX, word); }),
                      expected);
        }
    }
}
