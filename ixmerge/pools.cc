// String and node pools: one allocation per chunk or block, nothing freed.
#include "pools.h"

#include "report.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Every chunk and block keeps the one before it, so all of them stay reachable
// (leak checkers see pools, not lost memory) without a table that grows by itself.
struct string_chunk {
    string_chunk* previous;
    std::array<char, chunk_size> text;
};

struct node_block {
    node_block* previous;
    std::array<node, block_size> nodes;
};

string_chunk* last_chunk = nullptr;  // the chunk strings are being copied into
char* next_char = nullptr;           // its first free character
char* chunk_end = nullptr;           // one past its last character

node_block* last_block = nullptr;    // the block nodes are being handed out from
node* next_node = nullptr;           // its first free node
node* block_end = nullptr;           // one past its last node

// A new chunk or block, linked behind last; with none to be had, the message and the end
// of the program with status.
template <typename Part>
Part* new_part(Part*& last, const char* message, int status)
{
    auto* part = static_cast<Part*>(pool_allocate(sizeof(Part)));
    if (part == nullptr) {
        report("%s", message);
        std::exit(status);
    }
    part->previous = last;
    last = part;
    return part;
}

}  // namespace

// Zero-filled, as get_node promises.
void* (*pool_allocate)(std::size_t size) = [](std::size_t size) { return std::calloc(1, size); };

const char* save_string(std::string_view s)
{
    if (s.size() + 1 > chunk_size) {
        report("Huge string `%.*s...' will be truncated!", 20, s.data());
        // Not substr: its range check stays at -O0, and its exception needs the C++ runtime.
        s = std::string_view(s.data(), chunk_size - 1);
    }
    // Strictly below the end: a text that would fill the chunk exactly takes a new one.
    if (next_char == nullptr || next_char + s.size() + 1 >= chunk_end) {
        string_chunk* chunk = new_part(last_chunk, "Not enough room for strings!", 255);
        next_char = chunk->text.data();
        chunk_end = next_char + chunk->text.size();
    }
    char* copy = next_char;
    std::memcpy(copy, s.data(), s.size());
    copy[s.size()] = '\0';
    next_char += s.size() + 1;
    return copy;
}

node* get_node()
{
    if (next_node == block_end) {
        node_block* block = new_part(last_block, "Not enough room for nodes!", 254);
        next_node = block->nodes.data();
        block_end = next_node + block->nodes.size();
    }
    return next_node++;
}

void merge_refs(node* keeper, node* other)
{
    node* oldest = other->refs;
    while (oldest->next != nullptr)
        oldest = oldest->next;
    oldest->next = keeper->refs;
    keeper->refs = other->refs;
}
