// Line reading in pieces of at most 99 characters from a file descriptor, in static storage.
#ifndef MINIDEX_LINE_READER_H
#define MINIDEX_LINE_READER_H

#include "entry.h"

#include <array>
#include <cstddef>
#include <string_view>

struct input_line {
    std::string_view text;       // valid until the next read
    bool newline_added = false;  // the input ended without one; it is not part of the input
};

class line_reader {
public:
    explicit line_reader(int fd) : fd_(fd) {}
    line_reader(const line_reader&) = delete;
    line_reader& operator=(const line_reader&) = delete;

    // The next line with its newline, or the first 99 characters of a longer line (the
    // rest comes as further lines).  A last line without a newline gets one if it fits.
    // False at the end of the input, or on a read error, when error() is its errno.
    bool next(input_line& line);
    int error() const { return error_; }

private:
    bool fill();

    int fd_;
    int error_ = 0;
    bool at_end_ = false;
    std::size_t begin_ = 0;  // unread input is buffer_[begin_, end_)
    std::size_t end_ = 0;
    std::array<char, 1 << 16> buffer_;
    std::array<char, line_size> last_line_;  // a last line and the newline it lacked
};

#endif
