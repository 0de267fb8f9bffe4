// Reading of document titles and index files into the entry list.
#include "reader.h"

#include "messages.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

struct file_closer {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using unique_file = std::unique_ptr<std::FILE, file_closer>;

constexpr std::string_view title_start = "\\def\\title{";

node* list_tail = &list_head;  // where the next entry is appended

bool read_piece(line_buffer& line, std::FILE* in)
{
    return std::fgets(line.data(), static_cast<int>(line.size()), in) != nullptr;
}

// A read that failed is not an end of file: say so instead of going on as if the
// file were shorter.
void report_read_error(const char* file_name, int error)
{
    print_warning("ixmerge: Couldn't read file %s: %s\n", file_name, std::strerror(error));
}

}  // namespace

node list_head = {{"  {"}, {nullptr}, nullptr};

entry_error parse_entry_line(const char* piece, line_buffer& key, const char*& references)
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
    // A piece holds at most 99 characters, so the key (from position 2) fits.
    std::memcpy(key.data(), piece + 2, i - 2);
    key[i - 2] = '\0';
    references = piece + i + 2;
    return entry_error::none;
}

bool scan_title(std::FILE* in, line_buffer& title)
{
    line_buffer line;
    title[0] = '\0';
    while (read_piece(line, in)) {
        if (std::strncmp(line.data(), title_start.data(), title_start.size()) != 0)
            continue;
        const char* start = line.data() + title_start.size();
        const std::size_t length = std::strcspn(start, "}");  // all of it if no "}"
        std::memcpy(title.data(), start, length);
        title[length] = '\0';
        return true;
    }
    return false;
}

void read_index(std::FILE* in, const char* file_name, const char* title)
{
    line_buffer line;
    line_buffer key;
    while (read_piece(line, in)) {
        const char* piece = line.data();
        if (piece[0] != '\\' || piece[1] != 'I') {
            if (std::strcmp(piece, "\n") != 0)
                print_warning("ixmerge: couldn't deal with `%.10s...' in file %s!\n", piece,
                              file_name);
            continue;
        }
        const char* references = nullptr;
        switch (parse_entry_line(piece, key, references)) {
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
        node* const oldest = get_node();
        oldest->title = save_string(title);
        node* newest = oldest;
        for (;;) {
            const std::size_t length = std::strcspn(references, ".\n");
            newest->text = save_string({references, length});
            if (references[length] == '.')
                break;
            node* more = get_node();
            more->next = newest;
            newest = more;
            // Continuation pieces are references whatever they begin with.
            if (!read_piece(line, in)) {
                if (std::ferror(in))
                    report_read_error(file_name, errno);
                else
                    print_warning("ixmerge: File %s ended in middle of entry for %s!\n",
                                  file_name, key.data());
                return;
            }
            references = line.data();
        }
        node* entry = get_node();
        entry->key = save_string(key.data());
        oldest->next = newest;  // close the ring: see entries.h
        entry->refs = oldest;
        list_tail->next = entry;
        list_tail = entry;
    }
    if (std::ferror(in))
        report_read_error(file_name, errno);
}

void read_document(char* name)
{
    line_buffer title;
    {
        unique_file document(std::fopen(name, "r"));
        if (!document) {
            print_warning("ixmerge: Couldn't open file %s for reading!\n", name);
            return;
        }
        if (!scan_title(document.get(), title)) {
            // A document that cannot be read (a directory, say) is skipped like one
            // that cannot be opened.
            if (std::ferror(document.get())) {
                report_read_error(name, errno);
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
    unique_file index(std::fopen(name, "r"));
    if (!index) {
        print_warning("ixmerge: Couldn't open file %s for reading!\n", name);
        return;
    }
    read_index(index.get(), name, title.data());
}

void close_ring() { list_tail->next = &list_head; }
