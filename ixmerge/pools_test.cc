// String and node pools: packing, chunk and block limits, exhaustion; merge_refs.
#include "pools.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Indexes i at which the i-th of count allocations did not follow the one before it.
template <typename T, typename F>
std::vector<std::size_t> jumps(std::size_t count, std::ptrdiff_t step, F allocate)
{
    std::vector<std::size_t> at;
    const T* previous = allocate();
    for (std::size_t i = 1; i < count; i++) {
        const T* p = allocate();
        if (p != previous + step)
            at.push_back(i);
        previous = p;
    }
    return at;
}

void* no_memory(std::size_t) { return nullptr; }

// The reference list of one occurrence read from the given lines; its newest node.
node* occurrence(const std::vector<const char*>& lines, const char* title)
{
    node* newest = nullptr;
    for (const char* text : lines) {
        node* n = get_node();
        n->title = newest == nullptr ? title : nullptr;
        n->text = text;
        n->next = newest;
        newest = n;
    }
    return newest;
}

// The texts of an entry's references in printing order (oldest first), titles in [].
std::string reference_texts(const node* entry)
{
    std::vector<std::string> lines;
    for (const node* ref = entry->refs; ref != nullptr; ref = ref->next)
        lines.insert(lines.begin(), (ref->title ? "[" + std::string(ref->title) + "]" : "") +
                                        ref->text);
    std::string all;
    for (const std::string& line : lines)
        all += line + "|";
    return all;
}

}  // namespace

TEST(SaveString, CopiesArePackedAndKept) {
    char text[] = "alpha";
    const char* a = save_string(text);
    std::strcpy(text, "omega");
    const char* empty = save_string("");
    const char* b = save_string("b");
    EXPECT_STREQ(a, "alpha");
    EXPECT_STREQ(empty, "");
    EXPECT_STREQ(b, "b");
    EXPECT_EQ(save_string({"abc", 2}), std::string("ab"));  // no end mark needed in s
}

TEST(SaveString, ChunksHold8192CharactersStrictlyBelowTheEnd) {
    // "x" takes two characters: a chunk holds copies at 0, 2, ..., 8188 (8190 + 2 would
    // reach the end), so 4095 of them, and a new chunk starts every 4095 copies.
    const std::vector<std::size_t> at =
        jumps<char>(3 * 4095, 2, [] { return save_string("x"); });
    ASSERT_GE(at.size(), 2u);
    for (std::size_t i = 1; i < at.size(); i++)
        EXPECT_EQ(at[i] - at[i - 1], 4095u);
}

TEST(SaveString, HugeTextIsCutTo8191Characters) {
    const std::string huge(9000, 'h');
    testing::internal::CaptureStderr();
    const char* copy = save_string(huge);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ixmerge: Huge string `hhhhhhhhhhhhhhhhhhhh...' will be truncated!\n");
    EXPECT_EQ(std::strlen(copy), 8191u);
    // 8191 characters and the end mark fill a chunk: the next copy needs a new one.
    const char* next = save_string("");
    EXPECT_NE(next, copy + 8192);
    testing::internal::CaptureStderr();
    EXPECT_EQ(std::strlen(save_string(std::string(8191, 'k'))), 8191u);  // fits exactly
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(GetNode, BlocksOf340ZeroFilledNodes) {
    const std::vector<std::size_t> at = jumps<node>(3 * 340, 1, [] {
        node* n = get_node();
        EXPECT_EQ(n->key, nullptr);
        EXPECT_EQ(n->refs, nullptr);
        EXPECT_EQ(n->next, nullptr);
        return n;
    });
    ASSERT_GE(at.size(), 2u);
    for (std::size_t i = 1; i < at.size(); i++)
        EXPECT_EQ(at[i] - at[i - 1], 340u);
}

TEST(PoolsDeathTest, RunningOutEndsWithTheirOwnStatus) {
    EXPECT_EXIT(
        {
            pool_allocate = no_memory;
            save_string(std::string(8191, 's'));  // always a chunk of its own
        },
        testing::ExitedWithCode(255), "^ixmerge: Not enough room for strings!\n$");
    EXPECT_EXIT(
        {
            pool_allocate = no_memory;
            for (std::size_t i = 0; i <= block_size; i++)
                get_node();
        },
        testing::ExitedWithCode(254), "^ixmerge: Not enough room for nodes!\n$");
}

TEST(MergeRefs, KeepersReferencesComeFirstThenTheOthers) {
    node keeper{};
    node other{};
    node third{};
    keeper.refs = occurrence({"1,", "2"}, "A");
    other.refs = occurrence({"4"}, "B");
    third.refs = occurrence({"5,", "6,", "7"}, "C");
    EXPECT_EQ(reference_texts(&keeper), "[A]1,|2|");
    merge_refs(&other, &third);
    EXPECT_EQ(reference_texts(&other), "[B]4|[C]5,|6,|7|");
    merge_refs(&keeper, &other);
    EXPECT_EQ(reference_texts(&keeper), "[A]1,|2|[B]4|[C]5,|6,|7|");
    node single{};
    single.refs = occurrence({"9"}, "D");
    merge_refs(&single, &keeper);  // a keeper of one reference takes a long list
    EXPECT_EQ(reference_texts(&single), "[D]9|[A]1,|2|[B]4|[C]5,|6,|7|");
}
