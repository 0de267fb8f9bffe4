// Collation order, sorting with merging of equal entries, and the merged index.
#include "collate.h"

#include "messages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kind_size = 3;  // two kind characters and "{" before the key text

// The end of the run that starts at s, merging equal neighbours into the earlier one.
// A run ends at the head at the latest, since the head orders before every entry.
node* end_of_run(node* s)
{
    for (;;) {
        node* n = s->next;
        __builtin_prefetch(n->next);
        const int order = compare_keys(s, n);
        if (order > 0)
            return s;
        if (order == 0) {
            merge_refs(s, n);
            s->next = n->next;
        } else {
            s = n;
        }
    }
}

// Runs that no longer fit the cache make every step a miss: start fetching the node
// after n, and its key, while n is being compared.
inline void prefetch_after(const node* n)
{
    if (n->next != nullptr) {
        __builtin_prefetch(n->next->key);
        __builtin_prefetch(n->next->next);
    }
}

// A sorted run of entries ending at end_mark, and how many merges made it.
struct run {
    node* first;
    node* last;
    unsigned level;
};

// Merge two runs, the earlier first; equal entries are merged into the earlier one.
run merge_runs(const run& earlier, const run& later)
{
    node start{};
    node* tail = &start;
    node* x = earlier.first;
    node* y = later.first;
    for (;;) {
        const int order = compare_keys(x, y);
        if (order > 0) {
            tail->next = y;
            tail = y;
            y = y->next;
            prefetch_after(y);
        } else if (order < 0) {
            tail->next = x;
            tail = x;
            x = x->next;
            prefetch_after(x);
        } else if (x == &end_mark) {
            break;  // both runs used up
        } else {
            merge_refs(x, y);
            y = y->next;
            prefetch_after(y);
        }
    }
    tail->next = &end_mark;
    return {start.next, tail, std::max(earlier.level, later.level) + 1};
}

// Output through a buffer of its own: a merged index is millions of short pieces,
// and the cost of a stdio call for each would outweigh the sort.
class index_writer {
public:
    explicit index_writer(std::FILE* out) : out_(out) {}
    ~index_writer() { flush(); }
    index_writer(const index_writer&) = delete;
    index_writer& operator=(const index_writer&) = delete;

    void put(char c)
    {
        if (used_ == buffer_.size())
            flush();
        buffer_[used_++] = c;
    }

    void put(std::string_view s)
    {
        if (s.size() > buffer_.size() - used_) {
            flush();
            if (s.size() > buffer_.size()) {
                std::fwrite(s.data(), 1, s.size(), out_);
                return;
            }
        }
        std::memcpy(buffer_.data() + used_, s.data(), s.size());
        used_ += s.size();
    }

    // s, each "_" preceded by a backslash.
    void put_escaped(const char* s)
    {
        for (; *s != '\0'; s++) {
            if (*s == '_')
                put('\\');
            put(*s);
        }
    }

    void flush()
    {
        std::fwrite(buffer_.data(), 1, used_, out_);
        used_ = 0;
    }

private:
    std::FILE* out_;
    std::array<char, 1 << 16> buffer_;
    std::size_t used_ = 0;
};

void write_key(index_writer& out, const char* key)
{
    const char* brace = key + kind_size - 1;
    if (key[0] == ' ' && key[1] == ' ') {
        out.put_escaped(brace);
    } else if (key[0] == '\\' && key[1] == '$') {
        // Math: the text up to its first "}", "_" made a letter so that it stays one name.
        out.put("$\\");
        for (const char* p = brace + 1; *p != '}'; p++)
            out.put(*p == '_' ? 'x' : *p);
        out.put('$');
    } else if (key[0] == '\\' && (key[1] == '&' || key[1] == '.' || key[1] == '9' ||
                                  key[1] == '\\' || key[1] == '|')) {
        out.put('\\');
        out.put(key[1]);
        out.put_escaped(brace);
    } else {
        print_warning("ixmerge: `%s' has unknown format!\n", key);
        out.put_escaped(brace);
    }
}

constexpr std::size_t walks_at_once = 8;

