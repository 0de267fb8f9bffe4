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
                  std::uint32_t width, unsigned char paper)
{
    row_ink ink{false, 0, 0};
    for (std::uint32_t x = 0; x < width; x++) {
        const bool is_ink = kind == picture_kind::pbm
                                ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                                : row[3 * x] != paper || row[3 * x + 1] != paper ||
                                      row[3 * x + 2] != paper;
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
             unsigned char paper = 0)
{
    return find_row_ink(kind, row.data(), row.size(), width, paper);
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

TEST(ParseSizeLine, TwoUnsigned32BitNumbersOnOneLine) {
    std::uint32_t w = 7, h = 7;
    EXPECT_TRUE(parse_size_line("16 8\n", w, h));
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 8u);
    EXPECT_TRUE(parse_size_line(" \t+3\t\v2 and more\n", w, h));
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_TRUE(parse_size_line("4294967295 0", w, h));
    EXPECT_EQ(w, 4294967295u);
    EXPECT_EQ(h, 0u);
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
    EXPECT_EQ(parse_max_value(""), 0u);
    EXPECT_EQ(parse_max_value("4294967551\n"), 255u);
    EXPECT_EQ(parse_max_value("-1\n"), 4294967295u);
}

TEST(ParseResolution, OnlyPositiveValuesThatFit32Bits) {
    std::uint32_t r = 0;
    EXPECT_TRUE(parse_resolution("300", r));
    EXPECT_EQ(r, 300u);
    EXPECT_TRUE(parse_resolution(" +600dpi", r));
    EXPECT_EQ(r, 600u);
    EXPECT_TRUE(parse_resolution("2147483647", r));
    EXPECT_EQ(r, 2147483647u);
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
    EXPECT_EQ(row_bytes(picture_kind::pbm, 4294967295u), 536870912u);
    EXPECT_EQ(row_bytes(picture_kind::ppm, 5), 15u);
    EXPECT_EQ(row_bytes(picture_kind::ppm, 1431655766u), 4294967298u);
    EXPECT_EQ(background(picture_kind::pbm, 255), 0);
    EXPECT_EQ(background(picture_kind::ppm, 255), 255);
    EXPECT_EQ(background(picture_kind::ppm, 256), 0);
    EXPECT_EQ(background(picture_kind::ppm, 65535), 255);
}

TEST(FindRowInk, PbmBitsFromTheMostSignificantEnd) {
    EXPECT_FALSE(find(picture_kind::pbm, {0, 0, 0}, 24).found);
    const row_ink c0 = find(picture_kind::pbm, {0, 0, 0xc0, 0}, 32);
    EXPECT_TRUE(c0.found);
    EXPECT_EQ(c0.left, 16u);
    EXPECT_EQ(c0.right, 17u);
    const row_ink ends = find(picture_kind::pbm, {0x01, 0, 0x80}, 17);
    EXPECT_EQ(ends.left, 7u);
    EXPECT_EQ(ends.right, 16u);
}

TEST(FindRowInk, PbmPaddingBitsAreNeverInk) {
    // Width 10: the last byte has two pixels and six padding bits.
    EXPECT_FALSE(find(picture_kind::pbm, {0x00, 0x3f}, 10).found);
    const row_ink r = find(picture_kind::pbm, {0x10, 0x7f}, 10);
    EXPECT_EQ(r.left, 3u);
    EXPECT_EQ(r.right, 9u);
    const row_ink only_last = find(picture_kind::pbm, {0x00, 0xff}, 9);
    EXPECT_EQ(only_last.left, 8u);
    EXPECT_EQ(only_last.right, 8u);
    EXPECT_FALSE(find(picture_kind::pbm, {0x7f}, 1).found);
}

TEST(FindRowInk, PpmPixelDiffersInAnySample) {
    EXPECT_FALSE(find(picture_kind::ppm, {255, 255, 255, 255, 255, 255}, 2, 255).found);
    const row_ink r = find(picture_kind::ppm, {255, 255, 255, 255, 255, 254}, 2, 255);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.left, 1u);
    EXPECT_EQ(r.right, 1u);
    const row_ink black = find(picture_kind::ppm, {0, 0, 0, 7, 0, 0, 0, 0, 0}, 3, 0);
    EXPECT_EQ(black.left, 1u);
    EXPECT_EQ(black.right, 1u);
}

