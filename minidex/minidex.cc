// minidex: sort the entries of page-wise mini-indexes, group by group, from standard input.
#include "entry.h"
#include "line_reader.h"
#include "messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// All storage is static and sized for one group; nothing is allocated.
line_reader input(STDIN_FILENO);
page_line page;                                    // the current group's page line
std::array<entry, group_limit> entry_table;        // the group's entries in input order
entry spare_entry;                                 // a 301st line, parsed to report its faults
std::array<const entry*, group_limit> sorted_entries;
std::size_t group_size = 0;                        // entries read for the current group
std::array<char, 1 << 16> output_buffer;           // standard output's, when not a terminal

// The message, then the line exactly as it came in, and the fault's own status.
[[noreturn]] void fail(fault f, const input_line& line)
{
    const fault_report report = report_of(f);
    std::fprintf(stderr, "%s!\n", report.message);
    std::fwrite(line.text.data(), 1, line.text.size() - (line.newline_added ? 1 : 0), stderr);
    std::exit(report.status);
}

// The next line, or false at the end of the input.  A read error ends the program:
// taking it for the end of the input would pass a truncated index off as complete.
bool read_line(input_line& line)
{
    if (input.next(line))
        return true;
    if (input.error() != 0)
        exit_with_message("minidex: read error: %s\n", std::strerror(input.error()));
    return false;
}

void write_group()
{
    for (std::size_t i = 0; i < group_size; i++) {
        const std::string_view text = sorted_entries[i]->text();
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    const std::string_view number = page.page_number();
    std::fputs("\\donewithpage", stdout);
    std::fwrite(number.data(), 1, number.size(), stdout);
    std::putc('\n', stdout);
}

}  // namespace

int main()
{
    check_output_at_exit("minidex");
    if (isatty(STDOUT_FILENO) == 0)
        std::setvbuf(stdout, output_buffer.data(), _IOFBF, output_buffer.size());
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
            insert_reference(sorted_entries, group_size, &slot);
            group_size++;
        }
        write_group();
        if (!more)
            return 0;
    }
}
