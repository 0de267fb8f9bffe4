// The collation order of keys and their comparison.
#ifndef IXMERGE_COLLATION_H
#define IXMERGE_COLLATION_H

#include "pools.h"

#include <array>
#include <cstddef>
#include <string_view>

// Right brace first (a key text ends with it, so a text orders before its
// continuations), blank, control characters, punctuation, letters, digits.
constexpr std::string_view collate_order =
    "} \x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"
    "!\"#$%&'()*+,-./:;<=>?@[\\]^`{|~_abcdefghijklmnopqrstuvwxyz0123456789";
static_assert(collate_order.size() == 100);

// Position in collate_order counting from 1; byte 128 right after the order string;
// capitals as their small letters; every other byte 0.
constexpr std::array<unsigned char, 256> make_collate()
{
    std::array<unsigned char, 256> table{};
    for (std::size_t k = 0; k < collate_order.size(); k++)
        table[static_cast<unsigned char>(collate_order[k])] = static_cast<unsigned char>(k + 1);
    table[128] = static_cast<unsigned char>(collate_order.size() + 1);
    for (char c = 'A'; c <= 'Z'; c++)
        table[static_cast<unsigned char>(c)] = table[static_cast<unsigned char>(c - 'A' + 'a')];
    return table;
}

inline constexpr auto collate = make_collate();  // collation value of each byte
static_assert(collate['}'] == 1 && collate[' '] == 2 && collate['a'] == 65 &&
              collate['Z'] == 90 && collate['9'] == 100 && collate[128] == 101 &&
              collate[0x7f] == 0 && collate[0xff] == 0);

// Two kind characters and "{" stand before the key text.
constexpr std::size_t kind_size = 3;

// Negative when a orders first, zero when equal, positive when b orders first:
// key texts by collation value, then by byte, then the kind characters.
int compare_entries(const node* a, const node* b);

#endif
