// transdump as a program: the dump, every message, file lookup, limits and read errors.
#include "forms.h"
#include "printed.h"
#include "run_program.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A translation-table file; its ctp_length is that of its layout unless set.
struct table_file {
    // Each inner vector is one table's entries; word_list writes all the table sizes first, then
    // all the table bodies in the same order.
    std::vector<std::vector<std::uint32_t>> tables;
    std::vector<std::vector<std::uint32_t>> states;
    // Overrides the first header word; when empty, word_list puts the layout's real word count
    // there, so a test can make the two disagree.
    std::optional<std::uint32_t> length;

    // Lays the file out as seven header words, the table sizes, the table entries, the state
    // sizes, then the state entries. For small: 3 table sizes plus 3 entries, 2 state sizes plus 5
    // entries, gives a body of 13 and a length of 20 (0x14).
    std::vector<std::uint32_t> word_list() const
    {
        std::vector<std::uint32_t> body;
        for (const auto& t : tables)
            body.push_back(static_cast<std::uint32_t>(t.size()));
        for (const auto& t : tables)
            body.insert(body.end(), t.begin(), t.end());
        for (const auto& s : states)
            body.push_back(static_cast<std::uint32_t>(s.size()));
        for (const auto& s : states)
            body.insert(body.end(), s.begin(), s.end());
        // The length counts the seven header words too, so a file with no tables and no states has
        // length 7.
        const auto layout = static_cast<std::uint32_t>(7 + body.size());
        const auto t = static_cast<std::uint32_t>(tables.size());
        const auto s = static_cast<std::uint32_t>(states.size());
        // The header words are length, input, output, number of tables, room for tables (tables +
        // 2), number of states and room for states (states + 3), in the order the dump prints
        // them.
        std::vector<std::uint32_t> all = {length.value_or(layout), 0x41, 0x42, t, t + 2, s, s + 3};
        all.insert(all.end(), body.begin(), body.end());
        return all;
    }
    std::string bytes() const { return words(word_list()); }
};

