// Reading of a translation-table file as 32-bit words, most significant octet first.
#include "words.h"

#include <cerrno>

int word_reader::next_octet()
{
    if (pos_ == end_) {
        pos_ = 0;
        errno = 0;
        end_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
        if (end_ == 0) {
            // A failed read is no end of file: a directory or a bad disk has more to say.
            if (std::ferror(in_))
                error_ = errno != 0 ? errno : EIO;
            return -1;
        }
    }
    return buffer_[pos_++];
}

// A word across the end of the buffer, or one that ends the reading.
word_status word_reader::read_slowly(std::int32_t& word)
{
    int octet = next_octet();
    if (octet < 0)
        return ended();
    if (octet > 127)
        return word_status::first_octet_too_large;
    std::uint32_t value = static_cast<std::uint32_t>(octet);
    for (int i = 1; i < 4; i++) {
        octet = next_octet();
        if (octet < 0)
            return ended();
        value = value << 8 | static_cast<std::uint32_t>(octet);
    }
    word = static_cast<std::int32_t>(value);
    return word_status::ok;
}
