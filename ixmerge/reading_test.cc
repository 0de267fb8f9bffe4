// The index-line grammar up to the references, and the title scan.
#include "reading.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

struct parsed {
    entry_error error;
    std::string key;
    std::string references;  // the rest of the piece after ", "
};

parsed parse(const std::string& piece)
{
    std::size_t key_length = 0;
    const char* references = nullptr;
    const entry_error error = parse_entry_line(piece.c_str(), key_length, references);
    if (error != entry_error::none)
        return {error, "", ""};
    return {error, piece.substr(2, key_length), references};
}

void expect_key(const std::string& piece, const std::string& key, const std::string& rest)
{
    const parsed p = parse(piece);
    EXPECT_EQ(p.error, entry_error::none) << piece;
    EXPECT_EQ(p.key, key) << piece;
    EXPECT_EQ(p.references, rest) << piece;
}

void expect_error(const std::string& piece, entry_error error)
{
    EXPECT_EQ(parse(piece).error, error) << piece;
}

// The title scan over the given file contents.
std::pair<bool, std::string> title_of(const std::string& contents)
{
    std::FILE* in = std::tmpfile();
    std::fputs(contents.c_str(), in);
    std::rewind(in);
    static piece_reader reader;
    reader.start(fileno(in));
    title_buffer title;
    const bool found = scan_title(reader, title);
    std::fclose(in);
    return {found, title.data()};
}

}  // namespace

TEST(ParseEntryLine, KeysWithNestedAndJuxtaposedGroups) {
    expect_key("\\I\\\\{foo}, 5, 7.\n", "\\\\{foo}", "5, 7.\n");
    expect_key("\\I\\\\{a{b}c}, 3.\n", "\\\\{a{b}c}", "3.\n");
    expect_key("\\I\\\\{a}{b}, 3.\n", "\\\\{a}{b}", "3.\n");
    expect_key("\\I\\\\{a}{b}{c{d}}, 3.\n", "\\\\{a}{b}{c{d}}", "3.\n");
    expect_key("\\I  {two words}, 1.", "  {two words}", "1.");
    expect_key("\\I{}{x}, 1.", "{}{x}", "1.");  // kind characters may be anything
    expect_key("\\I\\\\{}, ", "\\\\{}", "");
    // The longest key a piece can hold: 99 characters, 97 of them the key.
    const std::string text(92, 't');
    expect_key("\\I\\\\{" + text + "}, ", "\\\\{" + text + "}", "");
}

TEST(ParseEntryLine, EachErrorAtItsPosition) {
    expect_error("\\I\\\\abc}, 3.\n", entry_error::missing_brace);
    expect_error("\\I\n", entry_error::missing_brace);   // ends before position 4
    expect_error("\\I\\\\", entry_error::missing_brace);
    expect_error("\\I\\", entry_error::missing_brace);
    expect_error("\\I", entry_error::missing_brace);
    // What lies after a short piece's end in the buffer is not part of it.
    expect_error(std::string("\\I\0x{k}, 1.", 11), entry_error::missing_brace);
    expect_error(std::string("\\I\\\0{k}, 1.", 11), entry_error::missing_brace);
    expect_error("\\I\\\\{", entry_error::unbalanced_entry);
    expect_error("\\I\\\\{abc, 3.\n", entry_error::unbalanced_entry);
    expect_error("\\I\\\\{a{b}, 3.\n", entry_error::unbalanced_entry);
    expect_error("\\I\\\\{abc} 3.\n", entry_error::missing_comma);
    expect_error("\\I\\\\{abc}\n", entry_error::missing_comma);
    expect_error("\\I\\\\{abc}", entry_error::missing_comma);
    expect_error("\\I\\\\{abc},3.\n", entry_error::missing_space);
    expect_error("\\I\\\\{abc},", entry_error::missing_space);
}

TEST(ScanTitle, FirstTitleLineUpToItsBrace) {
    EXPECT_EQ(title_of("\\input x\n\\def\\title{ALPHA}\n\\def\\title{BETA}\n"),
              std::make_pair(true, std::string("ALPHA")));
    EXPECT_EQ(title_of("\\def\\title{A}B}\n"), std::make_pair(true, std::string("A")));
    EXPECT_EQ(title_of("\\def\\title{}\n"), std::make_pair(true, std::string("")));
    // Without a brace: everything read of the piece, its newline included.
    EXPECT_EQ(title_of("\\def\\title{Open\n"), std::make_pair(true, std::string("Open\n")));
    EXPECT_EQ(title_of("\\def\\title{Open"), std::make_pair(true, std::string("Open")));
    EXPECT_EQ(title_of(" \\def\\title{X}\n\\def\\titles{Y}\n"),
              std::make_pair(false, std::string("")));  // only at the very start
    EXPECT_EQ(title_of(""), std::make_pair(false, std::string("")));
}

TEST(ScanTitle, LongLinesArePieces) {
    // 88 title characters fill the 99 of a piece after the 11 of "\def\title{".
    const std::string title(88, 'T');
    EXPECT_EQ(title_of("\\def\\title{" + title + "MORE}\n").second, title);
    // A piece that starts inside a long line counts like a line of its own.
    EXPECT_EQ(title_of(std::string(99, '%') + "\\def\\title{Inside}\n").second, "Inside");
}
