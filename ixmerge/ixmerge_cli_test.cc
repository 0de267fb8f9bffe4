// ixmerge as a program: file handling, every message, key forms, merging and output.
#include "run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const std::string opening = "\\input ixmergemac\n";
const std::string closing = "\\fin\n";

class IxmergeCli : public testing::Test {
protected:
    // A document NAME.tex with the given title line and its index NAME.idx.
    void document(const std::string& name, const std::string& title, const std::string& index)
    {
        dir.write(name + ".tex", "\\input manmac\n" + title + "\\beginchapter\n");
        dir.write(name + ".idx", index);
    }

    // Run in the test's directory, so that messages name the files as given.
    run_result ixmerge(std::vector<std::string> args)
    {
        args.insert(args.begin(), "ixmerge");
        run_options options;
        options.cwd = dir.path();
        return run_program(IXMERGE_BIN, args, options);
    }

    // Output, messages and status 0 of a run.
    void expect(const std::vector<std::string>& args, const std::string& out,
                const std::string& err = "")
    {
        const run_result r = ixmerge(args);
        EXPECT_EQ(r.out, opening + out + closing);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(r.status, 0);
    }

    temp_dir dir;
};

}  // namespace

TEST_F(IxmergeCli, NoArgumentsGiveTheEmptyIndex) {
    expect({}, "");
}

TEST_F(IxmergeCli, WorkedExample) {
    document("a", "\\def\\title{ALPHA}\n", "\\I\\\\{foo_bar}, 3, 7.\n");
    document("b", "\\def\\title{BETA}\n", "\\I\\\\{foo_bar}, 12.\n");
    expect({"a.tex", "b.tex"},
           "\\I\\\\{foo\\_bar}\\unskip, {\\sc ALPHA}~3, 7\n\\unskip, {\\sc BETA}~12.\n");
}

TEST_F(IxmergeCli, EqualKeysWithinAndAcrossDocuments) {
    document("a", "\\def\\title{A}\n", "\\I\\\\{x}, 1.\n\\I\\\\{y}, 2.\n\\I\\\\{x}, 3.\n");
    document("b", "\\def\\title{B}\n", "\\I\\\\{x}, 4.\n\\I  {x}, 5.\n\\I\\\\{X}, 6.\n");
    expect({"b.tex", "a.tex"},
           "\\I\\\\{X}\\unskip, {\\sc B}~6.\n"  // bytes decide before kinds
           "\\I{x}\\unskip, {\\sc B}~5.\n"
           "\\I\\\\{x}\\unskip, {\\sc B}~4\n\\unskip, {\\sc A}~1\n\\unskip, {\\sc A}~3.\n"
           "\\I\\\\{y}\\unskip, {\\sc A}~2.\n");
}

TEST_F(IxmergeCli, ReferencesOverSeveralLines) {
    // Continuation lines are references whatever they start with; a lone newline is an
    // empty line of references; what follows the "." is ignored.
    document("a", "\\def\\title{T}\n",
             "\\I\\\\{x}, 1, 2,\n3, 4.\n"
             "\\I\\\\{y}, 5,\n\\I\\\\{z}, 6,\n\n7. and more\n"
             "\\I\\\\{w}, . more\n");
    expect({"a.tex"},
           "\\I\\\\{w}\\unskip, {\\sc T}~.\n"
           "\\I\\\\{x}\\unskip, {\\sc T}~1, 2,\n3, 4.\n"
           "\\I\\\\{y}\\unskip, {\\sc T}~5,\n\\I\\\\{z}, 6,\n\n7.\n");
}

TEST_F(IxmergeCli, LongLinesArriveInPieces) {
    // 99 characters a piece: the references of a long entry line go on in a second
    // piece, and a long stray line is reported piece by piece.
    const std::string first(90, '1');   // 9 + 90 = 99 characters with "\I\\{k}, "
    document("a", "\\def\\title{T}\n",
             "\\I\\\\{k}, " + first + "22.\n" + std::string(100, '%') + "\n");
    expect({"a.tex"}, "\\I\\\\{k}\\unskip, {\\sc T}~" + first + "\n22.\n",
           "ixmerge: couldn't deal with `%%%%%%%%%%...' in file a.idx!\n"
           "ixmerge: couldn't deal with `%\n...' in file a.idx!\n");
}

TEST_F(IxmergeCli, KeyForms) {
    document("a", "\\def\\title{T}\n",
             "\\I\\${a_b}, 4.\n\\I\\:{foo}, 1.\n\\I \\{bar}, 2.\n\\I\\&{c_d}, 3.\n"
             "\\I\\.{e}, 5.\n\\I\\9{f}, 6.\n\\I\\|{g}, 7.\n\\I  {h_i}{j}, 8.\n");
    expect({"a.tex"},
           "\\I$\\axb$\\unskip, {\\sc T}~4.\n"
           "\\I{bar}\\unskip, {\\sc T}~2.\n"
           "\\I\\&{c\\_d}\\unskip, {\\sc T}~3.\n"
           "\\I\\.{e}\\unskip, {\\sc T}~5.\n"
           "\\I\\9{f}\\unskip, {\\sc T}~6.\n"
           "\\I{foo}\\unskip, {\\sc T}~1.\n"
           "\\I\\|{g}\\unskip, {\\sc T}~7.\n"
           "\\I{h\\_i}{j}\\unskip, {\\sc T}~8.\n",
           "ixmerge: ` \\{bar}' has unknown format!\n"
           "ixmerge: `\\:{foo}' has unknown format!\n");
}

