// Text read in line pieces, cut exactly as fgets with a buffer of 100 characters cuts it.
#include "piece_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

void piece_reader::start(int fd)
{
    fd_ = fd;
    error_ = 0;
    at_end_ = false;
    begin_ = 0;
    end_ = 0;
    covered_at_ = nullptr;
}

// Keep the unused part of a line, then take what the descriptor has: a pipe or terminal
// gives a line at a time, and waiting for a full buffer would hold up a filter's output.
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

bool piece_reader::next(std::string_view& piece)
{
    if (covered_at_ != nullptr) {
        *covered_at_ = covered_;
        covered_at_ = nullptr;
    }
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
            if (error_ != 0 || available == 0)
                return false;
            length = available;
        }
        begin_ += length;
        piece = {start, length};
        return true;
    }
}

bool piece_reader::next_terminated(std::string_view& piece)
{
    if (!next(piece))
        return false;
    // The buffer has room for a null after a full buffer.
    covered_at_ = buffer_.data() + begin_;
    covered_ = *covered_at_;
    *covered_at_ = '\0';
    return true;
}
