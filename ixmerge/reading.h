// Reading of document titles and index files into the entry list.
#ifndef IXMERGE_READING_H
#define IXMERGE_READING_H

#include "piece_reader.h"
#include "pools.h"

#include <array>
#include <cstddef>
#include <string_view>

// A line is read at most 99 characters at a time: a longer line comes in pieces, each
// handled as a line of its own.  A title comes from one piece.
using title_buffer = std::array<char, piece_reader::most + 1>;

// Head of the entry list: key "  {" (empty text, so it orders before every entry).
// Entries are appended behind it in reading order; close_ring() makes the list circular.
extern node list_head;

enum class entry_error { none, missing_brace, unbalanced_entry, missing_comma, missing_space };

// Parse the "\I" line piece up to its references: on success the key_length
// characters from piece + 2 on are the kind characters, "{" and the key text, and
// references points just after ", ".
entry_error parse_entry_line(const char* piece, std::size_t& key_length,
                             const char*& references);

// Read pieces until one starts with "\def\title{" and copy its title into title.
// False when the file ends (or fails) first; title is then empty.
bool scan_title(piece_reader& in, title_buffer& title);

// Append the entries of one index file, labelled with title, to the entry list.
// file_name is used in messages.
void read_index(piece_reader& in, const char* file_name, std::string_view title);

// Process one command-line argument: the title of the document, then the entries of
// its index file, whose name replaces the document's in name itself.
void read_document(char* name);

// Link the last entry back to list_head.
void close_ring();

#endif
