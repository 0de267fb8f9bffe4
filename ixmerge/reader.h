// Reading of document titles and index files into the entry list.
#ifndef IXMERGE_READER_H
#define IXMERGE_READER_H

#include "entries.h"

#include <array>
#include <cstddef>
#include <string_view>

// A line is read at most 99 characters at a time: a longer line comes in pieces, each
// handled as a line of its own.
constexpr std::size_t line_size = 100;
using line_buffer = std::array<char, line_size>;

// Reads an open file in line pieces, as fgets into a line_buffer would: up to and
// including a newline, at most line_size - 1 characters.  Through a large buffer of
// its own: indexes run to millions of short lines.
class piece_reader {
public:
    explicit piece_reader(int fd) : fd_(fd) {}
    piece_reader(const piece_reader&) = delete;
    piece_reader& operator=(const piece_reader&) = delete;

    // The next piece, ending with a null character and valid until the next call; null
    // at the end of the file or when reading fails.
    const char* next();

    // The errno of a failed read, or 0.
    int error() const { return error_; }

private:
    // Read more behind the unused characters; false at the end or on a failure.
    bool fill();

    int fd_;
    int error_ = 0;
    bool at_end_ = false;       // no more to read
    std::size_t begin_ = 0;     // the first unused character
    std::size_t end_ = 0;       // one past the last
    char covered_ = '\0';       // the character under the null after the last piece
    std::array<char, (1 << 16) + 1> buffer_;  // room for a null after a full buffer
};

// Head of the entry list: key "  {" (empty text, so it orders before every entry).
// Entries are appended behind it in reading order; close_ring() makes the list circular.
extern node list_head;

// Where finished stretches of the entry list go while reading goes on, part_entries
// entries at a time, so that sorting can start before the last file is read; null
// keeps the whole list behind list_head.  A stretch handed over leaves the list.
extern void (*hand_over)(node* first, node* last);
extern std::size_t part_entries;

enum class entry_error { none, missing_brace, unbalanced_entry, missing_comma, missing_space };

// Parse the "\I" line piece up to its references: on success the key_length
// characters from piece + 2 on are the kind characters, "{" and the key text, and
// references points just after ", ".
entry_error parse_entry_line(const char* piece, std::size_t& key_length,
                             const char*& references);

// Read pieces until one starts with "\def\title{" and copy its title into title.
// False when the file ends (or fails) first; title is then empty.
bool scan_title(piece_reader& in, line_buffer& title);

// Append the entries of one index file, labelled with title, to the entry list.
// file_name is used in messages.
void read_index(piece_reader& in, const char* file_name, std::string_view title);

// Process one command-line argument: the title of the document, then the entries of
// its index file, whose name replaces the document's in name itself.
void read_document(char* name);

// Link the last entry back to list_head.
void close_ring();

#endif
