// The encoding-entity conversion as a block filter.
#include "convert.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::array<lead_table, 3> lead_tables = {
    make_lead_table(lead_set::none),
    make_lead_table(lead_set::shift_jis),
    make_lead_table(lead_set::big5),
};

// A trail byte's part of the double-byte form: its decimal value and DEL.
struct trail_form {
    std::array<unsigned char, 4> bytes;
    std::size_t length;
};

constexpr std::array<trail_form, 256> make_trail_forms()
{
    std::array<trail_form, 256> forms{};
    for (int c = 0; c < 256; c++) {
        trail_form& f = forms[c];
        if (c >= 100)
            f.bytes[f.length++] = static_cast<unsigned char>('0' + c / 100);
        if (c >= 10)
            f.bytes[f.length++] = static_cast<unsigned char>('0' + c / 10 % 10);
        f.bytes[f.length++] = static_cast<unsigned char>('0' + c % 10);
        f.bytes[f.length++] = del;
    }
    return forms;
}

constexpr auto trail_forms = make_trail_forms();
static_assert(trail_forms[160].length == 4 && trail_forms[160].bytes[2] == '0');
static_assert(trail_forms[0].length == 2 && trail_forms[0].bytes[0] == '0');

// Always four bytes are stored; the form is as long as its length says.
unsigned char* write_trail(unsigned char t, unsigned char* out)
{
    std::memcpy(out, trail_forms[t].bytes.data(), 4);
    return out + trail_forms[t].length;
}

unsigned char* write_lead(unsigned char c, unsigned char* out)
{
    out[0] = del;
    out[1] = c;
    out[2] = del;
    return out + 3;
}

constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t high_bits = 0x8080808080808080;
constexpr std::uint64_t ampersands = 0x2626262626262626;

// 0x80 in exactly the bytes of x that are "&".  The sum cannot carry from one byte
// into the next, so no byte is marked by its neighbour.
std::uint64_t ampersand_marks(std::uint64_t x)
{
    const std::uint64_t v = x ^ ampersands;
    return ~(((v & low_bits) + low_bits) | v | low_bits);
}

// The index of the first byte in memory order that marks has a bit in.
std::size_t first_marked(std::uint64_t marks)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
}

bool is_hex_digit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

converter::converter(lead_set set)
    : lead(lead_tables[static_cast<std::size_t>(set)]), has_lead(set != lead_set::none)
{
}

unsigned char* converter::convert(const unsigned char* in, std::size_t n, unsigned char* out)
{
    const unsigned char* const end = in + n;
    while (in != end) {
        if (now == state::after_lead) {
            out = write_trail(*in++, out);
            now = state::between;
            continue;
        }
        if (now == state::in_entity) {
            out = entity_step(*in++, out);
            continue;
        }
        // Copy ordinary bytes eight at a time up to the first that may start a form:
        // an "&", or with lead bytes any byte from 0x80 up.
        while (end - in >= 8) {
            std::uint64_t x;
            std::memcpy(&x, in, 8);
            const std::uint64_t marks = ampersand_marks(x) | (has_lead ? x & high_bits : 0);
            std::memcpy(out, &x, 8);
            if (marks != 0) {
                const std::size_t k = first_marked(marks);
                in += k;
                out += k;
                break;
            }
            in += 8;
            out += 8;
        }
        if (in == end)
            break;
        const unsigned char c = *in;
        if (lead[c] && end - in >= 2) {
            out = write_trail(in[1], write_lead(c, out));
            in += 2;
            continue;
        }
        out = start(c, out);
        in++;
    }
    return out;
}

unsigned char* converter::finish(unsigned char* out)
{
    if (now == state::in_entity) {
        std::memcpy(out, pending.data(), pending_count);
        out += pending_count;
    }
    now = state::between;
    return out;
}

// A byte met between forms, read afresh or given back by a failed reference.
unsigned char* converter::start(unsigned char c, unsigned char* out)
{
    if (lead[c]) {
        now = state::after_lead;
        return write_lead(c, out);
    }
    if (c == '&') {
        now = state::in_entity;
        next = expect::kind;
        pending[0] = c;
        pending_count = 1;
        name_length = 0;
        digit_count = 0;
        return out;
    }
    *out = c;
    return out + 1;
}

unsigned char* converter::entity_step(unsigned char c, unsigned char* out)
{
    bool fits = false;
    switch (next) {
    case expect::kind:
        if (c == 'C') {
            fits = true;
            next = expect::class_char;
        } else if (c == 'U') {
            fits = true;
            name = {'U', 'T', 'F', '8'};
            name_length = 4;
            next = expect::dash;
        }
        break;
    case expect::class_char:
        if (c == '0') {
            fits = true;
            name = {'B', 'g', '5'};
            name_length = 3;
        } else if (c >= '1' && c <= '7') {
            fits = true;
            name = {'C', 'N', 'S', c};
            name_length = 4;
        } else if (c == 'X' || c == 'Y') {
            fits = true;
            name = {'I', 'P', 'F', c};
            name_length = 4;
        }
        next = expect::dash;
        break;
    case expect::dash:
        fits = c == '-';
        next = expect::digit;
        break;
    case expect::digit:
        if (is_hex_digit(c)) {
            fits = true;
            digits[digit_count++] = c >= 'a' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
            if (digit_count == digits.size())
                next = expect::semicolon;
        }
        break;
    case expect::semicolon:
        if (c == ';') {
            now = state::between;
            return write_entity(out);
        }
        break;
    }
    if (fits) {
        pending[pending_count++] = c;
        return out;
    }
    // Not a reference after all: what was held back goes out as it came in, and the
    // byte that did not fit is looked at afresh.
    std::memcpy(out, pending.data(), pending_count);
    out += pending_count;
    now = state::between;
    return start(c, out);
}

unsigned char* converter::write_entity(unsigned char* out) const
{
    const unsigned char head[] = {del, '7', '2', del};
    std::memcpy(out, head, sizeof head);
    out += sizeof head;
    std::memcpy(out, name.data(), name_length);
    out += name_length;
    const unsigned char tail[] = {del, del, '"', '0', digits[0], digits[1],
                                  del, '"', '0', digits[2], digits[3], del};
    std::memcpy(out, tail, sizeof tail);
    return out + sizeof tail;
}
