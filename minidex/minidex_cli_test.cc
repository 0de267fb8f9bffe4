// minidex as a filter: groups, page markers, every message with its status, limits, read errors.
#include "run_program.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the built program at MINIDEX_BIN as "minidex" with in on its standard input. The result
// holds its exit status and both output streams.
run_result minidex(std::string_view in) { return run_program(MINIDEX_BIN, {"minidex"}, in); }

// Lines of count entries "+ e<i> \\{<key>}" with the keys from key_of(i).
template <typename Key>
std::string entries(int count, Key key_of)
{
    std::string s;
    for (int i = 0; i < count; i++)
        s += "+ e" + std::to_string(i) + " \\\\{" + key_of(i) + "}\n";
    return s;
}

}  // namespace

TEST(MinidexCli, SortsEachGroupAndMarksItsPage) {
    const run_result r = minidex("!12\n+ q \\\\{beta}\n+ q \\\\{Alpha}\n");
    EXPECT_EQ(r.status, 0);
    // After lowering, the keys are "beta" and "alpha", so the second line comes first, and its
    // text keeps the capital.
    EXPECT_EQ(r.out, "q \\\\{Alpha}\nq \\\\{beta}\n\\donewithpage12\n");
    EXPECT_EQ(r.err, "");
    // The program reads no arguments. The page "!" has no entries and still gets its marker. The
    // custom key "foo" sorts before "x". "foo_bar" becomes the key "foo bar", and its blank sorts
    // before the "b" of "foobar".
    const run_result groups = run_program(
        MINIDEX_BIN, {"minidex", "arguments", "-are", "ignored"},
        "!1\n+ a \\\\{X}\n+ \"b c\" $\\Foo $ d\n+ b \\\\{x}\n!\n!ii\n+ z \\.{foobar}\n"
        "+ y \\.{foo_bar}\n!1234567890\n");
    EXPECT_EQ(groups.status, 0);
    EXPECT_EQ(groups.out,
              "\"bc\" $\\Foo $ d\na \\\\{X}\nb \\\\{x}\n\\donewithpage1\n"
              "\\donewithpage\n"
              "y \\.{foo_bar}\nz \\.{foobar}\n\\donewithpageii\n"
              "\\donewithpage1234567890\n");
    EXPECT_EQ(groups.err, "");
}

TEST(MinidexCli, EmptyInputGivesNothing) {
    const run_result r = minidex("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(MinidexCli, LastLineWithoutNewlineIsComplete) {
    // The last line "!12" gets its newline from read_line and then parses like any full line.
    EXPECT_EQ(minidex("!1\n!12").out, "\\donewithpage1\n\\donewithpage12\n");
    EXPECT_EQ(minidex("!1\n+ q \\\\{b}").out, "q \\\\{b}\n\\donewithpage1\n");
    EXPECT_EQ(minidex("!1234567890").status, 0);
    EXPECT_EQ(minidex("!").out, "\\donewithpage\n");  // one byte, read at once
    // The offending line is echoed as it came, with no newline made up.
    const run_result r = minidex("!1\n+ q \\\\{b");
    // The made-up newline is dropped again from the echo, so stderr ends just as the input did.
    EXPECT_EQ(r.status, 248);
    EXPECT_EQ(r.err, "missing right brace!\n+ q \\\\{b");
    // With the added newline, the rest after "!" is 12 characters, more than the 11 allowed.
    EXPECT_EQ(minidex("!12345678901").err, "page number too long!\n!12345678901");
}

TEST(MinidexCli, EveryFaultHasItsMessageAndStatus) {
    const std::string k30(30, 'k');
    const struct {
        const char* message;
        int status;
        std::string line;
    } cases[] = {
        {"missing '!'", 255, "12\n"},
        {"page number too long", 254, "!12345678901\n"},
        {"missing blank after +", 253, "+x \\\\{k}\n"},
        {"missing blank after alpha", 252, "+ \"a \\\\{k}\n"},
        {"missing backslash", 251, "+ a {k}\n"},
        {"missing control code", 250, "+ " + std::string(95, 'a') + " \\"},
        {"missing left brace", 249, "+ a \\\\k}\n"},
        {"missing right brace", 248, "+ a \\\\{k\n"},
        {"key too long", 247, "+ a \\\\{" + k30 + "}\n"},
        {"entry too long", 246, "+ a \\\\{k} " + std::string(88, 'x') + "\n"},
        {"missing custom backlash", 245, "+ a $k $\n"},
        {"missing custom space", 244, "+ a $\\k\n"},
        {"missing custom dollarsign", 243, "+ a $\\k x\n"},
    };
    // Each faulty line comes second in group 2. The missing-control-code line has 99 characters
    // and no newline, so the read cuts it off right after its backslash, before the "!3".
    for (const auto& c : cases) {
        // The group before is written, the one being read is not.
        const run_result r = minidex("!1\n+ b \\\\{b}\n+ a \\\\{a}\n!2\n+ c \\\\{c}\n" + c.line +
                                     "!3\n+ d \\\\{d}\n");
        // A line that does not start with "+" ends group 2, which is written before that line
        // fails as a page line. A faulty entry stops the program while group 2 is still being
        // read.
        const bool ends_group = c.line[0] != '+';
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.out, "a \\\\{a}\nb \\\\{b}\n\\donewithpage1\n" +
                             std::string(ends_group ? "c \\\\{c}\n\\donewithpage2\n" : ""))
            << c.message;
        EXPECT_EQ(r.err, std::string(c.message) + "!\n" + c.line) << c.message;
    }
}

