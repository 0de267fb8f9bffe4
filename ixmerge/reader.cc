// Reading of document titles and index files into the entry list.
#include "reader.h"

#include "messages.h"

#include <algorithm>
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

constexpr std::string_view title_start = "\\def\\title{";

node* list_tail = &list_head;  // where the next entry is appended
std::size_t entries_kept = 0;  // entries behind list_head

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
    print_warning("ixmerge: Couldn't read file %s: %s\n", file_name, std::strerror(error));
}

}  // namespace

bool piece_reader::fill()
{
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    for (;;) {
        const ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - 1 - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0)
            return false;
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

const char* piece_reader::next()
{
    constexpr std::size_t most = line_size - 1;
    buffer_[begin_] = covered_;
    for (;;) {
        char* const start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* newline = std::memchr(start, '\n', std::min(available, most));
        std::size_t length = 0;
        if (newline != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
        } else if (available >= most) {
            length = most;
        } else if (!at_end_) {
            at_end_ = !fill();
            continue;
        } else {
            // As with fgets, a failed read gives no piece, even of what came before it.
            if (error_ != 0 || available == 0)
                return nullptr;
            length = available;  // a last line without a newline
        }
        begin_ += length;
        covered_ = buffer_[begin_];
        buffer_[begin_] = '\0';
        return start;
    }
}

node list_head = {{"  {"}, {nullptr}, nullptr};
void (*hand_over)(node* first, node* last) = nullptr;
std::size_t part_entries = 16384;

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

bool scan_title(piece_reader& in, line_buffer& title)
{
    title[0] = '\0';
    while (const char* line = in.next()) {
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
    while (const char* piece = in.next()) {
        if (piece[0] != '\\' || piece[1] != 'I') {
            if (std::strcmp(piece, "\n") != 0)
                print_warning("ixmerge: couldn't deal with `%.10s...' in file %s!\n", piece,
                              file_name);
            continue;
        }
        std::size_t key_length = 0;
        const char* references = nullptr;
        switch (parse_entry_line(piece, key_length, references)) {
        case entry_error::none:
            break;
        case entry_error::missing_brace:
            print_warning("ixmerge: missing brace in file %s: `%.20s...'\n", file_name, piece);
            return;
        case entry_error::unbalanced_entry:
            print_warning("ixmerge: unbalanced entry in file %s: `%.20s...'\n", file_name,
                          piece);
            return;
        case entry_error::missing_comma:
            print_warning("ixmerge: missing comma in file %s: `%.20s...'\n", file_name, piece);
            return;
        case entry_error::missing_space:
            print_warning("ixmerge: missing space in file %s: `%.20s...'\n", file_name, piece);
            return;
        }
        // The key stays in the piece while the references end on the same line, the
        // usual case; a continuation replaces the piece, so then it moves here.
        std::string_view key(piece + 2, key_length);
        line_buffer kept_key;
        node* const oldest = get_node();
        oldest->title = save_string(title);
        node* newest = oldest;
        for (;;) {
            const std::size_t length = references_length(references);
            newest->text = save_string({references, length});
            if (references[length] == '.')
                break;
            node* more = get_node();
            more->next = newest;
            newest = more;
            if (key.data() != kept_key.data()) {
                std::memcpy(kept_key.data(), key.data(), key.size());
                kept_key[key.size()] = '\0';
                key = {kept_key.data(), key.size()};
            }
            // Continuation pieces are references whatever they begin with.
            references = in.next();
            if (references == nullptr) {
                if (in.error() != 0)
                    report_read_error(file_name, in.error());
                else
                    print_warning("ixmerge: File %s ended in middle of entry for %s!\n",
                                  file_name, kept_key.data());
                return;
            }
        }
        node* entry = get_node();
        entry->key = save_string(key);
        oldest->next = newest;  // close the ring: see entries.h
        entry->refs = oldest;
        list_tail->next = entry;
        list_tail = entry;
        if (hand_over != nullptr && ++entries_kept == part_entries) {
            seal_strings();  // the sort reads keys a word at a time
            hand_over(list_head.next, list_tail);
            list_tail = &list_head;
            entries_kept = 0;
        }
    }
    if (in.error() != 0)
        report_read_error(file_name, in.error());
}

void read_document(char* name)
{
    line_buffer title;
    {
        const open_file document(name);
        if (document.fd() < 0) {
            print_warning("ixmerge: Couldn't open file %s for reading!\n", name);
            return;
        }
        piece_reader in(document.fd());
        if (!scan_title(in, title)) {
            // A document that cannot be read (a directory, say) is skipped like one
            // that cannot be opened.
            if (in.error() != 0) {
                report_read_error(name, in.error());
                return;
            }
            print_warning("ixmerge: (no title found in file %s)\n", name);
        }
    }
    const std::size_t length = std::strlen(name);
    if (length < 3) {
        print_warning("ixmerge: Can't form index file name from %s!\n", name);
        return;
    }
    // In place, so that every later message names the index file.
    std::memcpy(name + length - 3, "idx", 3);
    const open_file index(name);
    if (index.fd() < 0) {
        print_warning("ixmerge: Couldn't open file %s for reading!\n", name);
        return;
    }
    piece_reader in(index.fd());
    read_index(in, name, title.data());
}

void close_ring() { list_tail->next = &list_head; }
