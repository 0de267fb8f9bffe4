// The dump's bulk lines, formatted byte for byte as printf would format them.
#ifndef TRANSDUMP_LINES_H
#define TRANSDUMP_LINES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// No line formatted here is longer; a caller leaves this much room before each one.
constexpr std::size_t max_line_length = 128;

// Every name field is this wide, so that the argument columns line up.
constexpr std::size_t opcode_name_width = 19;

// Names of the instruction opcodes, indexed by opcode, each filled out with blanks.
constexpr std::array<std::string_view, 37> opcode_names = {
    "                   ", "XLT_RIGHT_OUTPUT   ", "XLT_RIGHT_NUM      ",
    "XLT_RIGHT_CHAR     ", "XLT_RIGHT_LCHAR    ", "XLT_RIGHT_SOME     ",
    "XLT_PBACK_OUTPUT   ", "XLT_PBACK_NUM      ", "XLT_PBACK_CHAR     ",
    "XLT_PBACK_LCHAR    ", "XLT_PBACK_SOME     ", "XLT_ADD            ",
    "XLT_SUB            ", "XLT_MULT           ", "XLT_DIV            ",
    "XLT_MOD            ", "XLT_LOOKUP         ", "XLT_PUSH_NUM       ",
    "XLT_PUSH_CHAR      ", "XLT_PUSH_LCHAR     ", "XLT_STATE_CHANGE   ",
    "XLT_STATE_PUSH     ", "XLT_STATE_POP      ", "XLT_LEFT_START     ",
    "XLT_LEFT_RETURN    ", "XLT_LEFT_BACKUP    ", "XLT_GOTO           ",
    "XLT_GOTO_NE        ", "XLT_GOTO_EQ        ", "XLT_GOTO_LT        ",
    "XLT_GOTO_LE        ", "XLT_GOTO_GT        ", "XLT_GOTO_GE        ",
    "XLT_GOTO_NO_ADVANCE", "XLT_GOTO_BEG       ", "XLT_GOTO_END       ",
    "XLT_STOP           ",
};

constexpr bool all_names_fill_the_field()
{
    for (std::string_view name : opcode_names) {
        if (name.size() != opcode_name_width)
            return false;
    }
    return true;
}
static_assert(all_names_fill_the_field());

// "%<width>x" of value.
char* put_hex(char* p, std::uint32_t value, int width);

// "%<width>d" of value (a long long value for "%<width>lld").
char* put_dec(char* p, std::int64_t value, int width);

// The name field of an opcode: its name, or for an opcode without one (37 and up)
// "opcode N"; either way exactly opcode_name_width characters.
char* put_opcode_name(char* p, unsigned opcode);

// "Table %2x(%2d): %3x(%3d)entries\n"
char* format_table_length(char* p, int table, std::int32_t length);

// "Table %2x(%2d), entry %3x(%3d): %2x(%3d)\n"
char* format_table_entry(char* p, int table, std::int32_t entry, std::int32_t word);

// "State %2x(%2d): %3x(%3d) entries\n"
char* format_state_length(char* p, int state, std::int32_t length);

// "State %2x(%2d), entry %3x(%3d): %s %2x(%3d,`%c')\n" for a printable argument (32 to
// 126), else "State %2x(%2d), entry %3x(%3d): %s %2x(%3d)\n"; opcode and argument are
// the top octet and the low 24 bits of word.
char* format_instruction(char* p, int state, std::int32_t entry, std::int32_t word);

#endif
