// transdump: print a readable dump of a compiled character-translation table file.
#include "dirseek.h"
#include "lines.h"
#include "messages.h"
#include "words.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int32_t max_count = 100;   // tables or states: 100 or more is refused
std::array<std::int32_t, max_count> table_lengths;  // entries of each table
std::array<std::int32_t, max_count> state_lengths;  // instructions of each state
const char* table_path = nullptr;  // the file being dumped, as the library found it

// The bulk lines are formatted by hand here and written in large blocks: a printf per
// line makes the whole program 6.8x as slow on the 5,000,000-word benchmark.
std::array<char, 1 << 16> lines;
std::size_t lines_used = 0;

const char* invocation_name()
{
    return dsk_def.invocation_name != nullptr ? dsk_def.invocation_name : "transdump";
}

// 0, or the error number of a failed write.
int flush_lines()
{
    errno = 0;
    const std::size_t written = std::fwrite(lines.data(), 1, lines_used, stdout);
    const int error = written == lines_used ? 0 : errno != 0 ? errno : EIO;
    lines_used = 0;
    return error;
}

// Room for one more line of at most max_line_length characters.
char* line_space()
{
    if (lines.size() - lines_used < max_line_length) {
        if (const int error = flush_lines())
            exit_write_error(error);
    }
    return lines.data() + lines_used;
}

void line_done(const char* end)
{
    lines_used = static_cast<std::size_t>(end - lines.data());
}

void blank_line()
{
    char* p = line_space();
    *p++ = '\n';
    line_done(p);
}

// "<invocation name>: fatal: <text>.\n" on standard error and exit status 1.  The lines
// formatted so far go out first; should that fail, the write error follows the message.
[[noreturn]] __attribute__((format(printf, 1, 2))) void fatal(const char* format, ...)
{
    const int error = flush_lines();
    std::fprintf(stderr, "%s: fatal: ", invocation_name());
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputs(".\n", stderr);
    if (error != 0)
        exit_write_error(error);
    std::exit(1);
}

std::int32_t read_word(word_reader& reader)
{
    std::int32_t word = 0;
    switch (reader.read(word)) {
    case word_status::ok:
        break;
    case word_status::end_of_file:
        fatal("Unexpected end of file");
    case word_status::first_octet_too_large:
        fatal("First octet > 127");
    case word_status::read_error:
        fatal("Cannot read %s: %s", table_path, std::strerror(reader.error()));
    }
    return word;
}

// printf's %x takes an unsigned value; a negative one shows in two's complement.
unsigned hex(std::int32_t value)
{
    return static_cast<unsigned>(value);
}

// The header words that the rest of the dump depends on.
struct table_header {
    std::int32_t length;  // ctp_length: the file's words, header included, as it says
    std::int32_t tables;  // ctp_no_tables
    std::int32_t states;  // ctp_no_states
};

// Read and print the seven header words.
table_header dump_header(word_reader& reader)
{
    table_header header{};
    header.length = read_word(reader);
    std::printf("ctp_length     : %3x(%3d)\n", hex(header.length), header.length);
    // Below 7 this is negative, and shows as such in both fields.
    std::printf("real_ctp_length: %3x(%3d)\n", hex(header.length - 7), header.length - 7);
    const std::int32_t input = read_word(reader);
    std::printf("ctp_input      : %3x(%3d)\n", hex(input), input);
    const std::int32_t output = read_word(reader);
    std::printf("ctp_output     : %3x(%3d)\n", hex(output), output);
    header.tables = read_word(reader);
    std::printf("ctp_no_tables  : %3x(%3d)\n", hex(header.tables), header.tables);
    const std::int32_t room_tables = read_word(reader);
    std::printf("ctp_room_tables: %3x(%3d)\n", hex(room_tables), room_tables);
    header.states = read_word(reader);
    std::printf("ctp_no_states  : %3x(%3d)\n", hex(header.states), header.states);
    const std::int32_t room_states = read_word(reader);
    std::printf("ctp_room_states: %3x(%3d)\n\n", hex(room_states), room_states);
    return header;
}

// One part of the dump, the tables or the states: the length of each of count items into
// lengths, a line each, an empty line, then the words of every item, a line each.  Nothing
// at all when count is 0.
void dump_part(word_reader& reader, std::int32_t count,
               std::array<std::int32_t, max_count>& lengths,
               char* (*length_line)(char*, int, std::int32_t),
               char* (*word_line)(char*, int, std::int32_t, std::int32_t))
{
    if (count <= 0)
        return;
    for (int k = 0; k < count; k++) {
        lengths[k] = read_word(reader);
        line_done(length_line(line_space(), k, lengths[k]));
    }
    blank_line();
    for (int k = 0; k < count; k++) {
        for (std::int32_t j = 0; j < lengths[k]; j++)
            line_done(word_line(line_space(), k, j, read_word(reader)));
    }
}

// The dump of the table that reader reads, from its first word to its last instruction.
void dump_translation_table(word_reader& reader)
{
    const table_header header = dump_header(reader);
    if (header.tables >= max_count)
        fatal("Too many tables");
    if (header.states >= max_count)
        fatal("Too many states");
    dump_part(reader, header.tables, table_lengths, format_table_length, format_table_entry);
    if (header.tables > 0)
        blank_line();  // closes the tables; the states end without one
    dump_part(reader, header.states, state_lengths, format_state_length, format_instruction);
    if (const int error = flush_lines())
        exit_write_error(error);

    std::printf("\nfile length should be: %3x(%3d)\n", hex(header.length), header.length);
    // A count past 2^31 (a file of over 8 GiB) widens the fields instead of wrapping.
    const std::int64_t count = reader.words_read();
    std::printf("number words read    : %3llx(%3lld)\n", static_cast<unsigned long long>(count),
                static_cast<long long>(count));
}

}  // namespace

int main(int argc, char* argv[])
{
    // The library first: every message, the output check's too, takes its prefix from it.
    // Nothing before the check can write or end the program.
    dsk_set_program_name(argc > 0 ? argv[0] : nullptr, "transdump");
    check_output_at_exit(invocation_name());
    if (argc < 2)
        fatal("No file given");
    if (argc > 2)
        fatal("Too many arguments");
    char* path = dsk_find_file(argv[1], dsk_ctp_format, 1);
    if (path == nullptr)
        fatal("%s not found", argv[1]);
    table_path = path;
    // xfopen reports a failure itself and ends the program.  Static: the reader's block
    // buffer is large for a stack.
    static word_reader reader(xfopen(path, "rb"));
    dump_translation_table(reader);
    std::free(path);
    return 0;
}
