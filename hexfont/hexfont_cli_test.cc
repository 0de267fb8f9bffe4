// hexfont as a program: arguments, output names, conversion, damaged fonts, messages.
#include "forms.h"
#include "run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Standard error when no input name follows the options: the version banner, then the usage line.
const std::string banner_and_usage =
    "hexfont (fontmill) version 1.8\nUsage: hexfont [-v] pfbfile [pfafile]\n";
// Standard error for more than two names: the usage line without the banner.
const std::string usage = "Usage: hexfont [-v] pfbfile [pfafile]\n";

// count octets 0, 1, 2, ...
std::string octets(int count)
{
    std::string s;
    // Octet i has the value i, so octets(4) converts to "00010203".
    for (int i = 0; i < count; i++)
        s += static_cast<char>(i);
    return s;
}

class HexfontCli : public testing::Test {
protected:
    // hexfont with args in the test's directory.  DIRSEEK_TRACE is cleared, unless options
    // set it, so that only hexfont's own messages reach standard error.
    run_result hexfont(std::vector<std::string> args, run_options options = {})
    {
        // The program name goes first, as argv[0].
        args.insert(args.begin(), "hexfont");
        options.cwd = dir.path();
        // The cleared DIRSEEK_TRACE comes before any entry the caller put in options.
        options.env.insert(options.env.begin(), "DIRSEEK_TRACE=");
        return run_program(HEXFONT_BIN, args, options);
    }
    bool exists(const std::string& name) const
    {
        struct stat st;
        return stat(dir.file(name).c_str(), &st) == 0;
    }
    // Every failure of hexfont is checked the same way: status 1, nothing on standard output,
    // exactly err on standard error.
    void expect_failure(const std::vector<std::string>& args, const std::string& err)
    {
        const run_result r = hexfont(args);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_EQ(r.err, err) << testing::PrintToString(args);
    }
    temp_dir dir;
};

}  // namespace

TEST_F(HexfontCli, MissingInputNameGivesBannerAndUsage) {
    expect_failure({}, banner_and_usage);
    expect_failure({"-v"}, banner_and_usage);
    // "-" has no letters after its dash, so the option loop takes it without error; with no name
    // left the banner and usage follow.
    expect_failure({"-", "-vv", "-v"}, banner_and_usage);
    // After the input name two names remain, more than one, so only the usage line is printed.
    expect_failure({"a.pfb", "b.pfa", "c"}, usage);  // too many names: no banner
    // Once the input name is read, "-v" counts as a name, so two names remain and the usage line
    // follows.
    expect_failure({"-v", "a.pfb", "-v", "-v"}, usage);
}

TEST_F(HexfontCli, InvalidOptionNamesTheCharacter) {
    expect_failure({"-vx", "a.pfb"}, "hexfont: x invalid option\n");
    expect_failure({"-v", "-q"}, "hexfont: q invalid option\n");
    // "--" is no end of options: its second '-' is read as an option letter other than 'v'.
    expect_failure({"--", "a.pfb"}, "hexfont: - invalid option\n");
    // Option errors come before any file is opened.
    EXPECT_FALSE(exists("a.pfa"));
}

