// Standard input for the converters: mapped windows for regular files, reads otherwise.
#include "input.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes converted at a time: the output of one block waits in a buffer of four times that.
constexpr std::size_t block_size = 128 * 1024;
std::array<unsigned char, block_size> input;  // for reads only
std::array<unsigned char, converter::output_bound(block_size)> output;

// A file that shrinks under its mapping raises SIGBUS at the first access past its new
// end.  That is a failed read, not a crash: the handler jumps back out of the block.
sigjmp_buf bus_jump;
const unsigned char* volatile mapped_begin = nullptr;  // the window being read
const unsigned char* volatile mapped_end = nullptr;

void on_bus(int sig, siginfo_t* info, void*)
{
    const auto* at = static_cast<const unsigned char*>(info->si_addr);
    if (at >= mapped_begin && at < mapped_end)
        siglongjmp(bus_jump, 1);
    // Not a read of the window: a fault of its own, left to the default action.
    std::signal(sig, SIG_DFL);
}

// Convert n mapped bytes into output; false if they could not all be read.  Nothing set
// after sigsetjmp is used after the jump.
[[gnu::noinline]] bool convert_mapped_block(converter& conv, const unsigned char* in, std::size_t n,
                          unsigned char*& out_end)
{
    if (sigsetjmp(bus_jump, 0) != 0)
        return false;
    out_end = conv.convert(in, n, output.data());
    return true;
}

void hand_over(output_sink sink, void* context, const unsigned char* end)
{
    sink(output.data(), static_cast<std::size_t>(end - output.data()), context);
}

// Convert the file from start to size through mapped windows; *done is where mapping
// stopped (size, unless a window could not be mapped).  Returns 0 or EIO.
int convert_mapped(int fd, off_t start, off_t size, std::size_t window, converter& conv,
                   output_sink sink, void* context, off_t* done)
{
    struct sigaction bus {};
    struct sigaction old_bus {};
    bus.sa_sigaction = on_bus;
    // The handler leaves by a jump, which would leave SIGBUS blocked but for SA_NODEFER.
    bus.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&bus.sa_mask);
    sigaction(SIGBUS, &bus, &old_bus);

    int error = 0;
    off_t at = start;
    while (at < size && error == 0) {
        const off_t base = at - at % static_cast<off_t>(window);
        const std::size_t length = static_cast<std::size_t>(
            std::min(static_cast<off_t>(window), size - base));
        void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, base);
        if (map == MAP_FAILED)
            break;
        const auto* begin = static_cast<const unsigned char*>(map);
        mapped_begin = begin;
        mapped_end = begin + length;
        for (const unsigned char* p = begin + (at - base); p < begin + length;) {
            const std::size_t n =
                std::min(block_size, static_cast<std::size_t>(begin + length - p));
            // The state before the block: a block that fails leaves conv half-way.
            const converter before = conv;
            unsigned char* end = nullptr;
            if (!convert_mapped_block(conv, p, n, end)) {
                hand_over(sink, context, converter(before).finish(output.data()));
                error = EIO;
                break;
            }
            hand_over(sink, context, end);
            p += n;
        }
        mapped_begin = nullptr;
        mapped_end = nullptr;
        munmap(map, length);
        at = base + static_cast<off_t>(length);
    }
    sigaction(SIGBUS, &old_bus, nullptr);
    *done = at;
    return error;
}

}  // namespace

int convert_input(int fd, converter& conv, output_sink sink, void* context, std::size_t window)
{
    struct stat st {};
    const off_t start = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? lseek(fd, 0, SEEK_CUR) : -1;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (start >= 0 && start < st.st_size && window % page == 0) {
        off_t done = start;
        const int error = convert_mapped(fd, start, st.st_size, window, conv, sink, context, &done);
        if (error != 0)
            return error;
        // The rest (what the file gained meanwhile, or what could not be mapped) is read
        // from where mapping stopped; the offset ends up where reading would leave it.
        if (lseek(fd, done, SEEK_SET) < 0) {
            const int seek_error = errno;
            hand_over(sink, context, conv.finish(output.data()));
            return seek_error;
        }
    }
    for (;;) {
        const ssize_t n = read(fd, input.data(), input.size());
        if (n > 0) {
            hand_over(sink, context, conv.convert(input.data(), static_cast<std::size_t>(n),
                                                  output.data()));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int error = n < 0 ? errno : 0;
        // A failed read ends the input like its end does, but as a failure.
        hand_over(sink, context, conv.finish(output.data()));
        return error;
    }
}