// What the dump of bytes must be, worked out independently with printf and the formats.
class expected_dump {
public:
    // Runs the whole dump at once. A failure is thrown as a message; out keeps the lines printed
    // before the failure, as the program prints them before it stops, and err gets the program's
    // fatal line under the name "transdump".
    explicit expected_dump(const std::string& bytes) : bytes_(bytes)
    {
        try {
            dump();
        } catch (const char* text) {
            err = std::string("transdump: fatal: ") + text + ".\n";
        }
    }
    std::string out;
    std::string err;

private:
    // Counts the call before any check, so a failing read is counted too. The tests run in a fixed
    // order: no octet left is end of file; a first octet above 127 is refused even when the rest
    // of the word is missing; only then does an incomplete word count as end of file.
    std::int32_t word()
    {
        count_++;
        if (pos_ >= bytes_.size())
            throw "Unexpected end of file";
        if (static_cast<unsigned char>(bytes_[pos_]) > 127)
            throw "First octet > 127";
        if (pos_ + 4 > bytes_.size())
            throw "Unexpected end of file";
        std::uint32_t w = 0;
        for (int i = 0; i < 4; i++)
            w = w << 8 | static_cast<unsigned char>(bytes_[pos_++]);
        return static_cast<std::int32_t>(w);
    }
    void dump()
    {
        const std::int32_t l = word();
        out += printed("ctp_length     : %3x(%3d)\n", l, l);
        // The length less the header can be negative: a length of 0 prints as fffffff9( -7).
        out += printed("real_ctp_length: %3x(%3d)\n", l - 7, l - 7);
        std::int32_t h = word();
        out += printed("ctp_input      : %3x(%3d)\n", h, h);
        h = word();
        out += printed("ctp_output     : %3x(%3d)\n", h, h);
        const std::int32_t t = word();
        out += printed("ctp_no_tables  : %3x(%3d)\n", t, t);
        h = word();
        out += printed("ctp_room_tables: %3x(%3d)\n", h, h);
        const std::int32_t s = word();
        out += printed("ctp_no_states  : %3x(%3d)\n", s, s);
        h = word();
        out += printed("ctp_room_states: %3x(%3d)\n\n", h, h);
        // Checked only after all eight header lines are printed, and tables before states, so a
        // file with 100 of each reports only the tables.
        if (t >= 100)
            throw "Too many tables";
        if (s >= 100)
            throw "Too many states";
        std::vector<std::int32_t> n;
        // All the counts come before any entry, as in the file, so the entries can only be read
        // once every count is known.
        for (int i = 0; i < t; i++) {
            n.push_back(word());
            out += printed("Table %2x(%2d): %3x(%3d)entries\n", i, i, n[i], n[i]);
        }
        // The blank line is printed only when there is a table, so a file with no tables and no
        // states shows just the blank line from the header and the one before the closing lines.
        if (t > 0)
            out += "\n";
        for (int i = 0; i < t; i++) {
            for (int j = 0; j < n[i]; j++) {
                const std::int32_t w = word();
                out += printed("Table %2x(%2d), entry %3x(%3d): %2x(%3d)\n", i, i, j, j, w, w);
            }
        }
        if (t > 0)
            out += "\n";
        std::vector<std::int32_t> m;
        for (int i = 0; i < s; i++) {
            m.push_back(word());
            out += printed("State %2x(%2d): %3x(%3d) entries\n", i, i, m[i], m[i]);
        }
        if (s > 0)
            out += "\n";
        for (int i = 0; i < s; i++) {
            for (int j = 0; j < m[i]; j++) {
                const std::int32_t w = word();
                // The top octet is the opcode and the low three octets are the argument. For
                // example 0x2400001f gives opcode 36 (XLT_STOP) and argument 31.
                const unsigned op = static_cast<unsigned>(w) >> 24;
                const int a = w & 0xffffff;
                // Opcodes 37 to 127 have no name and print as their number; opcode 0 prints as 19
                // blanks.
                const std::string name = op < 37 ? printed("%-19s", names[op])
                                                 : printed("opcode %-12u", op);
                // Only arguments from 32 to 126 are also shown as a character, so 31 and 127 are
                // printed as plain numbers.
                out += a >= 32 && a <= 126
                           ? printed("State %2x(%2d), entry %3x(%3d): %s %2x(%3d,`%c')\n", i, i,
                                     j, j, name.c_str(), a, a, a)
                           : printed("State %2x(%2d), entry %3x(%3d): %s %2x(%3d)\n", i, i, j, j,
                                     name.c_str(), a, a);
            }
        }
        // Repeats the header's length, not the count of words read; the two differ whenever the
        // header does not match the layout.
        out += printed("\nfile length should be: %3x(%3d)\n", l, l);
        // count_ is a long long to match %lld.
        out += printed("number words read    : %3llx(%3lld)\n", count_, count_);
    }

    // Indexed by opcode; entry 0 is the empty name.
    static constexpr const char* names[37] = {
        "", "XLT_RIGHT_OUTPUT", "XLT_RIGHT_NUM", "XLT_RIGHT_CHAR", "XLT_RIGHT_LCHAR",
        "XLT_RIGHT_SOME", "XLT_PBACK_OUTPUT", "XLT_PBACK_NUM", "XLT_PBACK_CHAR",
        "XLT_PBACK_LCHAR", "XLT_PBACK_SOME", "XLT_ADD", "XLT_SUB", "XLT_MULT", "XLT_DIV",
        "XLT_MOD", "XLT_LOOKUP", "XLT_PUSH_NUM", "XLT_PUSH_CHAR", "XLT_PUSH_LCHAR",
        "XLT_STATE_CHANGE", "XLT_STATE_PUSH", "XLT_STATE_POP", "XLT_LEFT_START",
        "XLT_LEFT_RETURN", "XLT_LEFT_BACKUP", "XLT_GOTO", "XLT_GOTO_NE", "XLT_GOTO_EQ",
        "XLT_GOTO_LT", "XLT_GOTO_LE", "XLT_GOTO_GT", "XLT_GOTO_GE", "XLT_GOTO_NO_ADVANCE",
        "XLT_GOTO_BEG", "XLT_GOTO_END", "XLT_STOP"};

