// inkscan as a program: options, pictures from files and standard input, every message.
#include "run_program.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using ink_at = std::function<bool(unsigned x, unsigned y)>;

// Each row takes (width + 7) / 8 bytes, and pixel x is bit 0x80 >> (x % 8) of byte x / 8, with a
// set bit as ink. For width 10, pixel 9 is 0x40 of byte 1, and the six bits after it stay zero.
std::string pbm(unsigned width, unsigned height, const ink_at& ink)
{
    std::string bytes = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    const unsigned row = (width + 7) / 8;
    for (unsigned y = 0; y < height; y++) {
        std::string bits(row, '\0');
        for (unsigned x = 0; x < width; x++) {
            if (ink(x, y))
                bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
        }
        bytes += bits;
    }
    return bytes;
}

// Maximum value 255; ink pixels are red, the others white.
std::string ppm(unsigned width, unsigned height, const ink_at& ink)
{
    // Every pixel is three bytes. The scanner takes 255 % 256 = 255 as the background byte, so
    // only the red pixel's two zero bytes differ from it.
    std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (unsigned y = 0; y < height; y++) {
        for (unsigned x = 0; x < width; x++)
            bytes += ink(x, y) ? std::string("\xff\0\0", 3) : std::string(3, '\xff');
    }
    return bytes;
}

// The 16 x 8 picture with ink in columns 3 to 10 of rows 2 to 5.
const ink_at block = [](unsigned x, unsigned y) { return x >= 3 && x <= 10 && y >= 2 && y <= 5; };
const ink_at everywhere = [](unsigned, unsigned) { return true; };
const ink_at nowhere = [](unsigned, unsigned) { return false; };

// The two lines inkscan prints: whole points first, then the six-decimal values from printf's %f.
std::string box(const std::string& whole, const std::string& fractional)
{
    return "%%BoundingBox: " + whole + "\n%%HiResBoundingBox: " + fractional + "\n";
}

// The name "inkscan" goes in front as argv[0], since every run needs it and callers give only the
// options.
run_result inkscan(std::vector<std::string> args, std::string_view in = {})
{
    args.insert(args.begin(), "inkscan");
    return run_program(INKSCAN_BIN, args, in);
}

// The picture through standard input and as a file must give the same, with no message.
void expect_box(const std::vector<std::string>& options, const std::string& picture,
                const std::string& out)
{
    // Piped first, then the same bytes written to a file whose path is the last argument. Both
    // runs must print the same box and nothing on standard error.
    const run_result piped = inkscan(options, picture);
    EXPECT_EQ(piped.out, out) << testing::PrintToString(options);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.status, 0);
    temp_dir dir;
    std::vector<std::string> args = options;
    args.push_back(dir.write("picture", picture));
    const run_result named = inkscan(args);
    EXPECT_EQ(named.out, out) << testing::PrintToString(options);
    EXPECT_EQ(named.err, "");
}

// Status defaults to 0 because inkscan still exits 0 after reporting a trouble in the picture.
// Only a bad option or resolution gives 1.
void expect_message(const std::vector<std::string>& args, std::string_view in,
                    const std::string& err, int status = 0)
{
    const run_result r = inkscan(args, in);
    EXPECT_EQ(r.out, "") << testing::PrintToString(args);
    EXPECT_EQ(r.err, err) << testing::PrintToString(args);
    EXPECT_EQ(r.status, status) << testing::PrintToString(args);
}

// Must match print_help byte for byte, version string included, since the help test compares with
// it whole.
const std::string help_text =
    "inkscan: Version $Revision: 1.18 $ $Date: 2009-10-13 15:03:49 $\n"
    " usage: inkscan [-l] [-r resolution] [-V] [filename]\n"
    " -l: loose bounding box (inkscan is expanded by 1 point)\n"
    " -r: resolution of picture in dpi\n"
    " -V: version information\n"
    " -h: this help\n"
    " inkscan reads a rawppm or rawpbm file and prints out the\n"
    " bounding box of the image. If no filename is specified\n"
    " input is read from standard input.\n";
const std::string version_text =
    "inkscan: inkscan Version $Revision: 1.18 $ $Date: 2009-10-13 15:03:49 $\n";

}  // namespace

