// Parsing of symbolic permission modes into the bits they add and remove.
#include "mode.h"

namespace {

// The twelve permission and special bits. Masking st_mode with it drops the file type bits
// (0104755 gives 04755), and it is the who mask when a clause names no class.
constexpr unsigned all_bits = 07777;

// Each who letter brings the special bit of its class.
constexpr unsigned who_bits(char c)
{
    switch (c) {
    // Each class gets its own rwx bits plus one special bit: u gets 04000, g gets 02000 and o gets
    // 01000. So "g+s" keeps only 02000 of 06000, and "u+t" keeps nothing.
    case 'u': return 04700;
    case 'g': return 02070;
    case 'o': return 01007;
    case 'a': return 07777;
    default: return 0;
    }
}

constexpr unsigned permission_bits(char c)
{
    switch (c) {
    case 'r': return 0444;
    case 'w': return 0222;
    case 'x': return 0111;
    case 's': return 06000;
    case 't': return 01000;
    // Any other character, including '\0', 'X' or a who letter, gives 0. This ends the letter loop
    // in parse_mode.
    default: return 0;
    }
}

}  // namespace

mode_change parse_mode(const char* mode)
{
    mode_change change;
    const char* p = mode;
    for (;;) {
        unsigned who_mask = 0;
        for (; who_bits(*p) != 0; p++)
            who_mask |= who_bits(*p);
        // With no who letter, "+s" gives all of 06000 and "+t" gives 01000.
        if (who_mask == 0)
            who_mask = all_bits;
        const char op = *p;
        // An empty clause, or an unknown letter such as 'U', lands here as the operator.
        if (op != '+' && op != '-' && op != '=') {
            change.error = mode_error::missing_operator;
            return change;
        }
        unsigned clause_bits = 0;
        for (p++; permission_bits(*p) != 0; p++)
            clause_bits |= permission_bits(*p) & who_mask;
        // The bits of an "=" clause go into neither set, so "=" leaves the mode as it was.
        if (op == '+')
            change.plus_bits |= clause_bits;
        else if (op == '-')
            change.minus_bits |= clause_bits;
        if (*p == '\0')
            return change;
        if (*p != ',') {
            change.error = mode_error::unexpected_character;
            return change;
        }
        p++;
    }
}

unsigned apply_mode(const mode_change& change, unsigned file_mode)
{
    // Removal is applied after addition, so clause order does not matter. For "u-x,u+x" on 0744:
    // (0744 | 0100) & ~0100 = 0644.
    return ((file_mode & all_bits) | change.plus_bits) & ~change.minus_bits;
}