    // Held by reference and read only while the constructor runs, so a temporary argument is
    // enough.
    const std::string& bytes_;
    std::size_t pos_ = 0;
    long long count_ = 0;
};

// "" if the texts are equal, else the line where they part, from each (a whole-text
// comparison of a large dump would take the failure report ages to show).
std::string first_difference(const std::string& got, const std::string& want)
{
    // Equal texts return early, so any non-empty result means the texts differ.
    if (got == want)
        return "";
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        at++;
    // Backs up from the first differing octet to the start of its line. The text before that octet
    // is the same in both, so the line starts at the same place in each. Example: got "a\nbc\n"
    // and want "a\nbd\n" part at 3, the line starts at 2, and the result is got "bc", want "bd".
    const std::size_t newline = at == 0 ? std::string::npos : got.rfind('\n', at - 1);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    const auto line = [start](const std::string& text) {
        // When one text is a prefix of the other, find returns npos and substr takes the rest of
        // the text, which may be empty.
        return text.substr(start, text.find('\n', start) - start);
    };
    return "got \"" + line(got) + "\", want \"" + line(want) + "\"";
}

class TransdumpCli : public testing::Test {
protected:
    // Each call writes t.ctp again in the test's own directory; argv0 is the name the program puts
    // in its messages.
    run_result dump(const std::string& bytes, const std::string& argv0 = "transdump")
    {
        return run_program(TRANSDUMP_BIN, {argv0, dir.write("t.ctp", bytes)});
    }
    // The run matches the independent dump, status included.
    void expect_as_worked_out(const std::string& bytes, const std::string& what)
    {
        // The program must exit with 1 exactly when the checker threw, and with 0 otherwise.
        const expected_dump e(bytes);
        const run_result r = dump(bytes);
        EXPECT_EQ(first_difference(r.out, e.out), "") << what;
        EXPECT_EQ(r.err, e.err) << what;
        EXPECT_EQ(r.status, e.err.empty() ? 0 : 1) << what;
    }
    temp_dir dir;
};

// Two tables and a table of no entries, two states; every opcode and argument form.
const table_file small = {
    {{5, 300}, {}, {0x7fffffff}},
    {{0x00000041, 0x2400001f, 0x2100007e}, {0x0100007f, 0x7f000020}},
    std::nullopt};

// Checked by hand. Table 2's single entry 0x7fffffff is the largest word allowed. The state
// entries cover opcode 0, a named opcode, opcode 127 past the names, and arguments on both sides
// of the printable range.
const std::string small_dump =
    "ctp_length     :  14( 20)\n"
    "real_ctp_length:   d( 13)\n"
    "ctp_input      :  41( 65)\n"
    "ctp_output     :  42( 66)\n"
    "ctp_no_tables  :   3(  3)\n"
    "ctp_room_tables:   5(  5)\n"
    "ctp_no_states  :   2(  2)\n"
    "ctp_room_states:   5(  5)\n"
    "\n"
    "Table  0( 0):   2(  2)entries\n"
    "Table  1( 1):   0(  0)entries\n"
    "Table  2( 2):   1(  1)entries\n"
    "\n"
    "Table  0( 0), entry   0(  0):  5(  5)\n"
    "Table  0( 0), entry   1(  1): 12c(300)\n"
    "Table  2( 2), entry   0(  0): 7fffffff(2147483647)\n"
    "\n"
    "State  0( 0):   3(  3) entries\n"
    "State  1( 1):   2(  2) entries\n"
    "\n"
    "State  0( 0), entry   0(  0):                     41( 65,`A')\n"
    "State  0( 0), entry   1(  1): XLT_STOP            1f( 31)\n"
    "State  0( 0), entry   2(  2): XLT_GOTO_NO_ADVANCE 7e(126,`~')\n"
    "State  1( 1), entry   0(  0): XLT_RIGHT_OUTPUT    7f(127)\n"
    "State  1( 1), entry   1(  1): opcode 127          20( 32,` ')\n"
    "\n"
    "file length should be:  14( 20)\n"
    "number words read    :  14( 20)\n";

}  // namespace