// Ink in columns 3..10 and rows 2..5 of 8 rows flips to left 3, bottom 7 - 5 = 2, right 11, top 8
// - 2 = 6. At 300 dpi, 3 * 72 / 300 = 0.72 and 11 * 72 / 300 = 2.64; the whole urx is (792 + 299)
// / 300 = 3. Loose at 72 dpi gives 3 - 1 = 2 and 11 + 1 = 12.
TEST(InkscanCli, BoxOfABlockAtTwoResolutions) {
    for (const std::string& picture : {pbm(16, 8, block), ppm(16, 8, block)}) {
        expect_box({}, picture, box("3 2 11 6", "3.000000 2.000000 11.000000 6.000000"));
        expect_box({"-l"}, picture, box("2 1 12 7", "2.999999 1.999999 11.000001 6.000001"));
        expect_box({"-r", "300"}, picture, box("0 0 3 2", "0.720000 0.480000 2.640000 1.440000"));
        expect_box({"-r", "300", "-l"}, picture,
                   box("0 0 3 2", "0.719999 0.479999 2.640001 1.440001"));
    }
}

// A full picture's lower left is 0, so loose neither lowers it nor nudges its fraction below zero.
TEST(InkscanCli, FullAndEmptyPictures) {
    for (const std::string& picture : {pbm(100, 100, everywhere), ppm(100, 100, everywhere)}) {
        expect_box({}, picture, box("0 0 100 100", "0.000000 0.000000 100.000000 100.000000"));
        expect_box({"-l"}, picture,
                   box("0 0 101 101", "0.000000 0.000000 100.000001 100.000001"));
    }
    // With no ink, the starting extents are never narrowed: min 99, max 0. The box comes out
    // inverted, left 99 and bottom 99 - 0 = 99, right 1, top 100 - 99 = 1. At 300 dpi, 99 * 72 /
    // 300 = 23.76.
    for (const std::string& picture : {pbm(100, 100, nowhere), ppm(100, 100, nowhere)}) {
        expect_box({}, picture, box("99 99 1 1", "99.000000 99.000000 1.000000 1.000000"));
        expect_box({"-l"}, picture, box("98 98 2 2", "98.999999 98.999999 1.000001 1.000001"));
        expect_box({"-r", "300"}, picture,
                   box("23 23 1 1", "23.760000 23.760000 0.240000 0.240000"));
    }
    // Height 0 means no row is read, so there is no warning. Width 10 gives left 9 and right 1,
    // and the PPM's "after" line is taken as its maximum value, which parses to 0.
    expect_box({}, "P4\n10 0\n", box("9 0 1 0", "9.000000 0.000000 1.000000 0.000000"));
    expect_box({}, "P6\n10 0\n255\nafter", box("9 0 1 0", "9.000000 0.000000 1.000000 0.000000"));
}

// Row 1 is 0x20 0x7f. The first byte puts ink at column 2, and the last byte masked with 0xC0
// leaves 0x40, column 9. Rows 0 and 2 show only padding, so the box is 2 1 10 2.
TEST(InkscanCli, PixelsAtTheEdgesOfRowsAndColours) {
    // Width 10: only two pixels of each second byte count, and the padding is all ones.
    std::string picture = std::string("P4\n10 3\n") + '\0' + '\x3f' + '\x20' + '\x7f' +
                          '\0' + '\x3f';
    expect_box({}, picture, box("2 1 10 2", "2.000000 1.000000 10.000000 2.000000"));
    // 0xC0 at byte 2 and nothing after it: columns 16 and 17.
    picture = std::string("P4\n40 1\n") + '\0' + '\0' + '\xc0' + '\0' + '\0';
    expect_box({}, picture, box("16 0 18 1", "16.000000 0.000000 18.000000 1.000000"));
    // 255 255 254 is ink against maximum value 255.
    picture = "P6\n3 1\n255\n" + std::string("\xff\xff\xff\xff\xff\xfe\xff\xff\xff", 9);
    expect_box({}, picture, box("1 0 2 1", "1.000000 0.000000 2.000000 1.000000"));
    // The background is the maximum value modulo 256: 0 for 256, whatever the samples say.
    picture = "P6\n3 1\n256\n" + std::string("\0\0\0\xff\xff\xff\0\0\0", 9);
    expect_box({}, picture, box("1 0 2 1", "1.000000 0.000000 2.000000 1.000000"));
}

