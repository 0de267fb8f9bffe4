// The far end of a FIFO for black-box tests, held by a child process.
#include "fifo_peer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Everything from `from` to `to`, or as much as `to` takes.
void copy_all(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || write(to, buffer, static_cast<std::size_t>(n)) != n)
            return;
    }
}

}  // namespace

fifo_peer fifo_peer::writer(const std::string& path, std::string_view bytes)
{
    return fifo_peer(path, true, bytes);
}

fifo_peer fifo_peer::reader(const std::string& path)
{
    return fifo_peer(path, false, {});
}

fifo_peer::fifo_peer(const std::string& path, bool writes, std::string_view bytes)
    : path_(path), writes_(writes)
{
    if (mkfifo(path.c_str(), 0644) != 0)
        fail(path.c_str());
    if (!writes) {
        std::FILE* f = std::tmpfile();
        if (f == nullptr || (kept_ = dup(fileno(f))) < 0)
            fail("tmpfile");
        std::fclose(f);
    }
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0)
        fail("fork");
    if (pid_ != 0)
        return;
    // The child only makes system calls, and leaves without running the test's exit work.
    const int fd = open(path.c_str(), writes ? O_WRONLY : O_RDONLY);
    if (fd < 0)
        _exit(127);
    if (!writes) {
        copy_all(fd, kept_);
        _exit(0);
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            break;  // the program closed its end
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    _exit(0);
}

std::string fifo_peer::finish()
{
    if (pid_ <= 0)
        return {};
    if (writes_)
        kill(pid_, SIGKILL);
    int status = 0;
    // A reader still waiting to open the FIFO gets a writer that closes at once; one that
    // is reading gets its end of file once the program's end is closed.
    while (waitpid(pid_, &status, writes_ ? 0 : WNOHANG) == 0) {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
        usleep(1000);
    }
    pid_ = -1;
    std::string received;
    if (kept_ >= 0) {
        lseek(kept_, 0, SEEK_SET);
        char buffer[65536];
        for (ssize_t n; (n = read(kept_, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
        close(kept_);
        kept_ = -1;
    }
    return received;
}
