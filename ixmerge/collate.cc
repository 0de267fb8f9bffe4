// Collation order, sorting with merging of equal entries, and the merged index.
#include "collate.h"

#include "messages.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

constexpr std::size_t kind_size = 3;  // two kind characters and "{" before the key text

// compare_keys for two entries whose key texts agree byte for byte before position i.
int compare_texts_from(const node* a, const node* b, std::size_t i)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a->key) + kind_size + i;
    const auto* y = reinterpret_cast<const unsigned char*>(b->key) + kind_size + i;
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
    const auto kind = [](const node* n, int k) { return static_cast<signed char>(n->key[k]); };
    if (kind(a, 0) != kind(b, 0))
        return kind(a, 0) - kind(b, 0);
    return kind(a, 1) - kind(b, 1);
}

static_assert(std::endian::native == std::endian::little);  // the first byte is lowest
constexpr std::uint64_t ones = 0x0101010101010101;
constexpr std::uint64_t highs = 0x8080808080808080;

std::uint64_t load_word(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// A flag in each zero byte of w; only the lowest flag is exact.
constexpr std::uint64_t zero_bytes(std::uint64_t w) { return (w - ones) & ~w & highs; }

// The index of the byte of the lowest flag.
constexpr std::size_t byte_index(std::uint64_t flags)
{
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}

// compare_keys for two distinct entries other than end_mark with pooled keys: skips
// the common start of the texts a word at a time.  Most keys differ in their first
// few characters, so this is usually one step and one look-up in collate.
inline int compare_pooled(const node* a, const node* b)
{
    for (std::size_t i = 0;; i += 8) {
        const std::uint64_t u = load_word(a->key + kind_size + i);
        const std::uint64_t v = load_word(b->key + kind_size + i);
        const std::uint64_t differ = u ^ v;
        const std::uint64_t ends = zero_bytes(u);
        if ((differ | ends) == 0)
            continue;
        const std::size_t first_difference = differ != 0 ? byte_index(differ) : 8;
        const std::size_t first_end = ends != 0 ? byte_index(ends) : 8;
        if (first_end < first_difference)
            return compare_texts_from(a, b, i + first_end);
        const auto c = static_cast<unsigned char>(u >> (8 * first_difference));
        const auto d = static_cast<unsigned char>(v >> (8 * first_difference));
        if (c != 0 && d != 0 && collate[c] != collate[d])
            return collate[c] - collate[d];
        return compare_texts_from(a, b, i + first_difference);
    }
}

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
        __builtin_prefetch(n->next);
        const int order = compare_pooled(s, n);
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

// Runs that no longer fit the cache make every step a miss: start fetching the node
// after n, and its key, while n is being compared.
inline void prefetch_after(const node* n)
{
    if (n->next != nullptr) {
        __builtin_prefetch(n->next->key);
        __builtin_prefetch(n->next->next);
    }
}

// Merge two runs, the earlier first; equal entries are merged into the earlier one.
run merge_runs(const run& earlier, const run& later)
{
    const unsigned level = std::max(earlier.level, later.level) + 1;
    // Runs already in order, as parts of a list in order are, are simply joined.
    if (compare_pooled(earlier.last, later.first) < 0) {
        earlier.last->next = later.first;
        return {earlier.first, later.last, level};
    }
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
            order = compare_pooled(x, y);
            if (order == 0) {
                merge_refs(x, y);
                y = y->next;
                prefetch_after(y);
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
        prefetch_after(after);
    }
    tail->next = &end_mark;
    return {start.next, tail, level};
}

// Shuffled input comes in runs of two or three entries, and merging them pairwise costs
// a pass over the list for every doubling.  Where a run is short, block_entries entries
// are sorted at a time in a small array instead, ordered first by the collation values
// of their first eight characters, which rarely tie.
constexpr std::size_t block_entries = 64;

struct block_item {
    std::uint64_t prefix;
    node* entry;
};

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
    std::array<block_item, block_entries> items;
    std::size_t sorted = 0;
    node* n = first;
    for (std::size_t i = 0; i < block_entries && n != head; i++, n = n->next) {
        const block_item item = {collation_prefix(n), n};
        std::size_t j = sorted;
        int order = 1;
        for (; j > 0; j--) {
            const block_item& before = items[j - 1];
            if (before.prefix != item.prefix)
                order = before.prefix < item.prefix ? -1 : 1;
            else
                order = compare_pooled(before.entry, item.entry);
            if (order <= 0)
                break;
        }
        if (j > 0 && order == 0) {
            merge_refs(items[j - 1].entry, item.entry);  // the earlier one keeps its place
            continue;
        }
        std::memmove(&items[j + 1], &items[j], (sorted - j) * sizeof(block_item));
        items[j] = item;
        sorted++;
    }
    after = n;
    for (std::size_t i = 0; i + 1 < sorted; i++)
        items[i].entry->next = items[i + 1].entry;
    items[sorted - 1].entry->next = &end_mark;
    return {items[0].entry, items[sorted - 1].entry, 0};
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

    // A pooled string (see save_string), copied a word at a time.
    void put_pooled(const char* s)
    {
        for (;; s += word) {
            make_room();
            const std::uint64_t w = load_word(s);
            std::memcpy(buffer_.data() + used_, &w, word);
            if (const std::uint64_t ends = zero_bytes(w); ends != 0) {
                used_ += byte_index(ends);
                return;
            }
            used_ += word;
        }
    }

    // A pooled string, each "_" preceded by a backslash.
    void put_escaped(const char* s)
    {
        for (;;) {
            make_room();
            const std::uint64_t w = load_word(s);
            const std::uint64_t ends = zero_bytes(w);
            const std::uint64_t lines = zero_bytes(w ^ (ones * '_'));
            std::memcpy(buffer_.data() + used_, &w, word);
            if (lines != 0 && (ends == 0 || byte_index(lines) < byte_index(ends))) {
                const std::size_t before = byte_index(lines);  // copied already
                used_ += before;
                put('\\');
                put('_');
                s += before + 1;
                continue;
            }
            if (ends != 0) {
                used_ += byte_index(ends);
                return;
            }
            used_ += word;
            s += word;
        }
    }

    void flush()
    {
        std::fwrite(buffer_.data(), 1, used_, out_);
        used_ = 0;
    }

private:
    static constexpr std::size_t word = sizeof(std::uint64_t);

    void make_room()
    {
        if (buffer_.size() - used_ < word)
            flush();
    }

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

constexpr std::size_t walks_at_once = 32;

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

// What printing needs of an entry (text is its key) or of a reference.
struct index_item {
    const char* text;
    const char* title;
    enum : unsigned char { entry, reference, last_reference } kind;
};

// Hand the index, entry by entry and each entry's references oldest first, to emit.
template <typename Emit>
void walk_index(node& head, Emit&& emit)
{
    node* entry = head.next;
    while (entry != &head) {
        node* const group_end = reverse_references(entry, head);
        for (; entry != group_end; entry = entry->next) {
            emit(index_item{entry->key, nullptr, index_item::entry});
            for (const node* ref = entry->refs; ref != nullptr; ref = ref->next)
                emit(index_item{ref->text, ref->title,
                                ref->next != nullptr ? index_item::reference
                                                     : index_item::last_reference});
        }
    }
}

constexpr std::size_t prefetch_distance = 16;

struct item_batch {
    std::array<index_item, 256> items;
    std::size_t count = 0;
};

// Items passed from a thread that walks the index to the one that prints it, in
// batches through a ring.  Walking the reference lists is a chain of cache misses;
// with it on the other processor, the printer finds the addresses of its strings in
// advance and fetches them ahead.
class item_pipe {
public:
    item_pipe() = default;
    item_pipe(const item_pipe&) = delete;
    item_pipe& operator=(const item_pipe&) = delete;
    ~item_pipe() { join(); }

    // Run walk on a thread of its own; false if there is no use or no thread for it.
    template <typename Walk>
    bool start(Walk walk)
    {
        if (std::thread::hardware_concurrency() == 1)
            return false;
        try {
            walker_ = std::thread([this, walk] {
                walk();
                close();
            });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void join()
    {
        if (walker_.joinable())
            walker_.join();
    }

    // On the walker's side: one more item.
    void operator()(const index_item& item)
    {
        if (filling_ == nullptr)
            filling_ = free_batch();
        filling_->items[filling_->count++] = item;
        if (filling_->count == filling_->items.size())
            publish();
    }

    // On the printer's side: the next batch of items, null after the last.  It stays
    // valid until done_with_batch.
    const item_batch* next_batch()
    {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return printed_ < published_ || closed_; });
        if (printed_ == published_)
            return nullptr;
        return &ring_[printed_ % ring_.size()];
    }

    void done_with_batch()
    {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            printed_++;
        }
        changed_.notify_one();
    }

private:
    item_batch* free_batch()
    {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return published_ - printed_ < ring_.size(); });
        item_batch* batch = &ring_[published_ % ring_.size()];
        batch->count = 0;
        return batch;
    }

    void publish()
    {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            published_++;
        }
        filling_ = nullptr;
        changed_.notify_one();
    }

    void close()
    {
        if (filling_ != nullptr)
            publish();
        {
            const std::lock_guard<std::mutex> guard(lock_);
            closed_ = true;
        }
        changed_.notify_one();
    }

    std::array<item_batch, 64> ring_;
    item_batch* filling_ = nullptr;  // the walker's batch being filled
    std::mutex lock_;
    std::condition_variable changed_;
    std::size_t published_ = 0;  // batches ready: from printed_ up to published_
    std::size_t printed_ = 0;
    bool closed_ = false;
    std::thread walker_;
};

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
    return compare_texts_from(a, b, 0);
}