// The raster starts after the 8 bytes of "P4\n16 8\n". "P6 16 8" is skipped because the magic must
// be a whole line.
TEST(InkscanCli, HeaderLines) {
    const std::string body = pbm(16, 8, block).substr(8);  // the raster alone
    const std::string want = box("3 2 11 6", "3.000000 2.000000 11.000000 6.000000");
    expect_box({}, "some text\nP6 16 8\n\nP4\n16 8\n" + body, want);
    // Comment lines are skipped only after the magic. The size line may have leading blanks and
    // trailing text, since only two numbers are read from it.
    expect_box({}, "P4\n# made by hand\n#\n  16 8  junk\n" + body, want);
    // A comment after the size of a PPM is its maximum value: 0, so white is ink.
    expect_box({}, "P6\n2 2\n# 255\n" + std::string(12, '\xff'),
               box("0 0 2 2", "0.000000 0.000000 2.000000 2.000000"));
    // "P4" without a newline, "P4 16 8" on one line, a carriage return and P5 all fail the
    // whole-line magic match.
    for (const std::string& bad : {std::string(), std::string("P4"), std::string("P4 16 8\n"),
                                   std::string("P4\r\n16 8\n"), std::string("P5\n1 1\n255\n\x01")})
        expect_message({}, bad, "inkscan: ERROR -- - STDIN - is not in ppmraw or pbmraw format\n");
    // A lone "16" on the size line, words and a leading minus sign all lack the second or first
    // digit that read_size needs. A header that ends before a size line gives the same message.
    for (const std::string bad : {"P4\n", "P4\n# only\n# comments\n", "P4\n# c", "P4\n16\n8\n",
                                  "P4\nsixteen eight\n", "P6\n-1 2\n255\n"})
        expect_message({}, bad, "inkscan: ERROR -- no valid picture size in - STDIN -\n");
}

// The 24-byte picture cut by 7 keeps rows 0 to 3 whole, so ink rows 2 and 3 give bottom 7 - 3 = 4
// and top 8 - 2 = 6. The box is still printed, after the warning.
TEST(InkscanCli, PictureCutShortOrFollowedByMore) {
    const std::string picture = pbm(16, 8, block);
    const run_result cut = inkscan({}, picture.substr(0, picture.size() - 7));  // half of row 4 on
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.out, box("3 4 11 6", "3.000000 4.000000 11.000000 6.000000"));
    EXPECT_EQ(cut.err,
              "inkscan: WARNING -- fread incomplete - file - STDIN - seems to be corrupt\n");
    // Width 0 makes rows of no bytes, so the first row already counts as cut short. The starting
    // extents give bottom 4 - 0 = 4 and top 5 - 4 = 1.
    const run_result empty_rows = inkscan({}, "P4\n0 5\n");
    EXPECT_EQ(empty_rows.out, box("0 4 1 1", "0.000000 4.000000 1.000000 1.000000"));
    EXPECT_EQ(empty_rows.err,
              "inkscan: WARNING -- fread incomplete - file - STDIN - seems to be corrupt\n");
    // Only the first picture counts.
    expect_box({}, picture + ppm(30, 30, everywhere) + "\n\n",
               box("3 2 11 6", "3.000000 2.000000 11.000000 6.000000"));
}

// The shell and wc share the same open file as inkscan, so only reading to the end, as
// discard_rest does, leaves wc with 0 bytes.
TEST(InkscanCli, TheRestOfTheInputIsConsumed) {
    // Standard input is a file shared with the shell: whatever inkscan leaves unread, wc counts.
    temp_dir dir;
    run_options o;
    o.in_path = dir.write("two", pbm(16, 8, block) + std::string(1 << 20, 'x'));
    const run_result r =
        run_program("/bin/sh", {"sh", "-c", "\"$0\" >/dev/null; wc -c", INKSCAN_BIN}, o);
    EXPECT_EQ(r.out, "0\n");
    EXPECT_EQ(r.err, "");
}