TEST_F(TransdumpCli, DumpsAWellFormedFile) {
    const run_result r = dump(small.bytes());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, small_dump);
    // Ties the checker to the hand-written dump, so the other tests can use it in place of
    // written-out text.
    EXPECT_EQ(expected_dump(small.bytes()).out, small_dump);  // the checker agrees
}

TEST_F(TransdumpCli, NoTablesNoStates) {
    // With no tables and no states the room fields still read 2 and 3, from word_list's t + 2 and
    // s + 3.
    const run_result r = dump(table_file{}.bytes());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "ctp_length     :   7(  7)\n"
              "real_ctp_length:   0(  0)\n"
              "ctp_input      :  41( 65)\n"
              "ctp_output     :  42( 66)\n"
              "ctp_no_tables  :   0(  0)\n"
              "ctp_room_tables:   2(  2)\n"
              "ctp_no_states  :   0(  0)\n"
              "ctp_room_states:   3(  3)\n"
              "\n"
              "\n"
              "file length should be:   7(  7)\n"
              "number words read    :   7(  7)\n");
    // Only one of the two sections.
    expect_as_worked_out(table_file{{{1}}, {}, std::nullopt}.bytes(), "one table");
    expect_as_worked_out(table_file{{}, {{1}}, std::nullopt}.bytes(), "one state");
}

TEST_F(TransdumpCli, EndOfFileAtEveryOctet) {
    const std::string bytes = small.bytes();
    // Every prefix shorter than the file, cut at word boundaries and inside words; the checker
    // works out which lines come before the failure.
    for (std::size_t cut = 0; cut < bytes.size(); cut++)
        expect_as_worked_out(bytes.substr(0, cut), "cut at " + std::to_string(cut));

    const run_result empty = dump("");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "transdump: fatal: Unexpected end of file.\n");
    // The first word prints its two lines, then the second word's first octet 0x01 is allowed and
    // the file ends after it.
    const run_result one_word = dump(words({20}) + "\x01");
    EXPECT_EQ(one_word.out, "ctp_length     :  14( 20)\nreal_ctp_length:   d( 13)\n");
    EXPECT_EQ(one_word.err, "transdump: fatal: Unexpected end of file.\n");
}

TEST_F(TransdumpCli, LargeFirstOctetInEveryWord) {
    const std::string bytes = small.bytes();
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        std::string bad = bytes;
        // Alternates 0x80 and 0xff as the first octet. A bad octet at 0 spoils the length, so
        // nothing is printed.
        bad[at] = static_cast<char>(at % 8 == 0 ? 0x80 : 0xff);
        expect_as_worked_out(bad, "bad word at " + std::to_string(at));
        // Even with the rest of the word missing.
        expect_as_worked_out(bad.substr(0, at + 1), "bad last octet at " + std::to_string(at));
    }
    const run_result r = dump(words({7, 0, 0, 0}) + "\x80");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "transdump: fatal: First octet > 127.\n");
}