TEST_F(HexfontCli, ConvertsTextAndBinarySegments) {
    dir.write("font.pfb", segment(1, "%!FontType1\r\ncurrentfile eexec\r") +
                              segment(2, octets(31)) + segment(2, octets(30)) +
                              segment(2, "") + segment(1, "\rcleartomark\n") + font_end);
    // Without -v and with DIRSEEK_TRACE cleared, both standard output and standard error stay
    // empty.
    const run_result r = hexfont({"font.pfb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir.file("font.pfa")),
              "%!FontType1\n\ncurrentfile eexec\n" +        // CR LF gives two line feeds
                  hex_lines(octets(31)) + "\n" +            // 31: 60 digits, then 2
                  hex_lines(octets(30)) + "\n" +            // 30: full line, then an empty one
                  "\n" +                                    // empty segment: one line feed
                  "\ncleartomark\n");
}

TEST_F(HexfontCli, VerboseTrace) {
    dir.write("f.pfb", segment(1, "ab") + segment(2, octets(4)) + font_end);
    const run_result r = hexfont({"-v", "f.pfb", "out"});
    EXPECT_EQ(r.status, 0);
    // The trace goes to standard output; the end segment gets a line of its own.
    EXPECT_EQ(r.out,
              "Type: 1,  plain text, length 2\n"
              "Type: 2,  binary data, length 4\n"
              "Type: 3, End of file\n");
    EXPECT_EQ(r.err, "");
    // The text "ab" passes unchanged, the 4 binary octets become "00010203" and a line feed, and
    // the end segment writes nothing.
    EXPECT_EQ(read_file(dir.file("out")), "ab00010203\n");
}

TEST_F(HexfontCli, NameAfterTheInputIsTheOutputWhateverItLooksLike) {
    dir.write("font.pfb", segment(2, "\xff") + font_end);
    // Option parsing stops at the input name, so "-v" after it is the output name and verbose mode
    // stays off.
    const run_result r = hexfont({"font.pfb", "-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");  // verbose mode stays off
    EXPECT_EQ(read_file(dir.file("-v")), "ff\n");
    EXPECT_FALSE(exists("font.pfa"));
}

TEST_F(HexfontCli, DerivedOutputNames) {
    const std::string font = segment(1, "x") + font_end;
    ASSERT_EQ(mkdir(dir.file("fonts.d").c_str(), 0755), 0);
    // The derived outputs: "fonts.d/font" has no extension and gets one, "font.old.pfb" loses all
    // of ".old.pfb", the dot file "fonts.d/.pfb" becomes ".pfa", and "plain." is replaced.
    for (const char* name : {"fonts.d/font", "font.old.pfb", "fonts.d/.pfb", "plain."}) {
        dir.write(name, font);
        EXPECT_EQ(hexfont({name}).status, 0) << name;
    }
    EXPECT_EQ(read_file(dir.file("fonts.d/font.pfa")), "x");
    EXPECT_EQ(read_file(dir.file("font.pfa")), "x");
    EXPECT_EQ(read_file(dir.file("fonts.d/.pfa")), "x");
    EXPECT_EQ(read_file(dir.file("plain.pfa")), "x");
}

TEST_F(HexfontCli, DataAfterTheEndSegmentIsIgnored) {
    // Conversion stops at the end segment, so "\x80\x09" after it is never read as a header of
    // type 9.
    dir.write("f.pfb", segment(1, "a") + font_end + "\x80\x09 trailing junk");
    const run_result r = hexfont({"f.pfb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir.file("f.pfa")), "a");
}

TEST_F(HexfontCli, InputThatIsNotSegmented) {
    // Nothing that does not even start as a font creates or truncates the output.
    dir.write("empty.pfb", "");
    // Messages use the name as typed; an empty input fails at the first header, before the output
    // is opened.
    expect_failure({"./empty.pfb"}, "./empty.pfb: not a pfb file.\n");
    EXPECT_FALSE(exists("empty.pfa"));
    dir.write("keep.pfa", "precious\n");
    dir.write("bad.pfb", "garbage");
    expect_failure({"bad.pfb", "keep.pfa"}, "bad.pfb: not a pfb file.\n");
    expect_failure({"empty.pfb", "keep.pfa"}, "empty.pfb: not a pfb file.\n");
    ASSERT_EQ(mkdir(dir.file("fonts.pfb").c_str(), 0755), 0);
    // fopen opens the directory for reading, but reading it fails with "Is a directory", still at
    // the first header, so keep.pfa is untouched.
    expect_failure({"fonts.pfb", "keep.pfa"}, "fonts.pfb: read error: Is a directory.\n");
    EXPECT_EQ(read_file(dir.file("keep.pfa")), "precious\n");

    // A complete font without its end segment: everything converted, then the error.
    dir.write("noend.pfb", segment(1, "a\r") + segment(2, "\x01"));
    // The first header was whole and valid, so the output was opened and holds both segments; the
    // end of input where the next header belongs reads as not a pfb file.
    expect_failure({"noend.pfb"}, "noend.pfb: not a pfb file.\n");
    EXPECT_EQ(read_file(dir.file("noend.pfa")), "a\n01\n");

    dir.write("ps.pfb", "%!PS-AdobeFont-1.0\n");
    // A font in the hexadecimal form starts with '%', not the 0x80 marker.
    expect_failure({"ps.pfb"}, "ps.pfb: not a pfb file.\n");
}

TEST_F(HexfontCli, UnknownTypeLeavesItsTracePiece) {
    // The trace of a header starts before its type is judged, so type 5 leaves "Type: 5, " with no
    // line feed, and the output keeps the "a" written before.
    dir.write("t5.pfb", segment(1, "a") + "\x80\x05");
    run_result r = hexfont({"-v", "t5.pfb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Type: 1,  plain text, length 1\nType: 5, ");
    EXPECT_EQ(r.err, "Unknown field type: 5\n");
    EXPECT_EQ(read_file(dir.file("t5.pfa")), "a");

    dir.write("t0.pfb", "\x80");  // the type octet missing: end of input reads as -1
    r = hexfont({"-v", "t0.pfb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Type: -1, ");
    EXPECT_EQ(r.err, "Unknown field type: -1\n");
}

TEST_F(HexfontCli, OutputIsOpenedOnlyAfterAWholeValidFirstHeader) {
    // Each entry breaks the first header: the length field takes four octets, read little-endian
    // and signed, so "\x10\x00" and "\x10\x00\x00" are cut short and four 0xff octets give -1.
    const struct {
        std::string bytes, err;
    } broken[] = {
        {"\x80", "Unknown field type: -1\n"},
        {"\x80\x07", "Unknown field type: 7\n"},
        {"\x81\x03", "bad.pfb: not a pfb file.\n"},  // the marker is 0x80 alone
        {std::string("\x80\x01\x10\x00", 4), "bad.pfb: unexpected end of file.\n"},
        {std::string("\x80\x02\x10\x00\x00", 5), "bad.pfb: unexpected end of file.\n"},
        {"\x80\x02\xff\xff\xff\xff", "bad.pfb: bad segment length -1.\n"},
    };
    dir.write("keep.pfa", "precious\n");
    for (const auto& b : broken) {
        dir.write("bad.pfb", b.bytes);
        // The same failure both with a named output and with a derived one; neither may be created
        // or truncated.
        expect_failure({"bad.pfb", "keep.pfa"}, b.err);
        expect_failure({"bad.pfb"}, b.err);
        EXPECT_FALSE(exists("bad.pfa")) << b.err;
    }
    EXPECT_EQ(read_file(dir.file("keep.pfa")), "precious\n");
    // The trace of the broken header still comes out.
    dir.write("bad.pfb", "\x80\x07");
    // The trace of the broken header still comes out even though the output is never opened.
    const run_result r = hexfont({"-v", "bad.pfb", "keep.pfa"});
    EXPECT_EQ(r.out, "Type: 7, ");
    EXPECT_EQ(read_file(dir.file("keep.pfa")), "precious\n");

    // A whole valid first header opens the output, whatever follows.
    dir.write("end.pfb", font_end);
    // The end segment alone is a whole valid first header: the output is opened, and keep.pfa
    // becomes empty.
    EXPECT_EQ(hexfont({"end.pfb", "keep.pfa"}).status, 0);
    EXPECT_EQ(read_file(dir.file("keep.pfa")), "");
    // 6 header octets and "ab" of the 5 text octets: the 2 present are written before the error.
    dir.write("cut.pfb", segment(1, "abcde").substr(0, 8));
    expect_failure({"cut.pfb"}, "cut.pfb: unexpected end of file.\n");
    EXPECT_EQ(read_file(dir.file("cut.pfa")), "ab");
}

TEST_F(HexfontCli, DamagedFontStopsAtTheEndOfInputWithAnError) {
    // Ends inside a binary segment: the octets present, nothing for the missing ones.
    dir.write("short.pfb", segment(1, "a") + segment(2, octets(40)).substr(0, 6 + 33));
    expect_failure({"short.pfb"}, "short.pfb: unexpected end of file.\n");
    EXPECT_EQ(read_file(dir.file("short.pfa")), "a" + hex_lines(octets(33)));

    // The cut falls before the CR, so no line feed is written.
    dir.write("text.pfb", segment(1, "abc\r").substr(0, 6 + 3));
    expect_failure({"text.pfb"}, "text.pfb: unexpected end of file.\n");
    EXPECT_EQ(read_file(dir.file("text.pfa")), "abc");

    dir.write("field.pfb", segment(1, "a") + std::string("\x80\x02\x10\x00", 4));
    expect_failure({"field.pfb"}, "field.pfb: unexpected end of file.\n");
    EXPECT_EQ(read_file(dir.file("field.pfa")), "a");

    // A huge length is no reason to allocate or wait: the input ends soon enough.
    dir.write("huge.pfb", std::string("\x80\x02\xff\xff\xff\x7f\xab", 7));
    expect_failure({"huge.pfb"}, "huge.pfb: unexpected end of file.\n");
    EXPECT_EQ(read_file(dir.file("huge.pfa")), "ab");

    // A negative length in a later header is rejected after its trace is printed; "bc" is never
    // written.
    dir.write("neg.pfb", segment(1, "a") + std::string("\x80\x01\xfe\xff\xff\xff", 6) + "bc");
    run_result r = hexfont({"-v", "neg.pfb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Type: 1,  plain text, length 1\nType: 1,  plain text, length -2\n");
    EXPECT_EQ(r.err, "neg.pfb: bad segment length -2.\n");
    EXPECT_EQ(read_file(dir.file("neg.pfa")), "a");
}

TEST_F(HexfontCli, NeverWritesOverItsInput) {
    const std::string font = segment(1, "keep me") + font_end;
    dir.write("font.pfa", font);
    // The derived output of "font.pfa" is the same name, since its extension is already ".pfa".
    expect_failure({"font.pfa"}, "hexfont: output file font.pfa would overwrite the input\n");
    dir.write("font.pfb", font);
    // Another name for the same file is caught by device and inode, not by the name.
    expect_failure({"font.pfb", "./font.pfb"},
                   "hexfont: output file ./font.pfb would overwrite the input\n");
    // stat follows the symbolic link to font.pfb.
    ASSERT_EQ(symlink("font.pfb", dir.file("link.pfa").c_str()), 0);
    expect_failure({"font.pfb", "link.pfa"},
                   "hexfont: output file link.pfa would overwrite the input\n");
    ASSERT_EQ(link(dir.file("font.pfb").c_str(), dir.file("hard.pfa").c_str()), 0);
    // The derived output of the hard link "hard.pfa" is the same name, so the same inode.
    expect_failure({"hard.pfa"}, "hexfont: output file hard.pfa would overwrite the input\n");
    EXPECT_EQ(read_file(dir.file("font.pfa")), font);
    EXPECT_EQ(read_file(dir.file("font.pfb")), font);

    // Not a file that writing would destroy: read from /dev/null, written to it.
    expect_failure({"/dev/null", "/dev/null"}, "/dev/null: not a pfb file.\n");
}

TEST_F(HexfontCli, FilesThatCannotBeOpened) {
    expect_failure({"missing.pfb"}, "Can't open missing.pfb\n");
    EXPECT_FALSE(exists("missing.pfa"));  // the input is opened first
    dir.write("f.pfb", font_end);
    // The end segment makes a valid first header, so the output is opened and the missing folder
    // fails fopen.
    expect_failure({"f.pfb", "no/such/dir.pfa"}, "Can't open no/such/dir.pfa\n");

    ASSERT_EQ(mkdir(dir.file("d.pfb").c_str(), 0755), 0);
    expect_failure({"d.pfb"}, "d.pfb: read error: Is a directory.\n");
}

TEST_F(HexfontCli, FilesGoThroughThePathSearchLibrary) {
    dir.write("f.pfb", segment(1, "a") + font_end);
    run_options traced;
    traced.env.push_back("DIRSEEK_TRACE=1");
    run_result r = hexfont({"f.pfb"}, traced);
    EXPECT_EQ(r.status, 0);
    // Input opened first, output after it; the output is closed before the input.
    EXPECT_EQ(r.err,
              "dirseek: fopen(f.pfb, rb) => ok\n"
              "dirseek: fopen(f.pfa, wb) => ok\n"
              "dirseek: fclose(f.pfa) => ok\n"
              "dirseek: fclose(f.pfb) => ok\n");
}
