// Mini-index lines: page lines, entry lines with their sort keys, and the sorted references.
#include "entry.h"

#include <algorithm>
#include <cstring>

namespace {

// Case mapping of the POSIX locale, whatever the environment says.
constexpr char to_small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of the first c in line from start on, or line.size().
std::size_t find_from(std::string_view line, std::size_t start, char c)
{
    const std::size_t at = line.find(c, start);
    return at == std::string_view::npos ? line.size() : at;
}

// The key of the normal form: the text between "{" and "}" without its backslashes,
// capitals made small and underscores made blanks.
fault normal_key(std::string_view text, entry& out)
{
    if (text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '\\')) >
        key_size)
        return fault::key_too_long;
    std::size_t n = 0;
    for (const char c : text) {
        if (c == '\\')
            continue;
        out.sort_key[n++] = c == '_' ? ' ' : to_small(c);
    }
    out.key_length = static_cast<unsigned char>(n);
    return fault::none;
}

// The key of the custom form: the name with capitals made small, nothing else changed.
fault custom_key(std::string_view name, entry& out)
{
    if (name.size() > key_size)
        return fault::key_too_long;
    std::transform(name.begin(), name.end(), out.sort_key.begin(), to_small);
    out.key_length = static_cast<unsigned char>(name.size());
    return fault::none;
}

}  // namespace

fault parse_page_line(std::string_view line, page_line& page)
{
    if (line.empty() || line[0] != '!')
        return fault::missing_page_line;
    // The rest, newline included, may have 11 characters: ten of number and the newline.
    std::string_view rest = line.substr(1);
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
    // Past the end of the line every character reads as a NUL, which no check accepts,
    // while a NUL inside the line is an ordinary character.
    const auto at = [line](std::size_t i) { return i < line.size() ? line[i] : '\0'; };
    if (line.size() < 2 || line[1] != ' ')
        return fault::missing_blank_after_plus;

    // The alpha field ends at the first blank outside double quotes; the newline is an
    // ordinary character here.
    std::size_t alpha_end = 2;
    for (bool quoted = false; alpha_end < line.size(); alpha_end++) {
        const char c = line[alpha_end];
        if (c == '"')
            quoted = !quoted;
        else if (c == ' ' && !quoted)
            break;
    }
    if (alpha_end == line.size())
        return fault::missing_blank_after_alpha;

    const std::size_t markup = alpha_end + 1;
    fault f;
    if (at(markup) == '$') {
        if (at(markup + 1) != '\\')
            return fault::missing_custom_backslash;
        const std::size_t name_end = find_from(line, markup + 2, ' ');
        if (name_end == line.size())
            return fault::missing_custom_space;
        if (at(name_end + 1) != '$')
            return fault::missing_custom_dollarsign;
        f = custom_key(line.substr(markup + 2, name_end - (markup + 2)), out);
    } else {
        if (at(markup) != '\\')
            return fault::missing_backslash;
        if (markup + 1 == line.size())
            return fault::missing_control_code;
        if (at(markup + 2) != '{')
            return fault::missing_left_brace;
        const std::size_t key_start = markup + 3;
        const std::size_t key_end = find_from(line, key_start, '}');
        if (key_end == line.size())
            return fault::missing_right_brace;
        f = normal_key(line.substr(key_start, key_end - key_start), out);
    }
    if (f != fault::none)
        return f;

    // A line that filled the read buffer was longer than the program handles.
    if (line.size() >= line_size - 1)
        return fault::entry_too_long;
    // The text starts with the alpha field less its blanks, which can only be quoted ones;
    // the rest is copied as it is, the line's last character (its newline) excepted.
    char* text = out.entry_text.data();
    for (const char c : line.substr(2, alpha_end - 2))
        if (c != ' ')
            *text++ = c;
    const std::string_view tail = line.substr(alpha_end, line.size() - 1 - alpha_end);
    text = std::copy(tail.begin(), tail.end(), text);
    *text++ = '\n';
    out.text_length = static_cast<unsigned char>(text - out.entry_text.data());
    return fault::none;
}

void insert_reference(std::array<const entry*, group_limit>& sorted, std::size_t count,
                      const entry* e)
{
    // Behind the last key that is not greater: equal keys stay in input order.  The
    // search finds the place in a few comparisons; one move opens the gap.
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count);
    const auto gap = std::upper_bound(sorted.begin(), end, e, [](const entry* a, const entry* b) {
        return a->key() < b->key();
    });
    std::move_backward(gap, end, end + 1);
    *gap = e;
}
