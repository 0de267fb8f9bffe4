// ixmerge against hostile input: megabyte lines, thousands of documents, huge and odd
// names, NUL bytes, FIFOs and empty files.  Whatever comes, its files stay as they were.
#include "fifo_peer.h"
#include "run_program.h"

#include <gtest/gtest.h>
#include <map>

namespace {

const std::string opening = "\\input ixmergemac\n";
const std::string closing = "\\fin\n";

class IxmergeHostile : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(inputs.changed(), std::vector<std::string>{}); }
    run_result ixmerge(std::vector<std::string> args)
    {
        args.insert(args.begin(), "ixmerge");
        run_options options;
        options.cwd = dir.path();
        return run_program(IXMERGE_BIN, args, options);
    }

    temp_dir dir;
    kept_files inputs{dir};
};

}  // namespace

TEST_F(IxmergeHostile, MegabyteLinesArriveInPieces) {
    // The title keeps the 88 characters of its line's first piece; references run on piece
    // after piece of 99 characters, up to the "." that comes in a piece of its own.
    inputs.write("a.tex", "\\def\\title{" + std::string(1 << 20, 't') + "}\n");
    constexpr int pieces = 10100;
    inputs.write("a.idx",
                 "\\I\\\\{k}, " + std::string(90 + 99 * pieces, '1') + ".\n\\I\\\\{z}, 2.\n");
    std::string references(90, '1');
    for (int i = 0; i < pieces; i++)
        references += "\n" + std::string(99, '1');
    const std::string label = "\\unskip, {\\sc " + std::string(88, 't') + "}~";
    const run_result r = ixmerge({"a.tex"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == opening + "\\I\\\\{k}" + label + references + "\n.\n" + "\\I\\\\{z}" +
                             label + "2.\n" + closing)
        << r.out.size();
}

TEST_F(IxmergeHostile, ThousandsOfDocumentsAndAHugeName) {
    // 3000 documents (20 files named again and again) and room for only 64 open files:
    // each file must be closed before the next is opened.
    std::vector<std::string> args = {"sh", "-c", "ulimit -n 64 && exec \"$0\" \"$@\"",
                                     IXMERGE_BIN, std::string(100000, 'n')};
    std::map<int, std::string> merged;  // key number: its references in command-line order
    for (int i = 0; i < 3000; i++) {
        const std::string d = "d" + std::to_string(i % 20);
        if (i < 20) {
            inputs.write(d + ".tex", "\\def\\title{" + d + "}\n");
            inputs.write(d + ".idx", "\\I\\\\{k" + std::to_string(i % 7) + "}, " + d + ".\n");
        }
        args.push_back(d + ".tex");
        std::string& refs = merged[i % 20 % 7];
        refs += (refs.empty() ? "" : "\n") + ("\\unskip, {\\sc " + d + "}~" + d);
    }
    std::string out = opening;
    for (const auto& [k, refs] : merged)
        out += "\\I\\\\{k" + std::to_string(k) + "}" + refs + ".\n";
    run_options options;
    options.cwd = dir.path();
    const run_result r = run_program("/bin/sh", args, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "ixmerge: Couldn't open file " + args[4] + " for reading!\n");
    EXPECT_TRUE(r.out == out + closing) << r.out.substr(0, 1000);
}

TEST_F(IxmergeHostile, NulAndEightBitBytesInNamesAndLines) {
    // A NUL ends the text of its line: the title here is empty, and a key is unbalanced.
    using namespace std::string_literals;
    inputs.write("\xe9t\xe9.tex", "\\def\\title{\0hidden}\n"s);
    inputs.write("\xe9t\xe9.idx", "\\I\\\\{x\xff}, 1.\n\\I\\\\{a\0b}, 2.\n\\I\\\\{never}, 3.\n"s);
    const run_result r = ixmerge({"\xff\xfe.tex", "\xe9t\xe9.tex"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, opening + "\\I\\\\{x\xff}\\unskip, {\\sc }~1.\n" + closing);
    EXPECT_EQ(r.err,
              "ixmerge: Couldn't open file \xff\xfe.tex for reading!\n"
              "ixmerge: unbalanced entry in file \xe9t\xe9.idx: `\\I\\\\{a...'\n");
}

TEST_F(IxmergeHostile, FifosAndEmptyFiles) {
    fifo_peer title = fifo_peer::writer(dir.file("f.tex"), "\\def\\title{F}\n");
    fifo_peer index = fifo_peer::writer(dir.file("f.idx"), "\\I\\\\{q}, 1.\n");
    fifo_peer nothing = fifo_peer::writer(dir.file("g.tex"), "");
    inputs.write("e.tex", "");
    inputs.write("e.idx", "");
    const run_result r = ixmerge({"f.tex", "e.tex", "g.tex"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, opening + "\\I\\\\{q}\\unskip, {\\sc F}~1.\n" + closing);
    EXPECT_EQ(r.err,
              "ixmerge: (no title found in file e.tex)\n"
              "ixmerge: (no title found in file g.tex)\n"
              "ixmerge: Couldn't open file g.idx for reading!\n");
}