// The last -r and the last file name win. A file named before the last one is never opened.
TEST(InkscanCli, OptionsAndFileNamesInAnyOrder) {
    temp_dir dir;
    const std::string file = dir.write("block.pbm", pbm(16, 8, block));
    const std::string missing = dir.file("missing");
    const std::string at_300 = box("0 0 3 2", "0.720000 0.480000 2.640000 1.440000");
    EXPECT_EQ(inkscan({file, "-r", "300"}).out, at_300);
    EXPECT_EQ(inkscan({"-r", "72", file, "-r", "300"}).out, at_300);
    EXPECT_EQ(inkscan({missing, file}).out,
              box("3 2 11 6", "3.000000 2.000000 11.000000 6.000000"));
    // strtol stops at the x and its end is not checked, so "300x" counts as 300.
    EXPECT_EQ(inkscan({"-r", "300x", file}).out, at_300);
    // A trailing -r is reported and ends the option loop, but the scan still runs with the
    // settings met so far, and the status is 0.
    const run_result last_r = inkscan({"-r", "300", file, "-r"});
    EXPECT_EQ(last_r.status, 0);
    EXPECT_EQ(last_r.out, at_300);
    EXPECT_EQ(last_r.err, "inkscan: ERROR -- Missing resolution after -r\n");
    expect_message({file, missing}, "", "inkscan: ERROR -- could not open file " + missing + "\n");
}

// Help returns as soon as it is met, so "nofile" is never opened and "-x" is never seen. The name
// printed is inkscan, whatever argv[0] says.
TEST(InkscanCli, HelpVersionAndUnknownOptions) {
    for (const std::string option : {"-h", "--help"}) {
        const run_result r = run_program(INKSCAN_BIN, {"/opt/bin/scan", "nofile", option, "-x"});
        EXPECT_EQ(r.out, help_text);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    for (const std::string option : {"-V", "--version"}) {
        const run_result r = inkscan({"-l", "nofile", option, "--bogus"});
        EXPECT_EQ(r.out, version_text);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    // Options must be whole arguments, so "-r72" and "-lr" are unknown. The failure exits 1 before
    // "-V" is reached.
    for (const std::string option : {"-", "--", "-x", "-r72", "-lr", "-L", "-help", "--help=1"})
        expect_message({"-l", option, "-V"}, "",
                       "inkscan: ERROR -- unknown option " + option +
                           "\n call inkscan -h for help on usage\n",
                       1);
}

// "abc", "" and "-l" all parse to 0, and "-l" is taken as the value, not as an option. Values
// above INT32_MAX are refused.
TEST(InkscanCli, InvalidResolutionIsRejectedBeforeReading) {
    for (const std::string value : {"0", "abc", "-72", "-l", "", "2147483648", "4294967368"})
        expect_message({"-r", value, "-V"}, pbm(16, 8, block),
                       "inkscan: ERROR -- invalid resolution " + value + "\n", 1);
}

// Opening a directory works, but reading it fails with EISDIR. That is reported with strerror's
// text, and the exit status stays 0.
TEST(InkscanCli, ReadErrorsEndTheScan) {
    temp_dir dir;
    expect_message({dir.path()}, "",
                   "inkscan: ERROR -- could not read file " + dir.path() + ": Is a directory\n");
    run_options o;
    o.in_path = dir.path();
    const run_result r = run_program(INKSCAN_BIN, {"inkscan"}, o);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "inkscan: ERROR -- could not read file - STDIN -: Is a directory\n");
    EXPECT_EQ(r.status, 0);
}

// The 7,500,000-byte row ends in 0x01, which is column 59,999,999. At 72 dpi, 72 * 60,000,000 =
// 4.32e9 needs the 64-bit products in set_whole_points.
TEST(InkscanCli, WidthsBeyond32BitProducts) {
    // 72 x 60,000,000 does not fit 32 bits.
    std::string picture = "P4\n60000000 1\n" + std::string(7499999, '\0') + '\x01';
    expect_box({}, picture,
               box("59999999 0 60000000 1", "59999999.000000 0.000000 60000000.000000 1.000000"));
}

#if !defined(__SANITIZE_ADDRESS__)
// Address space is limited through the shell; the address sanitizer needs far more.
TEST(InkscanCli, RowTooLargeForMemory) {
    if (programs_emulated)
        GTEST_SKIP() << no_address_space_cap;
    // ulimit -v counts KiB, so this caps address space at about 200 MB. exec makes inkscan itself
    // run under the cap.
    const std::string script = "ulimit -v 200000 && exec \"$0\" \"$@\"";
    // 3 x 1,431,655,766 bytes wraps to 2 in 32 bits: a wrapped row would find the red pixel.
    for (const std::string& picture : {std::string("P6\n1431655766 1\n255\n\xff\0\0", 23),
                                       std::string("P4\n4294967295 2\n\x80")}) {
        run_options o;
        o.in = picture;
        const run_result r = run_program("/bin/sh", {"sh", "-c", script, INKSCAN_BIN}, o);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "inkscan: ERROR -- not enough memory to read in one row of the picture\n");
        EXPECT_EQ(r.status, 0);
    }
}
#endif

