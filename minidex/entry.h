// Mini-index lines: page lines, entry lines with their sort keys, and the sorted references.
#ifndef MINIDEX_ENTRY_H
#define MINIDEX_ENTRY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t line_size = 100;         // a read takes at most 99 characters
constexpr std::size_t page_number_size = 10;   // characters of a page number
constexpr std::size_t key_size = 29;           // characters of a sort key
constexpr std::size_t group_limit = 300;       // entries in one group

// Every way a line can be wrong, in the order of the program's exit statuses.
enum class fault : unsigned char {
    none,
    missing_page_line,
    page_number_too_long,
    missing_blank_after_plus,
    missing_blank_after_alpha,
    missing_backslash,
    missing_control_code,
    missing_left_brace,
    missing_right_brace,
    key_too_long,
    entry_too_long,
    too_many_lines,
    missing_custom_backslash,
    missing_custom_space,
    missing_custom_dollarsign,
};

struct fault_report {
    const char* message;  // printed as "%s!\n" before the offending line
    int status;           // exit status
};

// The message and exit status of a fault; the statuses are those of exit(-1) to exit(-13),
// with -11 shared by "too many lines in group" and "missing custom backlash".
constexpr fault_report report_of(fault f)
{
    constexpr std::array<fault_report, 15> reports = {{
        {"", 0},
        {"missing '!'", 255},
        {"page number too long", 254},
        {"missing blank after +", 253},
        {"missing blank after alpha", 252},
        {"missing backslash", 251},
        {"missing control code", 250},
        {"missing left brace", 249},
        {"missing right brace", 248},
        {"key too long", 247},
        {"entry too long", 246},
        {"too many lines in group", 245},
        {"missing custom backlash", 245},
        {"missing custom space", 244},
        {"missing custom dollarsign", 243},
    }};
    return reports[static_cast<std::size_t>(f)];
}

struct page_line {
    std::array<char, page_number_size> number;
    unsigned char length = 0;

    std::string_view page_number() const { return {number.data(), length}; }
};

struct entry {
    std::array<char, key_size> sort_key;  // the key's characters, key_length of them
    unsigned char key_length = 0;
    // What is written out, its newline included: at most 95 characters and the newline,
    // since a line of 99 characters is too long.
    std::array<char, line_size> entry_text;
    unsigned char text_length = 0;

    std::string_view key() const { return {sort_key.data(), key_length}; }
    std::string_view text() const { return {entry_text.data(), text_length}; }
};

// A line as the reader gives it: at most 99 characters, ending in its newline unless it
// is the first part of a longer line.  line must begin with "!"; anything else is
// fault::missing_page_line.
fault parse_page_line(std::string_view line, page_line& page);

// line begins with "+".  On fault::none, out holds the key and the text.  The checks run
// in a fixed order, so a line with several faults reports the first.
fault parse_entry_line(std::string_view line, entry& out);

// A reference to a record of the group's table: its index in the low 16 bits, the first
// six bytes of its key above them (NULs past its end), so that most comparisons of the
// insertion are one of two numbers side by side, not of two records: 2.7x the plain index
// over the whole 2,000,000-line benchmark.
using entry_reference = std::uint64_t;
static_assert(group_limit <= 0x10000);

entry_reference reference_to(const entry& e, std::size_t index);
inline std::size_t record_of(entry_reference r) { return r & 0xffff; }

// Put a reference to table[count], the newest entry, into sorted[0..count) behind every
// entry whose key is not greater than its own, so that equal keys keep their input order.
// count < group_limit.
void insert_reference(const std::array<entry, group_limit>& table,
                      std::array<entry_reference, group_limit>& sorted, std::size_t count);

#endif
