// minidex against hostile input: megabyte lines, a huge input, a FIFO, arguments by the
// thousand and of 100 KB.
#include "fifo_peer.h"
#include "run_program.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(MinidexHostile, MegabyteLinesAreJudgedByTheirFirstPiece) {
    // Only the first 99 characters of a line are read as it; the message quotes just those.
    const std::string mb(1 << 20, 'x');
    const struct {
        const char* message;
        int status;
        std::string before;  // lines before the megabyte line
        std::string line;
        std::string out;
    } cases[] = {
        {"entry too long", 246, "!1\n", "+ a \\\\{k}" + mb + "\n", ""},
        {"missing blank after alpha", 252, "!1\n", "+ " + mb + " \\\\{k}\n", ""},
        {"missing '!'", 255, "!1\n", mb + "\n", "\\donewithpage1\n"},
        {"page number too long", 254, "", "!" + mb + "\n", ""},
    };
    for (const auto& c : cases) {
        const run_result r = run_program(MINIDEX_BIN, {"minidex"}, c.before + c.line);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.out, c.out) << c.message;
        EXPECT_EQ(r.err, std::string(c.message) + "!\n" + c.line.substr(0, 99));
    }
}

TEST(MinidexHostile, HugeInputAndArgumentsByTheThousandAreIgnoredAlike) {
    // 2000 full groups, 9 MB: every group sorted alone; the arguments change nothing.
    std::string group = "!7\n";
    std::vector<std::string> sorted;
    for (int i = 0; i < 300; i++) {
        const std::string key = std::to_string(1000 + i * 119 % 300);
        group += "+ e" + std::to_string(i) + " \\\\{" + key + "}\n";
        sorted.push_back(key + " e" + std::to_string(i) + " \\\\{" + key + "}\n");
    }
    std::sort(sorted.begin(), sorted.end());
    std::string written;
    for (const std::string& s : sorted)
        written += s.substr(5);
    written += "\\donewithpage7\n";
    std::string in, out;
    for (int g = 0; g < 2000; g++) {
        in += group;
        out += written;
    }
    std::vector<std::string> args(5000, "-x");
    args.front() = "minidex";
    args.back() = std::string(100000, '\xff');
    const run_result r = run_program(MINIDEX_BIN, args, in);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == out) << r.out.size() << " bytes, not " << out.size();
}

TEST(MinidexHostile, StandardInputFromAFifo) {
    temp_dir dir;
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"!1\n+ b \\\\{b}\n+ a \\\\{a}\n!2\n",
         "a \\\\{a}\nb \\\\{b}\n\\donewithpage1\n\\donewithpage2\n"},
        {"", ""},
    };
    int fifos = 0;
    for (const auto& c : cases) {
        run_options o;
        o.in_path = dir.file("in" + std::to_string(fifos++));
        fifo_peer writer = fifo_peer::writer(o.in_path, c.in);
        const run_result r = run_program(MINIDEX_BIN, {"minidex"}, o);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}
