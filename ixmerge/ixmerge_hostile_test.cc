// ixmerge against hostile input of its own: megabyte lines, odd names, NUL bytes.  Whatever
// comes, its files stay as they were.
#include "hostile_fixture.h"

namespace {

const std::string opening = "\\input ixmergemac\n";
const std::string closing = "\\fin\n";

class IxmergeHostile : public hostile_fixture {
protected:
    run_result ixmerge(std::vector<std::string> args)
    {
        args.insert(args.begin(), "ixmerge");
        return run_in_dir(IXMERGE_BIN, args);
    }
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