// Turn the reference rings of up to walks_at_once entries from entry on into lists
// oldest first, ending in null, and return the entry after them.  Each walk is a
// chain of cache misses; stepping through several chains in turn overlaps them.
node* reverse_references(node* entry, const node& head)
{
    std::array<node*, walks_at_once> entries;
    std::array<node*, walks_at_once> rest;
    std::array<node*, walks_at_once> reversed{};
    std::size_t count = 0;
    for (; count < walks_at_once && entry != &head; count++, entry = entry->next) {
        entries[count] = entry;
        rest[count] = entry->refs->next;  // the newest
    }
    for (bool walking = true; walking;) {
        walking = false;
        for (std::size_t i = 0; i < count; i++) {
            node* ref = rest[i];
            if (ref == nullptr)
                continue;
            walking = true;
            rest[i] = ref == entries[i]->refs ? nullptr : ref->next;
            __builtin_prefetch(ref->title);  // needed soon for printing
            __builtin_prefetch(ref->text);
            ref->next = reversed[i];
            reversed[i] = ref;
        }
    }
    for (std::size_t i = 0; i < count; i++)
        entries[i]->refs = reversed[i];
    return entry;
}

}  // namespace

node end_mark = {{"  {\x80}"}, {nullptr}, nullptr};

int compare_keys(const node* a, const node* b)
{
    // end_mark by identity: a real key with the same bytes must not stand in for it.
    if (a == b)
        return 0;
    if (a == &end_mark)
        return 1;
    if (b == &end_mark)
        return -1;
    const auto* x = reinterpret_cast<const unsigned char*>(a->key) + kind_size;
    const auto* y = reinterpret_cast<const unsigned char*>(b->key) + kind_size;
    // Collation values decide first; the first differing byte only when they tie.
    int byte_order = 0;
    for (;; x++, y++) {
        if (*x == *y) {
            if (*x == '\0')
                break;
            continue;
        }
        if (*x == '\0')
            return -1;
        if (*y == '\0')
            return 1;
        if (collate[*x] != collate[*y])
            return collate[*x] - collate[*y];
        if (byte_order == 0)
            byte_order = *x - *y;
    }
    if (byte_order != 0)
        return byte_order;
    const auto kind = [](const node* n, int i) { return static_cast<signed char>(n->key[i]); };
    if (kind(a, 0) != kind(b, 0))
        return kind(a, 0) - kind(b, 0);
    return kind(a, 1) - kind(b, 1);
}

// A natural merge sort.  Runs are merged as soon as two of the same level are ready
// rather than pass by pass over the whole list: the same pairwise merges, made while
// the runs are still in the cache.  Input already in order is one run, found in one scan.
void sort_entries(node& head)
{
    node* p = head.next;
    if (p == &head)
        return;
    node* last = end_of_run(p);
    if (last->next == &head)
        return;  // one run: already in order
    // Runs waiting to be merged, the oldest at the bottom.  Levels fall from the bottom
    // up, as the digits of a binary counter, so 64 places are enough.
    std::array<run, 64> stack;
    std::size_t depth = 0;
    for (;;) {
        node* const q = last->next;
        last->next = &end_mark;
        run r = {p, last, 0};
        while (depth > 0 && stack[depth - 1].level == r.level) {
            r = merge_runs(stack[depth - 1], r);
            depth--;
        }
        stack[depth++] = r;
        if (q == &head)
            break;
        p = q;
        last = end_of_run(p);
    }
    run r = stack[--depth];
    while (depth > 0)
        r = merge_runs(stack[--depth], r);
    head.next = r.first;
    r.last->next = &head;
}

void write_index(std::FILE* file, node& head)
{
    index_writer out(file);
    out.put("\\input ixmergemac\n");
    node* entry = head.next;
    while (entry != &head) {
        node* const group_end = reverse_references(entry, head);
        for (; entry != group_end; entry = entry->next) {
            out.put("\\I");
            write_key(out, entry->key);
            for (const node* ref = entry->refs; ref != nullptr; ref = ref->next) {
                if (ref->title != nullptr) {
                    out.put("\\unskip, {\\sc ");
                    out.put(ref->title);
                    out.put("}~");
                }
                out.put(ref->text);
                out.put(ref->next != nullptr ? "\n" : ".\n");
            }
        }
    }
    out.put("\\fin\n");
}
