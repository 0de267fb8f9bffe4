// Collation order, key comparison, the sort with merging, and the written key forms.
#include "collation.h"
#include "sort.h"
#include "writing.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A ring of entries behind its own head, built from pooled nodes as the reader builds it.
class ring {
public:
    ring() { head_.next = &head_; }
    ring(const ring&) = delete;
    ring& operator=(const ring&) = delete;

    // Append an entry with one reference line, labelled with the occurrence's number
    // so that the order of the merged references shows.
    void add(const std::string& key)
    {
        node* ref = get_node();
        ref->title = save_string(std::to_string(++occurrences_));
        ref->text = save_string(key);

        node* entry = get_node();
        entry->key = save_string(key);
        entry->refs = ref;
        entry->next = &head_;
        tail_->next = entry;
        tail_ = entry;
    }

    node& head() { return head_; }

    // Each entry as "key:occurrence,occurrence,..." in list order, references oldest
    // first, without changing the lists.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> all;
        for (const node* e = head_.next; e != &head_; e = e->next) {
            std::vector<std::string> labels;
            for (const node* ref = e->refs; ref != nullptr; ref = ref->next)
                labels.insert(labels.begin(), ref->title);
            std::string line = std::string(e->key) + ":";
            for (std::size_t i = 0; i < labels.size(); i++)
                line += (i > 0 ? "," : "") + labels[i];
            all.push_back(line);
        }
        return all;
    }

private:
    node head_ = {{"  {"}, {nullptr}, nullptr};
    node* tail_ = &head_;
    int occurrences_ = 0;
};

int compare(const char* a, const char* b)
{
    node x{};
    node y{};
    x.key = a;
    y.key = b;
    const int order = compare_keys(&x, &y);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::vector<std::string> sorted(const std::vector<std::string>& keys)
{
    ring r;
    for (const std::string& key : keys)
        r.add(key);
    sort_entries(r.head());
    return r.entries();
}

// What write_index makes of the ring at head.
std::string index_text(node& head)
{
    std::FILE* out = std::tmpfile();
    write_index(out, head);
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
}

std::string written(const std::vector<std::string>& keys)
{
    ring r;
    for (const std::string& key : keys)
        r.add(key);
    return index_text(r.head());
}

}  // namespace

TEST(Collate, OrderOfTheCharacterClasses) {
    // Each string's characters in ascending collation order.
    const std::string ascending =
        "} \x01\x1f!/:@[`{~_aAzZ09\x80";
    for (std::size_t i = 1; i < ascending.size(); i++) {
        const auto before = static_cast<unsigned char>(ascending[i - 1]);
        const auto after = static_cast<unsigned char>(ascending[i]);
        EXPECT_LE(collate[before], collate[after]) << i;
    }
    EXPECT_EQ(collate['a'], collate['A']);
    EXPECT_EQ(collate['\\'], 57);
    EXPECT_EQ(collate['_'], 64);
    for (const unsigned char c : {0x00, 0x7f, 0x81, 0xc3, 0xff})
        EXPECT_EQ(collate[c], 0) << int(c);
}

TEST(CompareKeys, CollationThenBytesThenKind) {
    EXPECT_EQ(compare("\\\\{ab}", "\\\\{abc}"), -1);  // the right brace orders first
    EXPECT_EQ(compare("\\\\{a b}", "\\\\{ab}"), -1);  // blank before letters
    EXPECT_EQ(compare("\\\\{xz}", "\\\\{x9}"), -1);   // letters before digits
    EXPECT_EQ(compare("\\\\{Foo}", "\\\\{foo}"), -1);  // same collation: capital first
    EXPECT_EQ(compare("\\\\{fOa}", "\\\\{Fob}"), -1);  // but collation decides first
    EXPECT_EQ(compare("\\\\{Fo}", "\\\\{foo}"), -1);   // and so does length
    EXPECT_EQ(compare("\\\\{\x7f}", "\\\\{!}"), -1);   // DEL and high bytes before all
    EXPECT_EQ(compare("\\\\{\x7f}", "\\\\{\xc3}"), -1);  // among them, by byte
    EXPECT_EQ(compare("\\\\{\x80}", "\\\\{9}"), 1);
    EXPECT_EQ(compare("  {x}", "\\\\{x}"), -1);  // kind characters as signed bytes
    EXPECT_EQ(compare("\\${x}", "\\&{x}"), -1);
    EXPECT_EQ(compare("\\9{x}", "\\\\{x}"), -1);
    EXPECT_EQ(compare("\\\\{x}", "\\|{x}"), -1);
    EXPECT_EQ(compare("\\\xe9{x}", "\\a{x}"), -1);
    EXPECT_EQ(compare("\\\\{x}", "\\\\{x}"), 0);
    EXPECT_EQ(compare("  {", "\\\\{}"), -1);  // the head before every entry
}

