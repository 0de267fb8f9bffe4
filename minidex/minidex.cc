// minidex: sort the entries of page-wise mini-indexes, group by group, from standard input.
#include "entry.h"
#include "messages.h"
#include "piece_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

struct input_line {
    std::string_view text;       // valid until the next read
    bool newline_added = false;  // the input ended without one; it is not part of the input
};

// All storage is static and sized for one group; nothing is allocated.
piece_reader input;
std::array<char, line_size> last_line;             // a last line and the newline it lacked
page_line page;                                    // the current group's page line
std::array<entry, group_limit> entry_table;        // the group's entries in input order
entry spare_entry;                                 // a 301st line, parsed to report its faults
std::array<entry_reference, group_limit> sorted_entries;  // the entries in key order
std::size_t group_size = 0;                        // entries read for the current group

// The message, then the line exactly as it came in, and the fault's own status.
[[noreturn]] void fail(fault f, const input_line& line)
{
    const fault_report report = report_of(f);
    // The groups before it go out first, so that both streams in one log keep their order.
    std::fflush(stdout);
    std::fprintf(stderr, "%s!\n", report.message);
    std::fwrite(line.text.data(), 1, line.text.size() - (line.newline_added ? 1 : 0), stderr);
    std::exit(report.status);
}

// The next line, or false at the end of the input.  A read error ends the program:
// taking it for the end of the input would pass a truncated index off as complete.
bool read_line(input_line& line)
{
    std::string_view piece;
    if (!input.next(piece)) {
        if (input.error() != 0)
            exit_with_message("minidex: read error: %s\n", std::strerror(input.error()));
        return false;
    }
    // Only the last line can be short of both a newline and a full read: it gets its
    // newline here, so that it parses like every other line.
    if (piece.back() != '\n' && piece.size() < piece_reader::most) {
        std::copy(piece.begin(), piece.end(), last_line.begin());
        last_line[piece.size()] = '\n';
        line = {{last_line.data(), piece.size() + 1}, true};
        return true;
    }
    line = {piece, false};
    return true;
}

// The group's texts in key order, then its page marker.
void write_group()
{
    for (std::size_t i = 0; i < group_size; i++) {
        const std::string_view text = entry_table[record_of(sorted_entries[i])].text();
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    // The page number may hold a NUL, which a "%s" would stop at.
    const std::string_view number = page.page_number();
    std::fputs("\\donewithpage", stdout);
    std::fwrite(number.data(), 1, number.size(), stdout);
    std::putchar('\n');
}

}  // namespace

int main()
{
    check_output_at_exit("minidex");
    input.start(STDIN_FILENO);
    input_line line;
    if (!read_line(line))
        return 0;
    for (;;) {
        if (const fault f = parse_page_line(line.text, page); f != fault::none)
            fail(f, line);
        group_size = 0;
        bool more;
        while ((more = read_line(line)) && line.text[0] == '+') {
            entry& slot = group_size < group_limit ? entry_table[group_size] : spare_entry;
            if (const fault f = parse_entry_line(line.text, slot); f != fault::none)
                fail(f, line);
            if (group_size == group_limit)
                fail(fault::too_many_lines, line);
            insert_reference(entry_table, sorted_entries, group_size);
            group_size++;
        }
        write_group();
        if (!more)
            return 0;
    }
}