TEST(MinidexCli, FirstLineAndLinesBetweenGroupsMustBePageLines) {
    const run_result first = minidex("+ a \\\\{k}\n");
    EXPECT_EQ(first.status, 255);
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(first.err, "missing '!'!\n+ a \\\\{k}\n");
    // The empty line ends group 1, which is written, and then it fails as a page line with status
    // 255.
    const run_result blank = minidex("!1\n+ a \\\\{k}\n\n!2\n");
    EXPECT_EQ(blank.status, 255);
    EXPECT_EQ(blank.out, "a \\\\{k}\n\\donewithpage1\n");
    EXPECT_EQ(blank.err, "missing '!'!\n\n");
    // The rest of a line too long for one read is a line of its own.
    const run_result piece = minidex("!1\n+ a \\\\{k}" + std::string(100, 'x') + "\n");
    EXPECT_EQ(piece.status, 246);
}

TEST(MinidexCli, ThreeHundredEntriesFitAGroupAndNoMore) {
    // Keys run from "2000" for i = 0 down to "1701" for i = 299, all four digits long, so byte
    // order reverses the input order.
    const auto key = [](int i) { return std::to_string(2000 - i); };
    std::string sorted;
    for (int i = 299; i >= 0; i--)
        sorted += "e" + std::to_string(i) + " \\\\{" + key(i) + "}\n";
    const run_result full = minidex("!1\n" + entries(300, key) + "!2\n+ x \\\\{y}\n");
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.out, sorted + "\\donewithpage1\nx \\\\{y}\n\\donewithpage2\n");
    EXPECT_EQ(full.err, "");

    // The empty group 0 is written. The 301st line, with key 1700, parses into spare_entry and
    // then fails the count, so group 1 is never written.
    const run_result over = minidex("!0\n!1\n" + entries(301, key));
    EXPECT_EQ(over.status, 245);
    EXPECT_EQ(over.out, "\\donewithpage0\n");
    EXPECT_EQ(over.err, "too many lines in group!\n+ e300 \\\\{1700}\n");
    // A 301st line with a fault of its own reports that fault.
    const run_result bad = minidex("!1\n" + entries(300, key) + "+ x \\\\{y\n");
    EXPECT_EQ(bad.status, 248);
    EXPECT_EQ(bad.err, "missing right brace!\n+ x \\\\{y\n");
}

TEST(MinidexCli, ManyGroupsSortStablyInByteOrder) {
    // Keys from a small alphabet, so that many are equal; capitals and bytes from 0x80 up
    // show the conversion and the unsigned order.  Half share their first seven bytes, so
    // that the rest decides.  The input spans several reads.  The first groups have 0, 1,
    // 2 (two spellings of one key) and 300 entries, the rest any number up to 300.
    std::mt19937 random(4);
    const std::string alphabet = "aAbB_\x80\xff";
    const int sizes[] = {0, 1, 2, 300};
    std::string in, out;
    for (int page = 0; page < 100; page++) {
        // random() % 301 gives 0 to 300 entries, with the group limit included.
        const int count = page < 4 ? sizes[page] : static_cast<int>(random() % 301);
        std::vector<std::pair<std::string, std::string>> group;  // key, text
        in += "!" + std::to_string(page) + "\n";
        for (int i = 0; i < count; i++) {
            std::string raw = random() % 2 == 0 ? "" : "Kk_k_kK";
            for (std::size_t n = random() % 4; n > 0; n--)
                raw += alphabet[random() % alphabet.size()];
            // Both spellings lower to "kk k kkb". Equal keys must keep their input order, so e0
            // comes before e1.
            if (page == 2)
                raw = i == 0 ? "Kk_k_kKb" : "kK_k_kkB";
            std::string key = raw;
            for (char& c : key)
                c = c == '_' ? ' ' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            const std::string text = "e" + std::to_string(i) + " \\\\{" + raw + "}";
            in += "+ " + text + "\n";
            group.emplace_back(key, text);
        }
        // stable_sort keeps equal keys in input order. Comparing as unsigned bytes puts 0x80 and
        // 0xff after the letters, as the program does.
        std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) {
            return std::lexicographical_compare(
                a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                [](char x, char y) { return static_cast<unsigned char>(x) <
                                            static_cast<unsigned char>(y); });
        });
        for (const auto& [key, text] : group)
            out += text + "\n";
        out += "\\donewithpage" + std::to_string(page) + "\n";
    }
    ASSERT_GT(in.size(), 65536u * 2);
    const run_result r = minidex(in);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, out);
}

TEST(MinidexCli, NulBytesPassThrough) {
    using namespace std::string_literals;
    // The first entry's key is "a" followed by a NUL, which sorts after the plain "a", so the
    // second line is written first.
    const run_result r = minidex("!\0\n+ b \\\\{a\0}\0x\n+ a\0 \\\\{a}\n"s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a\0 \\\\{a}\nb \\\\{a\0}\0x\n\\donewithpage\0\n"s);
}

TEST(MinidexCli, FailedReadIsNotTheEndOfInput) {
    // A directory as standard input makes the first read fail. The program then exits with status
    // 1 and the system's error text, instead of ending quietly as it does on empty input.
    temp_dir dir;
    run_options o;
    o.in_path = dir.path();
    const run_result r = run_program(MINIDEX_BIN, {"minidex"}, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "minidex: read error: Is a directory\n");
}
