// The far end of a FIFO for black-box tests, held by a child process, so that a program
// that opens a FIFO neither waits forever for a partner nor makes the test wait.
#ifndef KIT_TEST_SUPPORT_FIFO_PEER_H
#define KIT_TEST_SUPPORT_FIFO_PEER_H

#include <string>
#include <string_view>
#include <sys/types.h>

class fifo_peer {
public:
    // Make a FIFO at path (mode 0644) and open it for writing in a child, which writes
    // bytes and closes it: a program reading it sees bytes, then the end of the input.
    static fifo_peer writer(const std::string& path, std::string_view bytes);
    // Make a FIFO at path and open it for reading in a child, which keeps what it reads.
    static fifo_peer reader(const std::string& path);

    ~fifo_peer() { finish(); }
    fifo_peer(const fifo_peer&) = delete;
    fifo_peer& operator=(const fifo_peer&) = delete;

    // Call once the program has ended.  A writer is ended (the program has taken what it
    // wanted, or never opened the FIFO); a reader is given the end of its input.  Returns
    // what a reader read.
    std::string finish();

private:
    fifo_peer(const std::string& path, bool writes, std::string_view bytes);

    std::string path_;
    bool writes_;
    int kept_ = -1;  // a reader's copy of what it read
    pid_t pid_ = -1;
};

#endif
