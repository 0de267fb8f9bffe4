// Page lines, entry lines (keys, texts, every fault and limit) and the order of references.
#include "entry.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

struct parsed {
    fault f;
    std::string key, text;
};

parsed parse(std::string_view line)
{
    entry e;
    const fault f = parse_entry_line(line, e);
    if (f != fault::none)
        return {f, "", ""};
    return {f, std::string(e.key()), std::string(e.text())};
}

std::string key_of(std::string_view line) { return parse(line).key; }
fault fault_of(std::string_view line) { return parse(line).f; }

}  // namespace

TEST(EntryLine, WorkedExamples) {
    const parsed a = parse("+ foo \\\\{Foo_Bar}\n");
    EXPECT_EQ(a.f, fault::none);
    EXPECT_EQ(a.key, "foo bar");
    EXPECT_EQ(a.text, "foo \\\\{Foo_Bar}\n");
    const parsed b = parse("+ x $\\Alpha $\n");
    EXPECT_EQ(b.key, "alpha");
    EXPECT_EQ(b.text, "x $\\Alpha $\n");
    const parsed c = parse("+ \"a b\" \\.{x} y\n");
    EXPECT_EQ(c.key, "x");
    EXPECT_EQ(c.text, "\"ab\" \\.{x} y\n");
}

TEST(EntryLine, NormalKeyDropsBackslashesAndMakesUnderscoresBlanks) {
    EXPECT_EQ(key_of("+ a \\\\{a\\_b}\n"), "a b");
    EXPECT_EQ(key_of("+ a \\\\{}\n"), "");
    EXPECT_EQ(key_of("+ a \\\\{ABC xyz_Z}\n"), "abc xyz z");
    EXPECT_EQ(key_of("+ a \\\\{a{b}c}\n"), "a{b");  // braces do not nest
    EXPECT_EQ(key_of("+ a \\\\{\\}x}\n"), "");      // nor does a backslash protect
    EXPECT_EQ(key_of("+ a \\}{x}\n"), "x");         // any control code, a brace too
    EXPECT_EQ(key_of("+ a \\\\{\xc3\x89t\xc3\xa9}\n"), "\xc3\x89t\xc3\xa9");  // only A to Z
    EXPECT_EQ(parse("+ a \\\\{k} tail } {\n").text, "a \\\\{k} tail } {\n");
}

TEST(EntryLine, CustomKeyKeepsUnderscoresAndBackslashes) {
    EXPECT_EQ(key_of("+ a $\\a_b $\n"), "a_b");
    EXPECT_EQ(key_of("+ a $\\Big\\Name{X} $ and more\n"), "big\\name{x}");
    EXPECT_EQ(key_of("+ a $\\ $\n"), "");
    EXPECT_EQ(parse("+ a $\\b $ rest  \n").text, "a $\\b $ rest  \n");
}

TEST(EntryLine, AlphaFieldLosesOnlyItsQuotedBlanks) {
    EXPECT_EQ(parse("+ a\"b c\"d\"e f\" \\\\{k} x  y\n").text, "a\"bc\"d\"ef\" \\\\{k} x  y\n");
    EXPECT_EQ(parse("+ \" \" \\\\{k}\n").text, "\"\" \\\\{k}\n");
    EXPECT_EQ(parse("+ \"\" \\\\{k}\n").text, "\"\" \\\\{k}\n");
    // A quote that is never closed leaves no blank to end the field.
    EXPECT_EQ(fault_of("+ \"a \\\\{k}\n"), fault::missing_blank_after_alpha);
    // The first blank outside quotes ends the field, even as the line's third character.
    EXPECT_EQ(parse("+  \\\\{k}\n").text, " \\\\{k}\n");
}

TEST(EntryLine, EachFaultIsFoundInItsOrder) {
    const struct {
        const char* line;
        fault f;
    } cases[] = {
        {"+\n", fault::missing_blank_after_plus},
        {"+a \\\\{k}\n", fault::missing_blank_after_plus},
        {"+ abc\n", fault::missing_blank_after_alpha},  // the newline is no blank
        {"+ a \n", fault::missing_backslash},
        {"+ a  \\\\{k}\n", fault::missing_backslash},
        {"+ a x{k}\n", fault::missing_backslash},
        {"+ a \\\\k}\n", fault::missing_left_brace},
        {"+ a \\\n", fault::missing_left_brace},  // the newline is the control code
        {"+ a \\\\{k\n", fault::missing_right_brace},
        {"+ a $x $\n", fault::missing_custom_backslash},
        {"+ a $\n", fault::missing_custom_backslash},
        {"+ a $\\name\n", fault::missing_custom_space},  // the newline is part of the name
        {"+ a $\\name x\n", fault::missing_custom_dollarsign},
        {"+ a $\\name \n", fault::missing_custom_dollarsign},
        // The first fault wins: key before length, brace before key.
        {"+ a \\\\{abcdefghijklmnopqrstuvwxyz1234}\n", fault::key_too_long},
        {"+ a \\\\{abcdefghijklmnopqrstuvwxyz1234\n", fault::missing_right_brace},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fault_of(c.line), c.f) << c.line;
    // Only the end of a line cut off after the backslash lacks a control code.
    const std::string piece = "+ " + std::string(95, 'a') + " \\";
    ASSERT_EQ(piece.size(), line_size - 1);
    EXPECT_EQ(fault_of(piece), fault::missing_control_code);
}