TEST_F(TransdumpCli, AtMostNinetyNineTablesAndStates) {
    table_file full;
    // Tables of 0, 1 or 2 entries (i % 3) holding i, and states of 0 or 1 entries with opcode i
    // and argument 0x61. 99 is the most that passes the check against 100.
    for (std::uint32_t i = 0; i < 99; i++) {
        full.tables.push_back(std::vector<std::uint32_t>(i % 3, i));
        full.states.push_back(std::vector<std::uint32_t>(i % 2, i << 24 | 0x61));
    }
    expect_as_worked_out(full.bytes(), "99 and 99");
    const run_result ok = dump(full.bytes());
    EXPECT_EQ(ok.status, 0);
    // Table 98 has 98 % 3 = 2 entries of value 98 (0x62); state 97 has one entry, opcode 97, past
    // the names, with the printable argument 'a'.
    EXPECT_NE(ok.out.find("Table 62(98), entry   1(  1): 62( 98)\n"), std::string::npos);
    EXPECT_NE(ok.out.find("State 61(97), entry   0(  0): opcode 97           61( 97,`a')\n"),
              std::string::npos);

    const std::string header =
        "ctp_length     :   7(  7)\n"
        "real_ctp_length:   0(  0)\n"
        "ctp_input      :   0(  0)\n"
        "ctp_output     :   0(  0)\n";
    const struct {
        std::uint32_t tables, states;
        const char* lines;
        const char* err;
    } cases[] = {
        {100, 0, "ctp_no_tables  :  64(100)\nctp_room_tables:   0(  0)\n"
                 "ctp_no_states  :   0(  0)\nctp_room_states:   0(  0)\n\n",
         "transdump: fatal: Too many tables.\n"},
        {100, 100, "ctp_no_tables  :  64(100)\nctp_room_tables:   0(  0)\n"
                   "ctp_no_states  :  64(100)\nctp_room_states:   0(  0)\n\n",
         "transdump: fatal: Too many tables.\n"},
        {0, 100, "ctp_no_tables  :   0(  0)\nctp_room_tables:   0(  0)\n"
                 "ctp_no_states  :  64(100)\nctp_room_states:   0(  0)\n\n",
         "transdump: fatal: Too many states.\n"},
        {0x7fffffff, 0, "ctp_no_tables  : 7fffffff(2147483647)\nctp_room_tables:   0(  0)\n"
                        "ctp_no_states  :   0(  0)\nctp_room_states:   0(  0)\n\n",
         "transdump: fatal: Too many tables.\n"},
    };
    for (const auto& c : cases) {
        // Nothing after the header is read: the counts are refused before any length.
        const run_result r = dump(words({7, 0, 0, c.tables, 0, c.states, 0}));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, header + c.lines);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(TransdumpCli, LengthsThatDisagreeWithTheLayout) {
    // Below 7 the length without the header is negative, in both fields.
    table_file short_length = small;
    // The program goes by the counts, not the length, so it still reads all 20 words and exits 0.
    short_length.length = 0;
    const run_result r = dump(short_length.bytes());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("ctp_length     :   0(  0)\n"
                                  "real_ctp_length: fffffff9( -7)\n"))
        << r.out;
    EXPECT_TRUE(r.out.ends_with("\nfile length should be:   0(  0)\n"
                                "number words read    :  14( 20)\n"))
        << r.out;
    short_length.length = 6;
    expect_as_worked_out(short_length.bytes(), "length 6");

    // Words after the last instruction are never read, whatever they hold.
    table_file long_length = small;
    long_length.length = 1000;
    // The extra words and the 0xff octets would fail if read; the last state ends the reading at
    // word 20, whatever the length says.
    const run_result surplus = dump(long_length.bytes() + words({1, 2}) + "\xff\xff");
    EXPECT_EQ(surplus.status, 0);
    EXPECT_EQ(surplus.err, "");
    EXPECT_TRUE(surplus.out.ends_with("\nfile length should be: 3e8(1000)\n"
                                      "number words read    :  14( 20)\n"))
        << surplus.out;
}

TEST_F(TransdumpCli, LargeFileMatchesTheFormats) {
    // Many blocks of input and output, every opcode, arguments of every size.
    table_file big;
    std::uint32_t x = 1;
    // A fixed linear congruential sequence from seed 1, so every run writes the same file.
    const auto next = [&x] { return x = x * 1103515245u + 12345u; };
    for (int t = 0; t < 40; t++) {
        big.tables.emplace_back();
        for (int j = 0; j < 1000 * (t % 4); j++)
            big.tables.back().push_back(next() >> (1 + t % 31));
    }
    for (int s = 0; s < 40; s++) {
        big.states.emplace_back();
        for (int i = 0; i < 900 * (s % 5); i++)
            big.states.back().push_back((next() >> 8) % 128 << 24 | next() >> (8 + s % 24));
    }
    // Up to 3000 entries per table and 3600 per state; first_difference keeps a failure report to
    // the line that differs.
    expect_as_worked_out(big.bytes(), "large file");
}