TEST(CompareKeys, EndMarkOrdersAfterEveryEntry) {
    // Keys whose text starts with byte 128 collate after everything else, and one of
    // them has end_mark's own bytes: still before end_mark, which equals only itself.
    for (const char* key : {"  {\x80}", "  {\x80\x80}", "\\\\{\x80" "9}", "\\|{99}", "  {\x80~}"}) {
        node n{};
        n.key = key;
        EXPECT_LT(compare_keys(&n, &end_mark), 0) << key;
        EXPECT_GT(compare_keys(&end_mark, &n), 0) << key;
    }
    EXPECT_EQ(compare_keys(&end_mark, &end_mark), 0);
}

TEST(SortEntries, RunsOfEveryShape) {
    EXPECT_EQ(sorted({}), std::vector<std::string>{});
    EXPECT_EQ(sorted({"  {b}"}), std::vector<std::string>{"  {b}:1"});
    // One run, already in order.
    EXPECT_EQ(sorted({"  {a}", "  {b}", "  {c}"}),
              (std::vector<std::string>{"  {a}:1", "  {b}:2", "  {c}:3"}));
    // Reverse order: every entry a run of its own.
    EXPECT_EQ(sorted({"  {e}", "  {d}", "  {c}", "  {b}", "  {a}"}),
              (std::vector<std::string>{"  {a}:5", "  {b}:4", "  {c}:3", "  {d}:2", "  {e}:1"}));
    // Equal neighbours merge while a run is scanned, equal keys in different runs
    // while runs merge; references stay in reading order either way.
    EXPECT_EQ(sorted({"  {b}", "  {b}", "  {c}", "  {a}", "  {b}", "  {a}", "  {c}", "  {c}"}),
              (std::vector<std::string>{"  {a}:4,6", "  {b}:1,2,5", "  {c}:3,7,8"}));
    EXPECT_EQ(sorted({"  {x}", "  {x}", "  {x}"}), std::vector<std::string>{"  {x}:1,2,3"});
}

TEST(SortEntries, KeysOfByte128SurviveOnce) {
    EXPECT_EQ(sorted({"  {\x80}", "  {b}", "  {\x80}", "  {\x80~}", "  {a}", "  {\x80}"}),
              (std::vector<std::string>{"  {a}:5", "  {b}:2", "  {\x80}:1,3,6",
                                        "  {\x80~}:4"}));
}

TEST(SortEntries, ManyRunsAgainstAReferenceSort) {
    // Keys from a small vocabulary in random order: every key survives once, in
    // collation order, with its occurrences in reading order.
    std::mt19937 random(7);
    const std::vector<std::string> vocabulary = {
        "\\\\{alpha}", "\\\\{Alpha}", "  {alpha}", "\\\\{alpha beta}", "\\\\{al}",
        "\\\\{a9}",    "\\\\{b}",     "\\${b_c}",  "\\\\{\x80}",       "\\.{z}",
        "\\\\{_}",     "\\\\{\xe9t\xe9}"};
    for (const std::size_t count : {2u, 3u, 17u, 64u, 1000u}) {
        std::vector<std::string> keys;
        std::map<std::string, std::string> expected;
        for (std::size_t i = 0; i < count; i++) {
            keys.push_back(vocabulary[random() % vocabulary.size()]);
            std::string& labels = expected[keys.back()];
            labels += (labels.empty() ? "" : ",") + std::to_string(i + 1);
        }
        const std::vector<std::string> result = sorted(keys);
        ASSERT_EQ(result.size(), expected.size()) << count;
        for (std::size_t i = 0; i < result.size(); i++) {
            const std::string key = result[i].substr(0, result[i].rfind(':'));
            EXPECT_EQ(result[i], key + ":" + expected[key]);
            if (i > 0) {
                const std::string before = result[i - 1].substr(0, result[i - 1].rfind(':'));
                EXPECT_LT(compare(before.c_str(), key.c_str()), 0) << before << " " << key;
            }
        }
    }
}