TEST(EntryLine, KeyOfTwentyNineCharactersIsTheLongest) {
    const std::string k29(29, 'k');
    EXPECT_EQ(key_of("+ a \\\\{" + k29 + "}\n"), k29);
    EXPECT_EQ(fault_of("+ a \\\\{" + k29 + "K}\n"), fault::key_too_long);
    // Dropped backslashes do not count.
    EXPECT_EQ(key_of("+ a \\\\{\\\\" + k29 + "\\}\n"), k29);
    EXPECT_EQ(key_of("+ a $\\" + k29 + " $\n"), k29);
    EXPECT_EQ(fault_of("+ a $\\" + k29 + "\\ $\n"), fault::key_too_long);
}

TEST(EntryLine, NinetyEightCharactersAndTheNewlineAreTooMany) {
    const std::string head = "+ a \\\\{k} ";
    const std::string l97 = head + std::string(97 - head.size(), 'x') + "\n";
    const std::string l98 = head + std::string(98 - head.size(), 'x') + "\n";
    ASSERT_EQ(l97.size(), 98u);
    const parsed ok = parse(l97);
    EXPECT_EQ(ok.f, fault::none);
    EXPECT_EQ(ok.text, l97.substr(2));
    EXPECT_EQ(fault_of(l98), fault::entry_too_long);
    EXPECT_EQ(fault_of(head + std::string(99 - head.size(), 'x')), fault::entry_too_long);
    // The longest text, quoted blanks and all, fits its record.
    const std::string quoted = "+ \"" + std::string(88, ' ') + "\" \\\\{}\n";
    ASSERT_EQ(quoted.size(), 98u);
    EXPECT_EQ(parse(quoted).text, "\"\" \\\\{}\n");
}

TEST(EntryLine, NulBytesAreOrdinaryCharacters) {
    using namespace std::string_literals;
    const parsed p = parse("+ a\0b \\\\{x\0y} \0\n"s);
    EXPECT_EQ(p.f, fault::none);
    EXPECT_EQ(p.key, "x\0y"s);
    EXPECT_EQ(p.text, "a\0b \\\\{x\0y} \0\n"s);
}

TEST(PageLine, NumberOfUpToTenCharacters) {
    page_line page;
    EXPECT_EQ(parse_page_line("!12\n", page), fault::none);
    EXPECT_EQ(page.page_number(), "12");
    EXPECT_EQ(parse_page_line("!\n", page), fault::none);
    EXPECT_EQ(page.page_number(), "");
    EXPECT_EQ(parse_page_line("!x y!\n", page), fault::none);
    EXPECT_EQ(page.page_number(), "x y!");
    EXPECT_EQ(parse_page_line("!1234567890\n", page), fault::none);
    EXPECT_EQ(page.page_number(), "1234567890");
    EXPECT_EQ(parse_page_line("!12345678901\n", page), fault::page_number_too_long);
    EXPECT_EQ(parse_page_line("!12345678901", page), fault::page_number_too_long);
    EXPECT_EQ(parse_page_line("12\n", page), fault::missing_page_line);
    EXPECT_EQ(parse_page_line("\n", page), fault::missing_page_line);
    EXPECT_EQ(parse_page_line("+ a \\\\{k}\n", page), fault::missing_page_line);
}

TEST(InsertReference, ByteOrderAndEqualKeysInInputOrder) {
    using namespace std::string_literals;
    // Keys as written between the braces of "+ e \\{...}".  The first has the key "ab"
    // after a dropped backslash; the last three agree in their first six bytes.
    const std::vector<std::string> keys = {
        "ab\\", "b", "foobar", "a", "foo_bar",    "\x80",     "B",       "ab",
        "",     "a\0"s, "z",   "b", "A",       "abcdefgh_x", "abcdefgh", "abcdefgz"};
    const auto table = std::make_unique<std::array<entry, group_limit>>();
    std::array<entry_reference, group_limit> sorted{};
    for (std::size_t i = 0; i < keys.size(); i++) {
        ASSERT_EQ(parse_entry_line("+ e \\\\{" + keys[i] + "}\n", (*table)[i]), fault::none);
        insert_reference(*table, sorted, i);
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < keys.size(); i++)
        order.push_back(record_of(sorted[i]));
    // "", "a" (3, 12), "a\0", "ab" (0, 7), "abcdefgh", "abcdefgh x", "abcdefgz",
    // "b" (1, 6, 11), "foo bar", "foobar", "z", "\x80"
    EXPECT_EQ(order,
              (std::vector<std::size_t>{8, 3, 12, 9, 0, 7, 14, 13, 15, 1, 6, 11, 4, 2, 10, 5}));
}

TEST(InsertReference, FillsAWholeGroup) {
    const auto table = std::make_unique<std::array<entry, group_limit>>();
    std::array<entry_reference, group_limit> sorted{};
    for (std::size_t i = 0; i < group_limit; i++) {
        // Keys of 29 characters differing only in the last, in a scrambled order, thirty
        // of each.
        const char last = static_cast<char>('0' + (i * 7) % 10);
        const std::string line = "+ e \\\\{" + std::string(28, 'k') + last + "}\n";
        ASSERT_EQ(parse_entry_line(line, (*table)[i]), fault::none);
        insert_reference(*table, sorted, i);
    }
    for (std::size_t i = 1; i < group_limit; i++) {
        const entry& before = (*table)[record_of(sorted[i - 1])];
        const entry& after = (*table)[record_of(sorted[i])];
        ASSERT_LE(before.key(), after.key()) << i;
        if (before.key() == after.key()) {
            ASSERT_LT(record_of(sorted[i - 1]), record_of(sorted[i])) << i;
        }
    }
}
