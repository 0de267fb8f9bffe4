// String and node pools: one allocation per chunk or block, nothing freed.
#include "entries.h"

#include "messages.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <sys/mman.h>

namespace {

// Every chunk and block keeps the one before it, so all of them stay reachable
// (leak checkers see pools, not lost memory) without a table that grows by itself.
struct string_chunk {
    string_chunk* previous;
    std::array<char, chunk_size> text;
    std::array<char, key_slack> slack;  // zeros: see save_string in entries.h
};

struct node_block {
    node_block* previous;
    std::array<node, block_size> nodes;
};

// Chunks and blocks are carved one at a time from large regions that the kernel
// hands over zero-filled and already mapped: cheaper than clearing each one and then
// taking a page fault for every four kilobytes of it.
constexpr std::size_t region_size = std::size_t{2} << 20;

char* region_next = nullptr;  // first free byte of the current region
char* region_end = nullptr;   // one past its last byte

void* allocate_zeroed(std::size_t size)
{
    size = (size + 63) & ~std::size_t{63};  // every chunk and block cache-aligned
    if (size > region_size)
        return std::calloc(1, size);
    if (region_next == nullptr || static_cast<std::size_t>(region_end - region_next) < size) {
        void* region = mmap(nullptr, region_size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (region == MAP_FAILED)
            return nullptr;
        region_next = static_cast<char*>(region);
        region_end = region_next + region_size;
    }
    void* block = region_next;
    region_next += size;
    return block;
}

string_chunk* last_chunk = nullptr;  // the chunk strings are being copied into
char* next_char = nullptr;           // its first free character
char* chunk_end = nullptr;           // one past its last character

node_block* last_block = nullptr;    // the block nodes are being handed out from
node* next_node = nullptr;           // its first free node
node* block_end = nullptr;           // one past its last node

}  // namespace

void* (*pool_allocate)(std::size_t size) = allocate_zeroed;

const char* save_string(std::string_view s)
{
    if (s.size() + 1 > chunk_size) {
        print_warning("ixmerge: Huge string `%.*s...' will be truncated!\n", 20, s.data());
        s = s.substr(0, chunk_size - 1);
    }
    // Strictly below the end: a text that would fill the chunk exactly takes a new one.
    if (next_char == nullptr || next_char + s.size() + 1 >= chunk_end) {
        auto* chunk = static_cast<string_chunk*>(pool_allocate(sizeof(string_chunk)));
        if (chunk == nullptr) {
            print_warning("ixmerge: Not enough room for strings!\n");
            std::exit(255);
        }
        chunk->previous = last_chunk;
        last_chunk = chunk;
        next_char = chunk->text.data();
        chunk_end = next_char + chunk->text.size();
    }
    char* copy = next_char;
    // A plain loop: the strings are short, and a library copy costs more to start.
    for (std::size_t i = 0; i < s.size(); i++)
        copy[i] = s[i];
    copy[s.size()] = '\0';
    next_char += s.size() + 1;
    return copy;
}

void seal_strings()
{
    if (next_char != nullptr)
        next_char = std::min(next_char + key_slack, chunk_end);
}

node* get_node()
{
    if (next_node == block_end) {
        auto* block = static_cast<node_block*>(pool_allocate(sizeof(node_block)));
        if (block == nullptr) {
            print_warning("ixmerge: Not enough room for nodes!\n");
            std::exit(254);
        }
        block->previous = last_block;
        last_block = block;
        next_node = block->nodes.data();
        block_end = next_node + block->nodes.size();
    }
    return next_node++;
}

void merge_refs(node* keeper, node* other)
{
    node* const keeper_oldest = keeper->refs;
    node* const other_oldest = other->refs;
    node* const keeper_newest = keeper_oldest->next;
    node* const other_newest = other_oldest->next;
    other_oldest->next = keeper_newest;
    keeper_oldest->next = other_newest;
}
