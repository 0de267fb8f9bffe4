// Header parsing, the row search, the conversion to points and the streamed scan.
#include "scan.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The box of a single row found by looking at every pixel.
row_ink naive_ink(picture_kind kind, const std::vector<unsigned char>& row,
                  std::uint32_t width, unsigned char background)
{
    row_ink ink{false, 0, 0};
    for (std::uint32_t x = 0; x < width; x++) {
        const bool is_ink = kind == picture_kind::pbm
                                ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                                : row[3 * x] != background || row[3 * x + 1] != background ||
                                      row[3 * x + 2] != background;
        if (!is_ink)
            continue;
        if (!ink.found)
            ink.left = x;
        ink.found = true;
        ink.right = x;
    }
    return ink;
}

row_ink find(picture_kind kind, const std::vector<unsigned char>& row, std::uint32_t width,
             unsigned char background = 0)
{
    return find_row_ink(kind, row.data(), row.size(), width, background);
}

scan_result scan(const std::string& bytes)
{
    std::FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
    EXPECT_NE(in, nullptr);
    const scan_result result = scan_stream(in);
    std::fclose(in);
    return result;
}

}  // namespace

// The first number is accepted even when the second is missing. Failures leave both outputs
// untouched, as checked below.
TEST(ParseSizeLine, TwoUnsigned32BitNumbersOnOneLine) {
    std::uint32_t w = 7, h = 7;
    EXPECT_TRUE(parse_size_line("16 8\n", w, h));
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 8u);
    // Spaces, tabs and vertical tabs before a number are skipped, a plus sign is accepted, and
    // text after the second number is ignored.
    EXPECT_TRUE(parse_size_line(" \t+3\t\v2 and more\n", w, h));
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    // 4294967295 is the largest value that fits 32 bits; a height of 0 is accepted.
    EXPECT_TRUE(parse_size_line("4294967295 0", w, h));
    EXPECT_EQ(w, 4294967295u);
    EXPECT_EQ(h, 0u);
    // "4294967296" is one past 32 bits, and "+ 3 2" fails because a sign must be followed directly
    // by a digit.
    for (const char* bad : {"", "\n", "16\n", "16,8\n", "x 8\n", "16 x\n", "-1 8\n", "16 -8\n",
                            "4294967296 1\n", "1 99999999999999999999\n", "+ 3 2\n"}) {
        w = h = 7;
        EXPECT_FALSE(parse_size_line(bad, w, h)) << bad;
        EXPECT_EQ(w, 7u) << bad;  // a half-read line sets nothing
    }
}

TEST(ParseMaxValue, NumberModulo32BitsOrZero) {
    EXPECT_EQ(parse_max_value("255\n"), 255u);
    EXPECT_EQ(parse_max_value("  65535 x\n"), 65535u);
    EXPECT_EQ(parse_max_value("# a comment\n"), 0u);
    EXPECT_EQ(parse_max_value("#255\n"), 0u);
    EXPECT_EQ(parse_max_value(""), 0u);
    // 4294967551 is 2^32 + 255, so modulo 2^32 it leaves 255.
    EXPECT_EQ(parse_max_value("4294967551\n"), 255u);
    // As with %u, a minus sign wraps: -1 becomes 2^32 - 1.
    EXPECT_EQ(parse_max_value("-1\n"), 4294967295u);
}

TEST(ParseResolution, OnlyPositiveValuesThatFit32Bits) {
    std::uint32_t r = 0;
    EXPECT_TRUE(parse_resolution("1", r));
    EXPECT_EQ(r, 1u);
    EXPECT_TRUE(parse_resolution("300", r));
    EXPECT_EQ(r, 300u);
    // Like strtol, leading space and a plus sign are taken and trailing letters such as "dpi" are
    // ignored.
    EXPECT_TRUE(parse_resolution(" +600dpi", r));
    EXPECT_EQ(r, 600u);
    EXPECT_TRUE(parse_resolution("2147483647", r));
    EXPECT_EQ(r, 2147483647u);
    // 2147483648 is 2^31, one past the limit. 4294967368 is 2^32 + 72, which would wrap to 72 if
    // it were kept in 32 bits.
    for (const char* bad : {"0", "", "abc", "-72", "-l", "2147483648", "4294967368",
                            "99999999999999999999"}) {
        r = 5;
        EXPECT_FALSE(parse_resolution(bad, r)) << bad;
        EXPECT_EQ(r, 5u) << bad;
    }
}