namespace {

// Runs waiting to be merged.  Runs are merged as soon as two of the same level are
// ready rather than pass by pass over the whole list: the same pairwise merges, made
// while the runs are in the cache.  Runs come in list order, or in reverse order
// (each earlier than the ones before it) for a stack built backwards.
class run_stack {
public:
    explicit run_stack(bool backwards = false) : backwards_(backwards) {}

    void push(run r)
    {
        while (depth_ > 0 && runs_[depth_ - 1].level == r.level)
            r = merge_in_order(runs_[--depth_], r);
        runs_[depth_++] = r;
    }

    // All runs merged into one, or an empty run.
    run collapse()
    {
        if (depth_ == 0)
            return {};
        run r = runs_[--depth_];
        while (depth_ > 0)
            r = merge_in_order(runs_[--depth_], r);
        return r;
    }

private:
    // below was pushed before above.
    run merge_in_order(const run& below, const run& above) const
    {
        return backwards_ ? merge_runs(above, below) : merge_runs(below, above);
    }

    bool backwards_;
    // Levels fall from the bottom up, as the digits of a binary counter, so 64 places
    // are enough.
    std::array<run, 64> runs_;
    std::size_t depth_ = 0;
};

// The earlier run merged with the later, either possibly empty.
run join_runs(const run& earlier, const run& later)
{
    if (earlier.first == nullptr)
        return later;
    if (later.first == nullptr)
        return earlier;
    return merge_runs(earlier, later);
}

// Push the entries from p up to stop (the head, or the end of a part) as sorted runs:
// natural runs of block_entries or more as they are, shorter ones sorted in blocks.
void sort_part(node* p, const node* stop, run_stack& runs)
{
    for (;;) {
        std::size_t length = 0;
        node* const last = end_of_run(p, stop, length);
        node* q = nullptr;
        if (length >= block_entries) {
            q = last->next;
            last->next = &end_mark;
            runs.push({p, last, 0});
        } else {
            runs.push(sort_block(p, stop, q));
        }
        if (q == stop)
            return;
        p = q;
    }
}

// What the last entry of a part is linked to: compared by identity, never read.
node part_end{};

}  // namespace

