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

// Always four bytes are stored, the form is as long as its length says: one fixed store
// instead of a copy of one to four bytes is 1.3x the whole program's time for ideoentsj and
// ideoentb5 on the 512 MiB benchmarks.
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

bool is_hex_digit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool is_class_char(unsigned char c)
{
    return (c >= '0' && c <= '7') || c == 'X' || c == 'Y';
}

unsigned char upper(unsigned char c)
{
    return c >= 'a' && c <= 'f' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The entity form of the whole reference at p, as read.
unsigned char* write_entity(const unsigned char* p, unsigned char* out)
{
    const unsigned char head[] = {del, '7', '2', del};
    std::memcpy(out, head, sizeof head);
    out += sizeof head;
    const unsigned char* digits;
    if (p[1] == 'U') {
        std::memcpy(out, "UTF8", 4);
        out += 4;
        digits = p + 3;
    } else if (p[2] == '0') {
        std::memcpy(out, "Bg5", 3);
        out += 3;
        digits = p + 4;
    } else {
        std::memcpy(out, p[2] <= '7' ? "CNS" : "IPF", 3);
        out[3] = p[2];  // the class digit or letter
        out += 4;
        digits = p + 4;
    }
    const unsigned char tail[] = {del, del, '"', '0', upper(digits[0]), upper(digits[1]),
                                  del, '"', '0', upper(digits[2]), upper(digits[3]), del};
    std::memcpy(out, tail, sizeof tail);
    return out + sizeof tail;
}

// The block path.  Sixteen bytes at a time through the compiler's generic vectors, which
// become SIMD instructions where the machine has them and plain word operations elsewhere.
// With the state machine alone the whole program takes 4.9x as long for ideoent, 2.5x for
// ideoentsj and 2.6x for ideoentb5 on the 512 MiB benchmarks.
using bytes16 = unsigned char __attribute__((vector_size(16)));
using words2 = std::uint64_t __attribute__((vector_size(16)));

// Vectors pass only by reference here: by value, their calling convention differs between
// x86 machines with and without SSE, and the compiler warns of it (they are inlined anyway).

// Sets to 0xFF the bytes of marks whose byte in v is at least lo and at most hi.
void mark_range(bytes16& marks, const bytes16& v, unsigned char lo, unsigned char hi)
{
    const unsigned char span = static_cast<unsigned char>(hi - lo);
    marks |= (bytes16)((bytes16)(v - lo) <= span);
}

// Sets marks to 0xFF in exactly the bytes of v that start a form the block path does not
// copy: lead bytes, and an "&" before "C" or "U" (next holds the bytes after those of v).
// Any other "&" fails at the next byte and comes out unchanged, like an ordinary byte:
// copying it with the block instead of stopping there is 1.25x the whole of ideoent on its
// 512 MiB benchmark.
void mark_form_starts(bytes16& marks, const bytes16& v, const bytes16& next, lead_set set)
{
    const unsigned char ampersand = '&', c = 'C', u = 'U';
    marks = (bytes16)(v == ampersand) & ((bytes16)(next == c) | (bytes16)(next == u));
    if (set == lead_set::shift_jis) {
        mark_range(marks, v, 0x81, 0x9F);
        mark_range(marks, v, 0xE0, 0xEF);
    }
    if (set == lead_set::big5)
        mark_range(marks, v, 0xA1, 0xFE);
}

// The index of the first byte in memory order that marks has a bit in.
std::size_t first_marked(std::uint64_t marks)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
}

struct position {
    const unsigned char* in;
    unsigned char* out;
};

// Convert from in, between forms, while seventeen bytes are in sight: ordinary bytes are
// copied sixteen at a time (all sixteen are stored, only those before a form start count)
// and double-byte characters a run at a time.  Returns where it stopped: near end, or at
// a reference, which the state machine takes (references are too rare for taking them
// here to gain 1.2x).
position convert_blocks(const unsigned char* in, const unsigned char* end, unsigned char* o,
                        lead_set set, const lead_table& is_lead)
{
    while (end - in >= 17) {
        bytes16 v, next, starts;
        std::memcpy(&v, in, 16);
        std::memcpy(&next, in + 1, 16);
        std::memcpy(o, &v, 16);
        mark_form_starts(starts, v, next, set);
        const words2 m = (words2)starts;
        if ((m[0] | m[1]) == 0) {
            in += 16;
            o += 16;
            continue;
        }
        const std::size_t k = m[0] != 0 ? first_marked(m[0]) : 8 + first_marked(m[1]);
        in += k;
        o += k;
        if (*in == '&')
            break;
        // Double-byte characters come in runs: taking a whole run before scanning on is
        // 1.28x the whole of ideoentsj and 1.24x the whole of ideoentb5 on the 512 MiB
        // benchmarks.  The first trail byte is in sight.
        do {
            o = write_trail(in[1], write_lead(in[0], o));
            in += 2;
        } while (end - in >= 2 && is_lead[*in]);
    }
    return {in, o};
}

}  // namespace

converter::converter(lead_set leads)
    : set(leads), lead(lead_tables[static_cast<std::size_t>(leads)])
{
}

// The block path where it can, the byte-at-a-time state machine for the rest: forms left
// open by a block, references, and the last bytes of a block.
unsigned char* converter::convert(const unsigned char* in, std::size_t n, unsigned char* out)
{
    const unsigned char* const end = in + n;
    for (;;) {
        while (now != state::between) {
            if (in == end)
                return out;
            out = step(*in++, out);
        }
        const position at = convert_blocks(in, end, out, set, lead);
        in = at.in;
        out = at.out;
        if (in == end)
            return out;
        out = start(*in++, out);
    }
}

unsigned char* converter::step(unsigned char c, unsigned char* out)
{
    if (now == state::after_lead) {
        now = state::between;
        return write_trail(c, out);
    }
    return entity_step(c, out);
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
        fits = c == 'C' || c == 'U';
        next = c == 'C' ? expect::class_char : expect::dash;
        break;
    case expect::class_char:
        fits = is_class_char(c);
        next = expect::dash;
        break;
    case expect::dash:
        fits = c == '-';
        next = expect::digit;
        break;
    case expect::digit:
        fits = is_hex_digit(c);
        if (pending_count == (pending[1] == 'U' ? 6 : 7))
            next = expect::semicolon;
        break;
    case expect::semicolon:
        if (c == ';') {
            now = state::between;
            return write_entity(pending.data(), out);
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
