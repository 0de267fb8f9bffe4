// The dump's bulk lines, formatted byte for byte as printf would format them.
#include "lines.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";

inline char* put(char* p, std::string_view text)
{
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Blanks to fill a field of width that holds length characters.
inline char* pad(char* p, int width, int length)
{
    for (; length < width; length++)
        *p++ = ' ';
    return p;
}

inline int decimal_length(std::uint64_t value)
{
    int length = 1;
    for (; value >= 10; value /= 10)
        length++;
    return length;
}

// "%<width>x(%<dec_width>d)" of value, the form every number of the dump takes.
inline char* put_pair(char* p, std::int32_t value, int width, int dec_width)
{
    p = put_hex(p, static_cast<std::uint32_t>(value), width);
    *p++ = '(';
    return put_dec(p, value, dec_width);
}

// The part of a line before the entry's own numbers: "Table %2x(%2d), entry ".
inline char* put_entry_head(char* p, std::string_view kind, int index, std::int32_t entry)
{
    p = put(p, kind);
    p = put_pair(p, index, 2, 2);
    p = put(p, "), entry ");
    p = put_pair(p, entry, 3, 3);
    return put(p, "): ");
}

}  // namespace

char* put_hex(char* p, std::uint32_t value, int width)
{
    const int length = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
    p = pad(p, width, length);
    char* end = p + length;
    for (char* q = end; q != p; value >>= 4)
        *--q = hex_digits[value & 0xf];
    return end;
}

char* put_dec(char* p, std::int64_t value, int width)
{
    // The magnitude in unsigned arithmetic: negating the most negative value overflows.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0)
        magnitude = 0 - magnitude;
    const int length = decimal_length(magnitude);
    p = pad(p, width, length + (value < 0 ? 1 : 0));
    if (value < 0)
        *p++ = '-';
    char* end = p + length;
    char* q = end;
    do {
        *--q = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

char* put_opcode_name(char* p, unsigned opcode)
{
    if (opcode < opcode_names.size())
        return put(p, opcode_names[opcode]);
    char* start = p;
    p = put(p, "opcode ");
    p = put_dec(p, opcode, 0);
    return pad(p, static_cast<int>(opcode_name_width), static_cast<int>(p - start));
}

namespace {

// "Table %2x(%2d): %3x(%3d)entries\n" and its state twin, which has a blank before
// "entries".
char* format_count(char* p, const char* label, int index, std::int32_t length,
                   const char* tail)
{
    p = put(p, label);
    p = put_pair(p, index, 2, 2);
    p = put(p, "): ");
    p = put_pair(p, length, 3, 3);
    return put(p, tail);
}

}  // namespace

char* format_table_length(char* p, int table, std::int32_t length)
{
    return format_count(p, "Table ", table, length, ")entries\n");
}

char* format_table_entry(char* p, int table, std::int32_t entry, std::int32_t word)
{
    p = put_entry_head(p, "Table ", table, entry);
    p = put_pair(p, word, 2, 3);
    return put(p, ")\n");
}

char* format_state_length(char* p, int state, std::int32_t length)
{
    return format_count(p, "State ", state, length, ") entries\n");
}

char* format_instruction(char* p, int state, std::int32_t entry, std::int32_t word)
{
    const auto bits = static_cast<std::uint32_t>(word);
    const std::int32_t argument = static_cast<std::int32_t>(bits & 0xffffff);
    p = put_entry_head(p, "State ", state, entry);
    p = put_opcode_name(p, bits >> 24);
    *p++ = ' ';
    p = put_pair(p, argument, 2, 3);
    if (argument >= 32 && argument <= 126) {
        p = put(p, ",`");
        *p++ = static_cast<char>(argument);
        *p++ = '\'';
    }
    return put(p, ")\n");
}
