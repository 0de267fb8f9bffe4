// Reading of document titles and index files into the entry list.
#include "reading.h"

#include "report.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Closes a file descriptor when it goes out of scope.
class open_file {
public:
    explicit open_file(const char* name) : fd_(open(name, O_RDONLY | O_CLOEXEC)) {}
    ~open_file()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    open_file(const open_file&) = delete;
    open_file& operator=(const open_file&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

constexpr std::string_view title_start = "\\def\\title{";  // begins the title line

// What each entry_error is called in its message.
constexpr std::array<const char*, 5> error_names = {"", "missing brace", "unbalanced entry",
                                                    "missing comma", "missing space"};

node* list_tail = &list_head;  // where the next entry is appended

// In static storage: the reader's buffer is far too large for a stack that may not grow.
piece_reader input;                            // every file is read through it in turn
title_buffer document_title;                   // the title of the document being read
std::array<char, piece_reader::most + 1> key;  // the entry's key, apart from its piece

// The characters before the first ".", newline or end of the piece.
std::size_t references_length(const char* s)
{
    std::size_t n = 0;
    while (s[n] != '.' && s[n] != '\n' && s[n] != '\0')
        n++;
    return n;
}

// A read that failed is not an end of file: say so instead of going on as if the
// file were shorter.
void report_read_error(const char* file_name, int error)
{
    report("Couldn't read file %s: %s", file_name, std::strerror(error));
}

// The reference nodes of the entry whose key is in key, from references on, through as
// many continuation pieces as it takes to reach a ".": the newest node, or null when the
// file ends (or fails) first, which is reported.
node* read_references(piece_reader& in, const char* file_name, std::string_view title,
                      const char* references)
{
    node* newest = get_node();
    newest->title = save_string(title);  // the first of the occurrence
    for (;;) {
        const std::size_t length = references_length(references);
        newest->text = save_string({references, length});
        if (references[length] == '.')
            return newest;
        node* more = get_node();
        more->next = newest;
        newest = more;
        // Continuation pieces are references whatever they begin with.
        std::string_view line;
        if (!in.next_terminated(line)) {
            if (in.error() != 0)
                report_read_error(file_name, in.error());
            else
                report("File %s ended in middle of entry for %s!", file_name, key.data());
            return nullptr;
        }
        references = line.data();
    }
}

// Append an entry with the first key_length characters of key and the references down
// from newest to the entry list.
void append_entry(std::size_t key_length, node* newest)
{
    node* entry = get_node();
    entry->key = save_string({key.data(), key_length});
    entry->refs = newest;
    list_tail->next = entry;
    list_tail = entry;
}

}  // namespace

node list_head = {{"  {"}, {nullptr}, nullptr};

entry_error parse_entry_line(const char* piece, std::size_t& key_length,
                             const char*& references)
{
    // Positions 2 and 3 may hold anything but the end of the piece.
    if (piece[2] == '\0' || piece[3] == '\0' || piece[4] != '{')
        return entry_error::missing_brace;
    std::size_t i = 5;
    std::size_t depth = 1;
    do {
        const char c = piece[i];
        if (c == '\0')
            return entry_error::unbalanced_entry;
        if (c == '{')
            depth++;
        else if (c == '}')
            depth--;
        i++;
    } while (depth > 0 || piece[i] == '{');  // {a}{b} is one key
    if (piece[i] != ',')
        return entry_error::missing_comma;
    if (piece[i + 1] != ' ')
        return entry_error::missing_space;
    key_length = i - 2;
    references = piece + i + 2;
    return entry_error::none;
}

bool scan_title(piece_reader& in, title_buffer& title)
{
    title[0] = '\0';
    std::string_view piece;
    while (in.next_terminated(piece)) {
        const char* line = piece.data();
        if (std::strncmp(line, title_start.data(), title_start.size()) != 0)
            continue;
        const char* start = line + title_start.size();
        const std::size_t length = std::strcspn(start, "}");  // all of it if no "}"
        std::memcpy(title.data(), start, length);
        title[length] = '\0';
        return true;
    }
    return false;
}

void read_index(piece_reader& in, const char* file_name, std::string_view title)
{
    std::string_view line;
    while (in.next_terminated(line)) {
        const char* piece = line.data();
        if (piece[0] != '\\' || piece[1] != 'I') {
            if (std::strcmp(piece, "\n") != 0)
                report("couldn't deal with `%.10s...' in file %s!", piece, file_name);
            continue;
        }
        std::size_t key_length = 0;
        const char* references = nullptr;
        const entry_error error = parse_entry_line(piece, key_length, references);
        if (error != entry_error::none) {
            report("%s in file %s: `%.20s...'", error_names[static_cast<std::size_t>(error)],
                   file_name, piece);
            return;
        }
        // Copied, since a continuation line replaces the piece.
        std::memcpy(key.data(), piece + 2, key_length);
        key[key_length] = '\0';
        node* const newest = read_references(in, file_name, title, references);
        if (newest == nullptr)
            return;
        append_entry(key_length, newest);
    }
    if (in.error() != 0)
        report_read_error(file_name, in.error());
}

void read_document(char* name)
{
    {
        const open_file document(name);
        if (document.fd() < 0) {
            report("Couldn't open file %s for reading!", name);
            return;
        }
        input.start(document.fd());
        if (!scan_title(input, document_title)) {
            // A document that cannot be read (a directory, say) is skipped like one
            // that cannot be opened.
            if (input.error() != 0) {
                report_read_error(name, input.error());
                return;
            }
            report("(no title found in file %s)", name);
        }
    }
    const std::size_t length = std::strlen(name);
    if (length < 3) {
        report("Can't form index file name from %s!", name);
        return;
    }
    // In place, so that every later message names the index file.
    std::memcpy(name + length - 3, "idx", 3);
    const open_file index(name);
    if (index.fd() < 0) {
        report("Couldn't open file %s for reading!", name);
        return;
    }
    input.start(index.fd());
    read_index(input, name, document_title.data());
}

void close_ring() { list_tail->next = &list_head; }
