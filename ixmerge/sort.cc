// The sort of the entry list: a natural merge sort that merges equal entries as it
// meets them, so that each key keeps the references of all its occurrences in order.
#include "sort.h"

#include "collation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// A sorted run of entries ending at end_mark, and how many merges made it.
struct run {
    node* first = nullptr;
    node* last = nullptr;
    unsigned level = 0;
};

// The end of the run that starts at s, merging equal neighbours into the earlier one,
// and the number of entries left in it.  A run ends at the head at the latest, since
// the head orders before every entry.
node* end_of_run(node* s, const node* head, std::size_t& length)
{
    length = 1;
    for (;;) {
        node* n = s->next;
        if (n == head)
            return s;
        const int order = compare_entries(s, n);
        if (order > 0)
            return s;
        if (order == 0) {
            merge_refs(s, n);
            s->next = n->next;
        } else {
            s = n;
            length++;
        }
    }
}

// Merge two runs, the earlier first; equal entries are merged into the earlier one.
run merge_runs(const run& earlier, const run& later)
{
    const unsigned level = std::max(earlier.level, later.level) + 1;
    node start{};
    node* tail = &start;
    node* x = earlier.first;
    node* y = later.first;
    for (;;) {
        int order;
        if (x == &end_mark) {
            if (y == &end_mark)
                break;  // both runs used up
            order = 1;
        } else if (y == &end_mark) {
            order = -1;
        } else {
            order = compare_entries(x, y);
            if (order == 0) {
                merge_refs(x, y);
                y = y->next;
                continue;
            }
        }
        const bool later_first = order > 0;
        node* const taken = later_first ? y : x;
        node* const after = taken->next;
        tail->next = taken;
        tail = taken;
        x = later_first ? x : after;
        y = later_first ? after : y;
    }
    tail->next = &end_mark;
    return {start.next, tail, level};
}

// Shuffled input comes in natural runs of two or three entries, and merging them
// pairwise costs a pass over them for every doubling, each step a cache miss.  Where a
// run is short, block_entries entries are sorted at a time in an array instead, first
// on the collation values of their first eight characters, which rarely tie: the sort
// takes 1.25x as long without it on the benchmark.
constexpr std::size_t block_entries = 4096;

struct block_item {
    std::uint64_t prefix;    // see collation_prefix
    node* entry;
    std::uint32_t position;  // in the list: equal keys keep their order
};

// Static: 96 KiB is too much for a stack that may not be able to grow.
std::array<block_item, block_entries> block;

// The collation values of the first eight characters of the key text, the first one
// highest, 0 from the end of the text on.  Keys whose prefixes differ order as these do.
std::uint64_t collation_prefix(const node* n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(n->key) + kind_size;
    std::uint64_t prefix = 0;
    int i = 0;
    for (; i < 8 && p[i] != '\0'; i++)
        prefix = prefix << 8 | collate[p[i]];
    return i == 0 ? 0 : prefix << (8 * (8 - i));
}

// Sort up to block_entries entries from first on into a run, merging equal ones into the
// earliest as the merge does; after is set to the entry that follows them.
run sort_block(node* first, const node* head, node*& after)
{
    std::size_t count = 0;
    node* n = first;
    for (; count < block_entries && n != head; count++, n = n->next)
        block[count] = {collation_prefix(n), n, static_cast<std::uint32_t>(count)};
    after = n;
    std::sort(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count),
              [](const block_item& a, const block_item& b) {
                  if (a.prefix != b.prefix)
                      return a.prefix < b.prefix;
                  const int order = compare_entries(a.entry, b.entry);
                  return order != 0 ? order < 0 : a.position < b.position;
              });
    node* const start = block[0].entry;
    node* last = start;
    for (std::size_t i = 1; i < count; i++) {
        node* const e = block[i].entry;
        if (block[i].prefix == block[i - 1].prefix && compare_entries(last, e) == 0) {
            merge_refs(last, e);  // the earlier one keeps its place
            continue;
        }
        last->next = e;
        last = e;
    }
    last->next = &end_mark;
    return {start, last, 0};
}

// Runs waiting to be merged, in list order.  Two runs are merged as soon as they are of
// the same level rather than pass by pass over the whole list: the same pairwise
// merges, made while the runs are still in the cache, sort the benchmark 2.0x as fast.
// Levels fall from the bottom up, as the digits of a binary counter, so 64 places are
// enough.
std::array<run, 64> pending;
std::size_t pending_count = 0;

void push_run(run r)
{
    while (pending_count > 0 && pending[pending_count - 1].level == r.level)
        r = merge_runs(pending[--pending_count], r);
    pending[pending_count++] = r;
}

}  // namespace

void sort_entries(node& head)
{
    if (head.next == &head)
        return;
    // Natural runs of block_entries or more as they are, shorter ones sorted in blocks;
    // runs merged as they come.  Input already in order is one run, found in one scan.
    pending_count = 0;
    node* p = head.next;
    while (p != &head) {
        std::size_t length = 0;
        node* const last = end_of_run(p, &head, length);
        if (length < block_entries) {
            push_run(sort_block(p, &head, p));
            continue;
        }
        node* const q = last->next;
        last->next = &end_mark;
        push_run({p, last, 0});
        p = q;
    }
    run all = pending[--pending_count];
    while (pending_count > 0)
        all = merge_runs(pending[--pending_count], all);
    head.next = all.first;
    all.last->next = &head;
}