// A natural merge sort.  Input already in order is one run, found in one scan.
void sort_entries(node& head) { entry_sorter().finish(head); }

entry_sorter::~entry_sorter() { stop_work(); }

void entry_sorter::take(node* first, node* last)
{
    last->next = &part_end;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        parts_.push_back({first, last});
        end_part_ = parts_.size();
    }
    if (!worker_.joinable() && !no_worker_) {
        // With one processor, or no thread to be had, finish sorts every part itself.
        no_worker_ = std::thread::hardware_concurrency() == 1;
        if (!no_worker_) {
            try {
                worker_ = std::thread(&entry_sorter::work, this);
            } catch (const std::system_error&) {
                no_worker_ = true;
            }
        }
    }
    parts_waiting_.notify_one();
}

// Sort parts from the front until none is left.
void entry_sorter::work()
{
    run_stack runs;
    for (;;) {
        part next{};
        {
            std::unique_lock<std::mutex> guard(lock_);
            parts_waiting_.wait(guard,
                                [this] { return next_part_ < end_part_ || finishing_; });
            if (next_part_ == end_part_)
                break;
            next = parts_[next_part_++];
        }
        sort_part(next.first, &part_end, runs);
    }
    worked_ = runs.collapse();
}

// Tell the worker that no more parts come: it ends when none is left.
void entry_sorter::no_more_parts()
{
    {
        const std::lock_guard<std::mutex> guard(lock_);
        finishing_ = true;
    }
    parts_waiting_.notify_one();
}