// The search goes a block at a time: ink at every place around the block edges, in rows
// of every length up to several blocks, must give what a pixel-by-pixel look gives.
TEST(FindRowInk, AgreesWithAPixelByPixelLookEverywhere) {
    for (std::uint32_t width = 1; width <= 300; width++) {
        const std::size_t pbm_size = (width + 7) / 8;
        for (std::uint32_t a = 0; a < width; a += 1 + a / 40) {
            for (std::uint32_t b : {a, width - 1, (a + width) / 2}) {
                std::vector<unsigned char> row(pbm_size, 0);
                row[a / 8] |= 0x80 >> (a % 8);
                row[b / 8] |= 0x80 >> (b % 8);
                row.back() |= 0xff >> (width % 8 == 0 ? 8 : width % 8);  // padding set
                const row_ink want = naive_ink(picture_kind::pbm, row, width, 0);
                const row_ink got = find(picture_kind::pbm, row, width);
                ASSERT_EQ(got.found, want.found) << width << ' ' << a << ' ' << b;
                ASSERT_EQ(got.left, want.left) << width << ' ' << a << ' ' << b;
                ASSERT_EQ(got.right, want.right) << width << ' ' << a << ' ' << b;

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

TEST(ToPoints, WholeAndFractionalWithAndWithoutLoose) {
    // Ink in columns 3 to 10 of rows 2 to 5 of a 16 x 8 picture.
    const extents ink{3, 10, 2, 5};
    point_box b = to_points(ink, 8, 72, false);
    EXPECT_EQ((std::vector<std::uint64_t>{b.llx, b.lly, b.urx, b.ury}),
              (std::vector<std::uint64_t>{3, 2, 11, 6}));
    EXPECT_EQ((std::vector<double>{b.hx1, b.hy1, b.hx2, b.hy2}),
              (std::vector<double>{3, 2, 11, 6}));
    b = to_points(ink, 8, 72, true);
    EXPECT_EQ((std::vector<std::uint64_t>{b.llx, b.lly, b.urx, b.ury}),
              (std::vector<std::uint64_t>{2, 1, 12, 7}));
    EXPECT_DOUBLE_EQ(b.hx1, 3 - 0.000001);
    EXPECT_DOUBLE_EQ(b.hy2, 6 + 0.000001);
    b = to_points(ink, 8, 300, true);
    EXPECT_EQ((std::vector<std::uint64_t>{b.llx, b.lly, b.urx, b.ury}),
              (std::vector<std::uint64_t>{0, 0, 3, 2}));
    // Nothing below 0: the nudge is dropped, not clamped.
    b = to_points({0, 99, 0, 99}, 100, 72, true);
    EXPECT_EQ(b.llx, 0u);
    EXPECT_EQ(b.hx1, 0.0);
    EXPECT_EQ(b.urx, 101u);
}

TEST(ToPoints, InvertedBoxOfNoInkAndBeyond32Bits) {
    point_box b = to_points(initial_extents(100, 100), 100, 300, false);
    EXPECT_EQ((std::vector<std::uint64_t>{b.llx, b.lly, b.urx, b.ury}),
              (std::vector<std::uint64_t>{23, 23, 1, 1}));
    b = to_points(initial_extents(10, 0), 0, 72, false);
    EXPECT_EQ((std::vector<std::uint64_t>{b.llx, b.lly, b.urx, b.ury}),
              (std::vector<std::uint64_t>{9, 0, 1, 0}));
    // 72 times the width overflows 32 bits; the box does not.
    b = to_points({4294967294u, 4294967294u, 0, 0}, 1, 72, false);
    EXPECT_EQ(b.llx, 4294967294u);
    EXPECT_EQ(b.urx, 4294967295u);
    b = to_points({0, 4294967294u, 0, 0}, 4294967295u, 1, true);
    EXPECT_EQ(b.urx, 72 * 4294967295ull + 1);
    EXPECT_EQ(b.lly, 72 * 4294967294ull - 1);
    EXPECT_EQ(b.ury, 72 * 4294967295ull + 1);
}

TEST(ScanStream, HeaderLinesAndWhereTheRasterBegins) {
    // A comment's "P4" is no magic, and the raster byte after the size line is "#".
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
    EXPECT_EQ(scan("P6\n1 1\n").status, scan_status::incomplete);
}

TEST(ScanStream, FailuresBeforeTheRaster) {
    EXPECT_EQ(scan("P4").status, scan_status::not_picture);
    EXPECT_EQ(scan("P4 16 8\n").status, scan_status::not_picture);
    EXPECT_EQ(scan("P4\r\n16 8\n").status, scan_status::not_picture);
    EXPECT_EQ(scan("P5\n16 8\n255\n").status, scan_status::not_picture);
    EXPECT_EQ(scan("P4\n").status, scan_status::no_size);
    EXPECT_EQ(scan("P4\n# c\n# d\n").status, scan_status::no_size);
    EXPECT_EQ(scan("P4\n# c").status, scan_status::no_size);
    EXPECT_EQ(scan("P4\n16\n8\n").status, scan_status::no_size);
    EXPECT_EQ(scan("P6\n-3 2\n255\n").status, scan_status::no_size);
}

TEST(ScanStream, RowsAfterAShortOneAreNotMeasured) {
    // Three rows of 2 pixels: blank, ink at pixel 1, then the input stops mid-row.
    scan_result r = scan("P6\n2 3\n255\n"s + std::string(6, '\xff') +
                         "\xff\xff\xff\0\0\0"s + std::string(5, '\0'));
    EXPECT_EQ(r.status, scan_status::incomplete);
    EXPECT_EQ(r.ink.min_x, 1u);
    EXPECT_EQ(r.ink.max_x, 1u);
    EXPECT_EQ(r.ink.min_y, 1u);
    EXPECT_EQ(r.ink.max_y, 1u);
    // Width 0: no row can be read at all.
    r = scan("P4\n0 3\n\xff\xff");
    EXPECT_EQ(r.status, scan_status::incomplete);
    EXPECT_EQ(r.ink.min_y, 2u);
}
