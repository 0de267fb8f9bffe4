// Parsing of symbolic permission modes into the bits they add and remove.
#ifndef PERMCALC_MODE_H
#define PERMCALC_MODE_H

enum class mode_error {
    none,
    missing_operator,    // a clause without "+", "-" or "=" (also an empty clause)
    unexpected_character // something other than "," or the end after a clause
};

struct mode_change {
    unsigned plus_bits = 0;   // union of the "+" clauses
    unsigned minus_bits = 0;  // union of the "-" clauses; removal wins over addition
    mode_error error = mode_error::none;
};

// Parse the whole of mode, clause by clause; stops at the first error.
mode_change parse_mode(const char* mode);

// The permission bits of a file of the given st_mode after the change.
unsigned apply_mode(const mode_change& change, unsigned file_mode);

#endif