void entry_sorter::stop_work()
{
    no_more_parts();
    if (worker_.joinable())
        worker_.join();
}

// The parts left when reading ends are shared: the worker goes on from the front, this
// thread works from the back, so that each ends with one stretch of the list.
void entry_sorter::finish(node& head)
{
    no_more_parts();
    run_stack later_parts(true);
    if (head.next != &head) {
        run_stack runs;
        sort_part(head.next, &head, runs);
        later_parts.push(runs.collapse());
    }
    for (;;) {
        part next{};
        {
            const std::lock_guard<std::mutex> guard(lock_);
            if (end_part_ == next_part_)
                break;
            next = parts_[--end_part_];
        }
        run_stack runs;
        sort_part(next.first, &part_end, runs);
        later_parts.push(runs.collapse());
    }
    const run mine = later_parts.collapse();
    stop_work();
    const run all = join_runs(worked_, mine);
    if (all.first == nullptr) {
        head.next = &head;
        return;
    }
    head.next = all.first;
    all.last->next = &head;
}

void write_index(std::FILE* file, node& head)
{
    index_writer out(file);
    out.put("\\input ixmergemac\n");
    const auto print = [&out](const index_item& item) {
        switch (item.kind) {
        case index_item::entry:
            out.put("\\I");
            write_key(out, item.text);
            break;
        case index_item::reference:
        case index_item::last_reference:
            if (item.title != nullptr) {
                out.put("\\unskip, {\\sc ");
                out.put_pooled(item.title);
                out.put("}~");
            }
            out.put_pooled(item.text);
            out.put(item.kind == index_item::reference ? "\n" : ".\n");
            break;
        }
    };
    item_pipe pipe;
    if (!pipe.start([&head, &pipe] { walk_index(head, pipe); })) {
        walk_index(head, print);
    } else {
        while (const item_batch* batch = pipe.next_batch()) {
            for (std::size_t i = 0; i < batch->count; i++) {
                // Fetch ahead: the strings are anywhere in the pools.
                if (i + prefetch_distance < batch->count) {
                    __builtin_prefetch(batch->items[i + prefetch_distance].text);
                    __builtin_prefetch(batch->items[i + prefetch_distance].title);
                }
                print(batch->items[i]);
            }
            pipe.done_with_batch();
        }
        pipe.join();
    }
    out.put("\\fin\n");
}
