// Collation order, sorting with merging of equal entries, and the merged index.
#ifndef IXMERGE_COLLATE_H
#define IXMERGE_COLLATE_H

#include "entries.h"

#include <array>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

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

inline constexpr auto collate = make_collate();
static_assert(collate['}'] == 1 && collate[' '] == 2 && collate['a'] == 65 &&
              collate['Z'] == 90 && collate['9'] == 100 && collate[128] == 101 &&
              collate[0x7f] == 0 && collate[0xff] == 0);

// Closes runs while merging; orders after every entry and equal to itself only.
extern node end_mark;

// Negative when a orders first, zero when equal, positive when b orders first:
// key texts by collation value, then by byte, then the kind characters.
int compare_keys(const node* a, const node* b);

// Sort the ring that starts at head in place, merging equal entries so that the
// first in the list keeps its place and gets the others' references behind its own.
void sort_entries(node& head);

// A sorted run of entries ending at end_mark, and how many merges made it; first is
// null for no entries.
struct run {
    node* first = nullptr;
    node* last = nullptr;
    unsigned level = 0;
};

// sort_entries for a list that is handed over in parts while it is being read: a
// second thread sorts each part as it comes, so that most of the sorting is done when
// the reading is.  The result is the same as from sort_entries on the whole list.
class entry_sorter {
public:
    entry_sorter() = default;
    ~entry_sorter();
    entry_sorter(const entry_sorter&) = delete;
    entry_sorter& operator=(const entry_sorter&) = delete;

    // The next stretch of the list, first to last, which nothing else touches from now
    // on; last->next is overwritten.
    void take(node* first, node* last);

    // Sort the ring at head, the rest of the list after the parts taken, merge the
    // parts in before it and link the whole behind head.
    void finish(node& head);

private:
    struct part {
        node* first;
        node* last;
    };

    void work();
    void no_more_parts();
    void stop_work();  // and wait for the worker to end

    std::mutex lock_;
    std::condition_variable parts_waiting_;
    std::vector<part> parts_;     // guarded by lock_ while the worker runs
    std::size_t next_part_ = 0;   // the parts not yet sorted or being sorted: from
    std::size_t end_part_ = 0;    // next_part_ up to end_part_
    bool finishing_ = false;      // no more parts for the worker
    bool no_worker_ = false;      // a second thread is useless or cannot be had
    std::thread worker_;
    run worked_;                  // the worker's parts, merged
};

// Write the sorted ring as the merged index.
void write_index(std::FILE* out, node& head);

#endif
