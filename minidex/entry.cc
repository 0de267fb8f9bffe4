// Mini-index lines: page lines, entry lines with their sort keys, and the sorted references.
#include "entry.h"

#include <algorithm>
#include <cstring>

namespace {

// s from position k on, for a k known to be at most s.size(): substr would check it again
// and bring in the C++ runtime for its exception.
std::string_view from(std::string_view s, std::size_t k)
{
    s.remove_prefix(k);
    return s;
}

// Case mapping of the POSIX locale, whatever the environment says.
char to_small(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The key of the normal form from text, which starts after the "{": each character up to
// the first "}" without backslashes, capitals made small and underscores made blanks.
// Sets end to the position of the "}", or to text.size() if there is none.
fault normal_key(std::string_view text, entry& out, std::size_t& end)
{
    std::size_t n = 0;
    for (end = 0; end < text.size() && text[end] != '}'; end++) {
        const char c = text[end];
        if (c == '\\')
            continue;
        if (n < key_size)
            out.sort_key[n] = c == '_' ? ' ' : to_small(c);
        n++;
    }
    if (n > key_size)
        return fault::key_too_long;
    out.key_length = static_cast<unsigned char>(n);
    return fault::none;
}

// The key of the custom form from text, which starts after the "$\": each character up
// to the next blank with capitals made small, nothing else changed.  Sets end to the
// position of the blank, or to text.size() if there is none.
fault custom_key(std::string_view text, entry& out, std::size_t& end)
{
    for (end = 0; end < text.size() && text[end] != ' '; end++) {
        if (end < key_size)
            out.sort_key[end] = to_small(text[end]);
    }
    if (end > key_size)
        return fault::key_too_long;
    out.key_length = static_cast<unsigned char>(end);
    return fault::none;
}

// Past the end of the line every character reads as a NUL, which no check accepts,
// while a NUL inside the line is an ordinary character.
char char_at(std::string_view line, std::size_t i)
{
    return i < line.size() ? line[i] : '\0';
}

// The alpha field runs from the third character to the first blank outside double quotes;
// the newline is an ordinary character here.  Its characters but its blanks (quoted ones)
// are copied to text on the way, as the line fits the record, and text is left after
// them.  Returns the position of the ending blank, or line.size() if there is none.
std::size_t copy_alpha_field(std::string_view line, char*& text)
{
    std::size_t alpha_end = 2;
    for (bool quoted = false; alpha_end < line.size(); alpha_end++) {
        const char c = line[alpha_end];
        if (c == ' ' && !quoted)
            break;
        if (c == '"')
            quoted = !quoted;
        if (c != ' ')
            *text++ = c;
    }
    return alpha_end;
}

// The custom form "$\name $" from markup, the position of its "$", on.  A key too long is
// reported only after the form's own faults.
fault parse_custom_markup(std::string_view line, std::size_t markup, entry& out)
{
    if (char_at(line, markup + 1) != '\\')
        return fault::missing_custom_backslash;
    std::size_t end;
    const fault f = custom_key(from(line, markup + 2), out, end);
    if (markup + 2 + end == line.size())
        return fault::missing_custom_space;
    if (char_at(line, markup + 2 + end + 1) != '$')
        return fault::missing_custom_dollarsign;
    return f;
}

// The normal form "\c{key}" from markup, the position of its backslash, on.  A key too
// long is reported only after a missing right brace.
fault parse_normal_markup(std::string_view line, std::size_t markup, entry& out)
{
    if (char_at(line, markup) != '\\')
        return fault::missing_backslash;
    if (markup + 1 == line.size())
        return fault::missing_control_code;
    if (char_at(line, markup + 2) != '{')
        return fault::missing_left_brace;
    std::size_t end;
    const fault f = normal_key(from(line, markup + 3), out, end);
    if (markup + 3 + end == line.size())
        return fault::missing_right_brace;
    return f;
}

}  // namespace

fault parse_page_line(std::string_view line, page_line& page)
{
    if (line.empty() || line[0] != '!')
        return fault::missing_page_line;
    // The rest, newline included, may have 11 characters: ten of number and the newline.
    std::string_view rest = from(line, 1);
    if (rest.size() > page_number_size + 1)
        return fault::page_number_too_long;
    if (!rest.empty() && rest.back() == '\n')
        rest.remove_suffix(1);
    // Eleven characters without a newline: the first part of a longer line.
    if (rest.size() > page_number_size)
        return fault::page_number_too_long;
    std::copy(rest.begin(), rest.end(), page.number.begin());
    page.length = static_cast<unsigned char>(rest.size());
    return fault::none;
}

fault parse_entry_line(std::string_view line, entry& out)
{
    if (line.size() < 2 || line[1] != ' ')
        return fault::missing_blank_after_plus;
    char* text = out.entry_text.data();  // the alpha field first, then the rest
    const std::size_t alpha_end = copy_alpha_field(line, text);
    if (alpha_end == line.size())
        return fault::missing_blank_after_alpha;

    const std::size_t markup = alpha_end + 1;
    const fault f = char_at(line, markup) == '$' ? parse_custom_markup(line, markup, out)
                                                 : parse_normal_markup(line, markup, out);
    if (f != fault::none)
        return f;

    // A line that filled the read buffer was longer than the program handles.
    if (line.size() >= line_size - 1)
        return fault::entry_too_long;
    // The rest is copied as it is, except the line's last character, its newline.
    const std::size_t tail = line.size() - 1 - alpha_end;
    std::memcpy(text, line.data() + alpha_end, tail);
    text[tail] = '\n';
    out.text_length = static_cast<unsigned char>(text + tail + 1 - out.entry_text.data());
    return fault::none;
}

entry_reference reference_to(const entry& e, std::size_t index)
{
    constexpr std::size_t prefix_size = 6;  // what is left above the 16 bits of the index
    const std::string_view key = e.key();
    entry_reference r = 0;
    for (std::size_t i = 0; i < prefix_size; i++)
        r = r << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return r << 16 | index;
}

void insert_reference(const std::array<entry, group_limit>& table,
                      std::array<entry_reference, group_limit>& sorted, std::size_t count)
{
    // From the end, move each reference whose key is greater one place back.  Equal
    // prefixes leave it to the whole keys; string_view compares as unsigned bytes, and a
    // key comes before its extensions.
    const std::string_view key = table[count].key();
    const entry_reference r = reference_to(table[count], count);
    const auto greater = [&](entry_reference s) {
        if ((s ^ r) >> 16 != 0)
            return s > r;
        return table[record_of(s)].key() > key;
    };
    std::size_t gap = count;
    for (; gap > 0 && greater(sorted[gap - 1]); gap--)
        sorted[gap] = sorted[gap - 1];
    sorted[gap] = r;
}
