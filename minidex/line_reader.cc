// Line reading in pieces of at most 99 characters from a file descriptor, in static storage.
#include "line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

bool line_reader::next(input_line& line)
{
    constexpr std::size_t most = line_size - 1;
    for (;;) {
        const std::size_t available = end_ - begin_;
        const char* start = buffer_.data() + begin_;
        const auto* newline =
            static_cast<const char*>(std::memchr(start, '\n', std::min(available, most)));
        if (newline != nullptr || available >= most) {
            const std::size_t length =
                newline != nullptr ? static_cast<std::size_t>(newline - start) + 1 : most;
            line = {{start, length}, false};
            begin_ += length;
            return true;
        }
        if (at_end_) {
            if (available == 0)
                return false;
            std::copy(start, start + available, last_line_.begin());
            last_line_[available] = '\n';
            line = {{last_line_.data(), available + 1}, true};
            begin_ = end_;
            return true;
        }
        if (!fill())
            return false;
    }
}

// Keep the unread part of a line, then read what the descriptor has: a pipe or terminal
// gives a line at a time, and waiting for a full buffer would hold up the output.
bool line_reader::fill()
{
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    for (;;) {
        const ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            at_end_ = true;
            return true;
        }
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}
