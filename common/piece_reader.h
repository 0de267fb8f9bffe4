// Text read in line pieces, cut exactly as fgets with a buffer of 100 characters cuts it.
#ifndef KIT_COMMON_PIECE_READER_H
#define KIT_COMMON_PIECE_READER_H

#include <array>
#include <cstddef>
#include <string_view>

// Reads a file descriptor through a 64 KiB buffer of its own, taking nothing from the
// heap: under a memory cap ixmerge then runs out only in its pools, with their message
// and status, where fopen's FILE could fail first and pass a document off as missing.
// With fgets and 100 characters of room instead (a piece with a NUL measured up to the
// last NUL), minidex takes 1.34x as long on its 2,000,000-line benchmark and ixmerge 1.03x
// on its 200 x 5000 entries.  Keep the reader in static storage.
class piece_reader {
public:
    // fgets with 100 characters of room reads at most 99 of a line.
    static constexpr std::size_t most = 99;

    piece_reader() = default;
    piece_reader(const piece_reader&) = delete;
    piece_reader& operator=(const piece_reader&) = delete;

    // Read fd from here on; whatever was left of the file before is dropped.
    void start(int fd);

    // The next piece: up to and including a newline but at most `most` characters, or
    // what is left of a last line without a newline.  Valid until the next call.  False
    // at the end of the file, and when a read fails (error() then holds its errno): as
    // with fgets, a failed read gives no piece, not even of what came before it.
    bool next(std::string_view& piece);

    // next, with a null character after the piece, so that C string functions stop at
    // its end (and at a null inside it, as after fgets).
    bool next_terminated(std::string_view& piece);

    // The errno of a failed read, or 0.
    int error() const { return error_; }

private:
    // Read more behind the unused characters; false at the end or on a failure.
    bool fill();

    int fd_ = -1;
    int error_ = 0;
    bool at_end_ = false;       // nothing more to read
    std::size_t begin_ = 0;     // the first unused character
    std::size_t end_ = 0;       // one past the last
    char* covered_at_ = nullptr;  // where next_terminated put its null, if anywhere
    char covered_ = '\0';          // the character that was there
    std::array<char, (1 << 16) + 1> buffer_;  // room for a null after a full buffer
};

#endif
