// inkscan against hostile input: megabyte and NUL-laden header lines, a FIFO, arguments by
// the thousand and of 100 KB, help and version to a full device.
#include "fifo_peer.h"
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

const std::string dot = "P4\n8 1\n\x80";  // one pixel of ink at the top left
const std::string dot_box =
    "%%BoundingBox: 0 0 1 1\n%%HiResBoundingBox: 0.000000 0.000000 1.000000 1.000000\n";
const std::string not_picture = "inkscan: ERROR -- - STDIN - is not in ppmraw or pbmraw format\n";
const std::string no_size = "inkscan: ERROR -- no valid picture size in - STDIN -\n";

}  // namespace

TEST(InkscanHostile, MegabyteAndNulLadenHeaderLines) {
    // Header lines are read 1023 characters at a time, each piece a line of its own; a NUL
    // ends the text of its line.
    const std::string mb(1 << 20, 'c');
    const struct {
        std::string in, out, err;
    } cases[] = {
        {mb + "\n" + dot, dot_box, ""},                             // skipped before the magic
        {"P4\n#" + mb + "\n8 1\n\x80", "", no_size},                // the comment's second piece
        {"P4\n" + std::string(1 << 20, '0') + "8 1\n\x80", "", no_size},
        {"\0P4\nP4\0\n"s + dot, dot_box, ""},
        {"P4\0\n8 1\n\x80"s, "", not_picture},
        {"P4\n8\0 1\n\x80"s, "", no_size},
    };
    for (const auto& c : cases) {
        const run_result r = run_program(INKSCAN_BIN, {"inkscan"}, c.in);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.in.substr(0, 20));
        EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.in.substr(0, 20));
    }
}

TEST(InkscanHostile, PictureFromAFifo) {
    temp_dir dir;
    fifo_peer picture = fifo_peer::writer(dir.file("picture"), dot);
    const run_result r = run_program(INKSCAN_BIN, {"inkscan", dir.file("picture")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dot_box);
    EXPECT_EQ(r.err, "");

    fifo_peer empty = fifo_peer::writer(dir.file("empty"), "");
    const run_result nothing = run_program(INKSCAN_BIN, {"inkscan", dir.file("empty")});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.err,
              "inkscan: ERROR -- " + dir.file("empty") + " is not in ppmraw or pbmraw format\n");
}

TEST(InkscanHostile, ArgumentsByTheThousandAndOfAHundredKilobytes) {
    temp_dir dir;
    const std::string file = dir.write("dot.pbm", dot);
    // Only the last of thousands of names counts; options repeat harmlessly.
    std::vector<std::string> args = {"inkscan"};
    for (int i = 0; i < 3000; i++)
        args.insert(args.end(), {"-l", "-r", "72", dir.file("missing" + std::to_string(i))});
    args.push_back(file);
    const run_result many = run_program(INKSCAN_BIN, args);
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.out,
              "%%BoundingBox: 0 0 2 2\n%%HiResBoundingBox: 0.000000 0.000000 1.000001 1.000001\n");
    EXPECT_EQ(many.err, "");

    const std::string huge(100000, '\xe9');
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{huge}, 0, "inkscan: ERROR -- could not open file " + huge + "\n"},
        {{"-" + huge, file}, 1,
         "inkscan: ERROR -- unknown option -" + huge + "\n call inkscan -h for help on usage\n"},
        {{"-r", "1" + std::string(100000, '0'), file}, 1,
         "inkscan: ERROR -- invalid resolution 1" + std::string(100000, '0') + "\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"inkscan"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const run_result r = run_program(INKSCAN_BIN, argv);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err == c.err) << r.err.substr(0, 80);
    }
}

TEST(InkscanHostile, HelpAndVersionToAFullDevice) {
    run_options full;
    full.out_path = "/dev/full";
    for (const char* option : {"-h", "--version"}) {
        const run_result r = run_program(INKSCAN_BIN, {"inkscan", option}, full);
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(r.err, "inkscan: write error: No space left on device\n") << option;
    }
}