TEST(RowBytesAndBackground, WithoutWrapping) {
    EXPECT_EQ(row_bytes(picture_kind::pbm, 0), 0u);
    EXPECT_EQ(row_bytes(picture_kind::pbm, 1), 1u);
    EXPECT_EQ(row_bytes(picture_kind::pbm, 8), 1u);
    EXPECT_EQ(row_bytes(picture_kind::pbm, 9), 2u);
    // (4294967295 + 7) / 8 is 536870912 only when computed in 64 bits; in 32 bits width + 7 would
    // wrap to 6 and give 0.
    EXPECT_EQ(row_bytes(picture_kind::pbm, 4294967295u), 536870912u);
    EXPECT_EQ(row_bytes(picture_kind::ppm, 5), 15u);
    // 3 * 1431655766 is 4294967298, two past 2^32.
    EXPECT_EQ(row_bytes(picture_kind::ppm, 1431655766u), 4294967298u);
    EXPECT_EQ(background_of(picture_kind::pbm, 255), 0);
    EXPECT_EQ(background_of(picture_kind::ppm, 255), 255);
    // 256 modulo 256 is 0, and 65535 modulo 256 is 255.
    EXPECT_EQ(background_of(picture_kind::ppm, 256), 0);
    EXPECT_EQ(background_of(picture_kind::ppm, 65535), 255);
}

TEST(FindRowInk, PbmBitsFromTheMostSignificantEnd) {
    EXPECT_FALSE(find(picture_kind::pbm, {0, 0, 0}, 24).found);
    // 0xc0 sets the two top bits of byte 2, which are pixels 16 and 17.
    const row_ink c0 = find(picture_kind::pbm, {0, 0, 0xc0, 0}, 32);
    EXPECT_TRUE(c0.found);
    EXPECT_EQ(c0.left, 16u);
    EXPECT_EQ(c0.right, 17u);
    // The low bit of byte 0 is pixel 7, and the top bit of byte 2 is pixel 16, the last one at
    // width 17.
    const row_ink ends = find(picture_kind::pbm, {0x01, 0, 0x80}, 17);
    EXPECT_EQ(ends.left, 7u);
    EXPECT_EQ(ends.right, 16u);
}

TEST(FindRowInk, PbmPaddingBitsAreNeverInk) {
    // Width 10: the last byte has two pixels and six padding bits.
    EXPECT_FALSE(find(picture_kind::pbm, {0x00, 0x3f}, 10).found);
    // 0x10 is pixel 3. 0x7f sets pixels 9 to 15, but only pixel 9 lies inside width 10.
    const row_ink r = find(picture_kind::pbm, {0x10, 0x7f}, 10);
    EXPECT_EQ(r.left, 3u);
    EXPECT_EQ(r.right, 9u);
    const row_ink only_last = find(picture_kind::pbm, {0x00, 0xff}, 9);
    EXPECT_EQ(only_last.left, 8u);
    EXPECT_EQ(only_last.right, 8u);
    // At width 1 only the top bit counts, and in 0x7f it is clear.
    EXPECT_FALSE(find(picture_kind::pbm, {0x7f}, 1).found);
}

TEST(FindRowInk, PpmPixelDiffersInAnySample) {
    EXPECT_FALSE(find(picture_kind::ppm, {255, 255, 255, 255, 255, 255}, 2, 255).found);
    // Only the blue sample of pixel 1 differs from the background.
    const row_ink r = find(picture_kind::ppm, {255, 255, 255, 255, 255, 254}, 2, 255);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.left, 1u);
    EXPECT_EQ(r.right, 1u);
    // With background 0, a red sample of 7 makes pixel 1 ink.
    const row_ink black = find(picture_kind::ppm, {0, 0, 0, 7, 0, 0, 0, 0, 0}, 3, 0);
    EXPECT_EQ(black.left, 1u);
    EXPECT_EQ(black.right, 1u);
}