TEST_F(IxmergeCli, ErrorsDropTheRestOfTheIndexFile) {
    const std::string after = "\\I\\\\{later}, 9.\n";
    document("brace", "\\def\\title{B}\n", "\\I\\\\{kept}, 1.\n\\I\\\\abc}, 3.\n" + after);
    document("unbal", "\\def\\title{U}\n", "\\I\\\\{abc, 3.\n" + after);
    document("comma", "\\def\\title{C}\n", "\\I\\\\{abc} 3.\n" + after);
    document("space", "\\def\\title{S}\n", "\\I\\\\{abc},3.\n" + after);
    document("ended", "\\def\\title{E}\n", "\\I\\\\{open}, 1,\n2,\n");
    document("ok", "\\def\\title{K}\n", "\n\n% comment\n\\I\\\\{z}, 2.\n");
    expect({"brace.tex", "unbal.tex", "comma.tex", "space.tex", "ended.tex", "ok.tex"},
           "\\I\\\\{kept}\\unskip, {\\sc B}~1.\n\\I\\\\{z}\\unskip, {\\sc K}~2.\n",
           "ixmerge: missing brace in file brace.idx: `\\I\\\\abc}, 3.\n...'\n"
           "ixmerge: unbalanced entry in file unbal.idx: `\\I\\\\{abc, 3.\n...'\n"
           "ixmerge: missing comma in file comma.idx: `\\I\\\\{abc} 3.\n...'\n"
           "ixmerge: missing space in file space.idx: `\\I\\\\{abc},3.\n...'\n"
           "ixmerge: File ended.idx ended in middle of entry for \\\\{open}!\n"
           "ixmerge: couldn't deal with `% comment\n...' in file ok.idx!\n");
    // A message quotes at most 20 characters of the line.
    document("long", "\\def\\title{L}\n", "\\I\\\\{abcdefghijklmnopqrstuvwxyz\n");
    expect({"long.tex"}, "",
           "ixmerge: unbalanced entry in file long.idx: `\\I\\\\{abcdefghijklmno...'\n");
}

TEST_F(IxmergeCli, MissingFilesAndTitles) {
    // An unreadable document is skipped, its index file untried; a document without a
    // title labels its references with the empty title.
    dir.write("gone.idx", "\\I\\\\{never}, 1.\n");
    dir.write("bare.tex", "\\title{not this}\n");
    dir.write("bare.idx", "\\I\\\\{b}, 2.\n");
    dir.write("noidx.tex", "\\def\\title{N}\n");
    document("open", "\\def\\title{Open\n", "\\I\\\\{o}, 3.\n");
    expect({"gone.tex", "bare.tex", "noidx.tex", "open.tex"},
           "\\I\\\\{b}\\unskip, {\\sc }~2.\n\\I\\\\{o}\\unskip, {\\sc Open\n}~3.\n",
           "ixmerge: Couldn't open file gone.tex for reading!\n"
           "ixmerge: (no title found in file bare.tex)\n"
           "ixmerge: Couldn't open file noidx.idx for reading!\n");
}

TEST_F(IxmergeCli, IndexFileNameReplacesTheLastThreeCharacters) {
    dir.write("book", "\\def\\title{Book}\n");
    dir.write("bidx", "\\I\\\\{b}, 1.\n");
    dir.write("abc", "\\def\\title{Abc}\n");
    dir.write("idx", "\\I\\\\{a}, 2.\n");
    dir.write("ab", "\\def\\title{Short}\n");
    expect({"book", "ab", "abc"},
           "\\I\\\\{a}\\unskip, {\\sc Abc}~2.\n\\I\\\\{b}\\unskip, {\\sc Book}~1.\n",
           "ixmerge: Can't form index file name from ab!\n");
}

TEST_F(IxmergeCli, ReadErrorsAreReported) {
    // Directories open but cannot be read.
    ASSERT_EQ(mkdir(dir.file("dir.tex").c_str(), 0755), 0);
    dir.write("x.tex", "\\def\\title{X}\n");
    ASSERT_EQ(mkdir(dir.file("x.idx").c_str(), 0755), 0);
    expect({"dir.tex", "x.tex"}, "",
           "ixmerge: Couldn't read file dir.tex: Is a directory\n"
           "ixmerge: Couldn't read file x.idx: Is a directory\n");
}

TEST_F(IxmergeCli, BytesFrom128Up) {
    // Byte 128 collates after every other character, yet every key stays.
    document("a", "\\def\\title{\xe9t\xe9}\n",
             "\\I  {\x80}, 1.\n\\I\\\\{\xe9}, 2.\n\\I  {\x80}, 3.\n"
             "\\I  {\x80~}, 4.\n\\I\\\\{9}, 5.\n");
    expect({"a.tex"},
           "\\I\\\\{\xe9}\\unskip, {\\sc \xe9t\xe9}~2.\n"
           "\\I\\\\{9}\\unskip, {\\sc \xe9t\xe9}~5.\n"
           "\\I{\x80}\\unskip, {\\sc \xe9t\xe9}~1\n\\unskip, {\\sc \xe9t\xe9}~3.\n"
           "\\I{\x80~}\\unskip, {\\sc \xe9t\xe9}~4.\n");
}