namespace {

// A page of 288 x 216 points with a black rectangle from (36, 24) to (216, 168) and a red
// disc of radius 20 around (250, 100): the ink spans 36 24 270 168.
constexpr const char* drawing =
    "%!PS\n"
    "<< /PageSize [288 216] >> setpagedevice\n"
    "0 setgray newpath 36 24 moveto 180 0 rlineto 0 144 rlineto -180 0 rlineto closepath fill\n"
    "1 0 0 setrgbcolor newpath 250 100 20 0 360 arc fill\n"
    "showpage\n";

// Returns the first executable of the two fixed paths, or empty, so that the test skips.
std::string ghostscript()
{
    for (const char* path : {"/usr/bin/gs", "/usr/local/bin/gs"}) {
        if (access(path, X_OK) == 0)
            return path;
    }
    return "";
}

// The four numbers after label in text.
std::vector<double> numbers_after(const std::string& text, const std::string& label)
{
    // With the label absent the vector is empty, so the size assertions fail. Numbers that do not
    // parse stay 0.
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return {};
    std::istringstream in(text.substr(at + label.size()));
    std::vector<double> v(4);
    for (double& n : v)
        in >> n;
    return v;
}

}  // namespace

TEST(InkscanCli, PicturesRenderedByGhostscript) {
    const std::string gs = ghostscript();
    if (gs.empty())
        GTEST_SKIP() << "Ghostscript is not installed";
    temp_dir dir;
    const std::string source = dir.write("drawing.ps", drawing);
    // The bbox device prints its box on standard error, which is why the box is read from
    // bbox.err.
    const run_result bbox = run_program(gs, {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                             "-sDEVICE=bbox", source});
    const std::vector<double> gs_box = numbers_after(bbox.err, "%%BoundingBox:");
    ASSERT_EQ(gs_box.size(), 4u) << bbox.err;
    const std::vector<double> drawn = {36, 24, 270, 168};
    for (const std::string device : {"pbmraw", "ppmraw"}) {
        for (const std::string dpi : {"72", "300"}) {
            const std::string picture = dir.file(device + dpi);
            const run_result render = run_program(
                gs, {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device,
                     "-r" + dpi, "-sOutputFile=" + picture, source});
            ASSERT_EQ(render.status, 0) << render.err;
            const run_result r = inkscan({"-r", dpi, picture});
            EXPECT_EQ(r.err, "");
            const std::vector<double> whole = numbers_after(r.out, "%%BoundingBox:");
            const std::vector<double> exact = numbers_after(r.out, "%%HiResBoundingBox:");
            ASSERT_EQ(whole.size(), 4u) << r.out;
            ASSERT_EQ(exact.size(), 4u) << r.out;
            // The hi-res box must fall within a point of the shapes as drawn, and the whole box
            // within a point of Ghostscript's own box, at both resolutions and in both formats.
            for (int i = 0; i < 4; i++) {
                EXPECT_NEAR(exact[i], drawn[i], 1.0) << device << dpi << ' ' << i;
                EXPECT_NEAR(whole[i], gs_box[i], 1.0) << device << dpi << ' ' << i;
            }
        }
    }
}
