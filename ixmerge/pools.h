// The one record of the index merger and the pools it comes from: strings packed into
// chunks of 8192 characters and nodes handed out from blocks of 340, nothing ever freed,
// so that reading a million entries costs an allocation per chunk or block, not per item.
// References are listed newest first, so reading adds each at the front in constant time;
// merging two entries walks the other's list to its oldest to join them.
#ifndef IXMERGE_POOLS_H
#define IXMERGE_POOLS_H

#include <cstddef>
#include <string_view>

// An entry node (key, refs, next) or a reference node (title, text, next).  The
// reference nodes of an entry are linked newest first through next, down to the oldest,
// whose next is null.
struct node {
    union {
        const char* key;    // entry: kind characters, "{", key text ending in "}"
        const char* title;  // reference: the document title in an occurrence's first node
    };
    union {
        node* refs;         // entry: its newest reference node
        const char* text;   // reference: one line's worth of references
    };
    node* next;             // entry: the following entry; reference: the one read before
};

constexpr std::size_t chunk_size = 8192;  // characters in one string chunk
constexpr std::size_t block_size = 340;   // nodes in one node block

// A pooled copy of s that lives until the program ends.
// A text of chunk_size characters or more is reported and cut to chunk_size - 1.
// Exits with status 255 when no chunk can be had.
const char* save_string(std::string_view s);

// A fresh zero-filled node.  Exits with status 254 when no block can be had.
node* get_node();

// Where the pools get their chunks and blocks: zero-filled storage of the given size,
// or null.  Tests replace it to run the pools out of memory.
extern void* (*pool_allocate)(std::size_t size);

// Give keeper the references of other, after its own: other's oldest is linked to
// keeper's newest, and other's newest becomes keeper's newest.
void merge_refs(node* keeper, node* other);

#endif