TEST_F(TransdumpCli, ArgumentMessages) {
    const struct {
        std::vector<std::string> argv;
        const char* err;
    } cases[] = {
        {{"transdump"}, "transdump: fatal: No file given.\n"},
        {{"transdump", "a", "b"}, "transdump: fatal: Too many arguments.\n"},
        {{"/usr/local/bin/td", "a", "b", "c"}, "td: fatal: Too many arguments.\n"},
        {{"./td", "no%such%s"}, "td: fatal: no%such%s not found.\n"},
        {{"transdump", ""}, "transdump: fatal:  not found.\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run_program(TRANSDUMP_BIN, c.argv);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // A bad file is reported with the invocation name as well.
    EXPECT_EQ(dump("", "bin/dumper").err, "dumper: fatal: Unexpected end of file.\n");
}

TEST_F(TransdumpCli, FindsTheFileThroughTheSuffixAndTheSearchPath) {
    ASSERT_EQ(mkdir(dir.file("tables").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0755), 0);
    dir.write("tables/small.ctp", small.bytes());
    run_options in_tables;
    in_tables.cwd = dir.file("tables");
    // "small" is found as small.ctp in the working directory.
    const run_result by_suffix = run_program(TRANSDUMP_BIN, {"transdump", "small"}, in_tables);
    EXPECT_EQ(by_suffix.status, 0);
    EXPECT_EQ(by_suffix.out, small_dump);

    run_options by_path;
    by_path.cwd = dir.file("elsewhere");
    // DIRSEEK_PATH lists directories separated by colons; the file is found in the second one,
    // whether or not the name has its suffix.
    by_path.env = {"DIRSEEK_PATH=" + dir.file("elsewhere") + ":" + dir.file("tables")};
    for (const char* name : {"small", "small.ctp"}) {
        const run_result r = run_program(TRANSDUMP_BIN, {"transdump", name}, by_path);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, small_dump) << name;
    }
    by_path.env = {"DIRSEEK_PATH=" + dir.file("elsewhere")};
    // With the tables directory off the path, the suffix lookup finds nothing.
    const run_result missing = run_program(TRANSDUMP_BIN, {"transdump", "small"}, by_path);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "transdump: fatal: small not found.\n");
    // A directory of the name is no table file.
    const run_result directory =
        run_program(TRANSDUMP_BIN, {"transdump", dir.file("tables")}, by_path);
    EXPECT_EQ(directory.err, "transdump: fatal: " + dir.file("tables") + " not found.\n");

    // Found but not to be opened (a socket): the library reports it, with our name.
    const std::string socket_path = dir.file("tables/sock.ctp");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    // Binding creates sock.ctp as a socket file, which the lookup finds but opening refuses with
    // ENXIO.
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const run_result unopened = run_program(TRANSDUMP_BIN, {"./td", "sock"}, in_tables);
    // The descriptor stays open until the program has run, so the socket exists during the lookup.
    close(fd);
    EXPECT_EQ(unopened.status, 1);
    EXPECT_EQ(unopened.out, "");
    // The message names the file with the suffix that was added, followed by the system's error
    // text.
    EXPECT_EQ(unopened.err, "td: fatal: sock.ctp: No such device or address.\n");
}

TEST_F(TransdumpCli, FailedReadIsReportedAsSuch) {
    // It opens, but the kernel refuses to read this process's memory at offset 0.
    const run_result r = run_program(TRANSDUMP_BIN, {"./td", "/proc/self/mem"});
    EXPECT_EQ(r.status, 1);
    // The read failure gets its own message, with the file name and the error text, and is not
    // reported as end of file.
    EXPECT_EQ(r.err, "td: fatal: Cannot read /proc/self/mem: Input/output error.\n");
}