TEST(WriteIndex, KeyFormsAndLabels) {
    EXPECT_EQ(written({}), "\\input ixmergemac\n\\fin\n");
    EXPECT_EQ(written({"  {a_b c}"}),
              "\\input ixmergemac\n\\I{a\\_b c}\\unskip, {\\sc 1}~  {a_b c}.\n\\fin\n");
    EXPECT_EQ(written({"\\${a_b}{c_d}"}),
              "\\input ixmergemac\n\\I$\\axb$\\unskip, {\\sc 1}~\\${a_b}{c_d}.\n\\fin\n");
    for (const char kind : {'&', '.', '9', '\\', '|'}) {
        const std::string key = std::string("\\") + kind + "{x_y}";
        EXPECT_EQ(written({key}), "\\input ixmergemac\n\\I\\" + std::string(1, kind) +
                                      "{x\\_y}\\unskip, {\\sc 1}~" + key + ".\n\\fin\n");
    }
}

namespace {

// Random keys that stress the comparison: long common starts, letters differing only
// in case, ends at every position, bytes that collate alike, several kinds.
std::vector<std::string> random_keys(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    const std::vector<std::string> kinds = {"  ", "\\\\", "\\$", "\\.", "\\9"};
    const std::vector<std::string> starts = {"", "a", "alphabetical", "alphabetically",
                                             "Alphabetical", "x y z w v"};
    const std::string characters = "aAbB} _{9\x80\xe9\x7f\xff";
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; i++) {
        std::string text = starts[random() % starts.size()];
        for (std::size_t n = random() % 4; n > 0; n--)
            text += characters[random() % characters.size()];
        keys.push_back(kinds[random() % kinds.size()] + "{" + text + "}");
    }
    return keys;
}

// The sort worked out independently: a stable sort by compare_keys, then equal
// neighbours joined, each key with its occurrences in reading order.
std::vector<std::string> reference_sort(const std::vector<std::string>& keys)
{
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return compare(keys[a].c_str(), keys[b].c_str()) < 0;
    });
    std::vector<std::string> entries;
    std::string last;
    for (const std::size_t i : order) {
        if (!entries.empty() && keys[i] == last) {
            entries.back() += "," + std::to_string(i + 1);
            continue;
        }
        last = keys[i];
        entries.push_back(last + ":" + std::to_string(i + 1));
    }
    return entries;
}

}  // namespace

TEST(SortEntries, RandomKeysAgainstAStableSort) {
    // From one entry to thousands of runs that merge level after level.
    for (const std::size_t count : {1u, 63u, 200u, 4095u, 4096u, 4097u, 20000u}) {
        const std::vector<std::string> keys = random_keys(count, static_cast<unsigned>(count));
        EXPECT_EQ(sorted(keys), reference_sort(keys)) << count;
        // Input in order stays in order, and each run of equal keys becomes one entry.
        std::vector<std::string> in_order = keys;
        std::stable_sort(in_order.begin(), in_order.end(), [](const auto& a, const auto& b) {
            return compare(a.c_str(), b.c_str()) < 0;
        });
        EXPECT_EQ(sorted(in_order), reference_sort(in_order)) << count;
        // A long run in order, then shuffled keys that it must merge with.
        std::vector<std::string> mixed = in_order;
        mixed.insert(mixed.end(), keys.begin(), keys.end());
        EXPECT_EQ(sorted(mixed), reference_sort(mixed)) << count;
    }
    // Keys in reverse order, each a run of its own: 256 runs merge into one as they come,
    // one fewer or one more leave runs of several levels for the merges at the end.
    for (const int count : {255, 256, 257}) {
        std::vector<std::string> keys;
        for (int i = count; i > 0; i--)
            keys.push_back("  {k" + std::to_string(1000 + i) + "}");
        EXPECT_EQ(sorted(keys), reference_sort(keys)) << count;
    }
}

TEST(WriteIndex, ManyEntriesWithManyReferences) {
    // Many more entries than are reversed at once, most with several references.
    std::vector<std::string> keys;
    std::mt19937 random(3);
    for (int i = 0; i < 25000; i++)
        keys.push_back("  {k" + std::to_string(random() % 2000) + "}");
    ring r;
    for (const std::string& key : keys)
        r.add(key);
    sort_entries(r.head());
    std::string expected = "\\input ixmergemac\n";
    for (const std::string& entry : reference_sort(keys)) {
        const std::size_t colon = entry.rfind(':');
        const std::string key = entry.substr(0, colon);
        expected += "\\I" + key.substr(2);
        std::size_t from = colon + 1;
        for (;;) {
            const std::size_t comma = entry.find(',', from);
            expected += "\\unskip, {\\sc " + entry.substr(from, comma - from) + "}~" + key;
            if (comma == std::string::npos)
                break;
            expected += "\n";
            from = comma + 1;
        }
        expected += ".\n";
    }
    expected += "\\fin\n";
    EXPECT_EQ(index_text(r.head()), expected);
}