// The search goes a block at a time: ink at every place around the block edges, in rows
// of every length up to several blocks, must give what a pixel-by-pixel look gives.
TEST(FindRowInk, AgreesWithAPixelByPixelLookEverywhere) {
    for (std::uint32_t width = 1; width <= 300; width++) {
        const std::size_t pbm_size = (width + 7) / 8;
        // The step grows with a, so pixels near the block edges are tried densely at first and
        // more sparsely further along wide rows.
        for (std::uint32_t a = 0; a < width; a += 1 + a / 40) {
            // b is a itself (one ink pixel), the last pixel, or the midpoint.
            for (std::uint32_t b : {a, width - 1, (a + width) / 2}) {
                std::vector<unsigned char> row(pbm_size, 0);
                row[a / 8] |= 0x80 >> (a % 8);
                row[b / 8] |= 0x80 >> (b % 8);
                // The last byte holds width % 8 pixels, and the shift sets every bit after them.
                // At a multiple of 8 the shift is 8, which sets nothing because there is no
                // padding.
                row.back() |= 0xff >> (width % 8 == 0 ? 8 : width % 8);  // padding set
                const row_ink want = naive_ink(picture_kind::pbm, row, width, 0);
                const row_ink got = find(picture_kind::pbm, row, width);
                ASSERT_EQ(got.found, want.found) << width << ' ' << a << ' ' << b;
                ASSERT_EQ(got.left, want.left) << width << ' ' << a << ' ' << b;
                ASSERT_EQ(got.right, want.right) << width << ' ' << a << ' ' << b;

                // Each PPM variant changes a different sample: blue for a, red for b.
                std::vector<unsigned char> rgb(3 * std::size_t{width}, 200);
                rgb[3 * a + 2] = 201;
                rgb[3 * b] = 0;
                const row_ink want_rgb = naive_ink(picture_kind::ppm, rgb, width, 200);
                const row_ink got_rgb = find(picture_kind::ppm, rgb, width, 200);
                ASSERT_EQ(got_rgb.left, want_rgb.left) << width << ' ' << a << ' ' << b;
                ASSERT_EQ(got_rgb.right, want_rgb.right) << width << ' ' << a << ' ' << b;
            }
        }
    }
}

TEST(ToPoints, Beyond32Bits) {
    // 72 times the width overflows 32 bits; the box does not.
    point_box b = to_points({4294967294u, 4294967294u, 0, 0}, 1, 72, false);
    EXPECT_EQ(b.llx, 4294967294u);
    EXPECT_EQ(b.urx, 4294967295u);
    // With the origin at the bottom, lly is (4294967295 - 1 - max_y) * 72 and ury is (height -
    // min_y) * 72. Loose moves each one point outward.
    b = to_points({0, 4294967294u, 0, 0}, 4294967295u, 1, true);
    EXPECT_EQ(b.urx, 72 * 4294967295ull + 1);
    EXPECT_EQ(b.lly, 72 * 4294967294ull - 1);
    EXPECT_EQ(b.ury, 72 * 4294967295ull + 1);
    // The nudge is less than half a double's step here: the quotient stays as a double
    // holds it, on i386 too, whose x87 unit divides with more bits.
    b = to_points({3498860390u, 0, 0, 0}, 1, 7, true);
    EXPECT_EQ(b.hx1, 0x1.0c22318324925p+35);
}

TEST(ScanStream, HeaderLinesAndWhereTheRasterBegins) {
    // "P4 1 1" is no magic line, comments follow the magic, the raster starts after the size.
    scan_result r = scan("junk\nP4 1 1\nP4\n# P6\n#\n8 1 rest\n#");
    EXPECT_EQ(r.status, scan_status::complete);
    EXPECT_EQ(r.header.kind, picture_kind::pbm);
    EXPECT_EQ(r.header.width, 8u);
    EXPECT_EQ(r.ink.min_x, 2u);  // '#' is 0x23
    EXPECT_EQ(r.ink.max_x, 7u);
    // A PPM comment in place of the maximum value makes it 0.
    r = scan("P6\n2 1\n# 255\n\0\0\0\xff\xff\xff"s);
    EXPECT_EQ(r.status, scan_status::complete);
    EXPECT_EQ(r.header.max_value, 0u);
    EXPECT_EQ(r.ink.max_x, 1u);
    // The header ends with no raster bytes after it, so the scan cannot be complete.
    EXPECT_EQ(scan("P6\n1 1\n").status, scan_status::incomplete);
}
