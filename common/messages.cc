// Message helpers and the standard-output check shared by the programs of the kit.
#include "messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdlib.h>
#include <unistd.h>

void exit_with_message(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::exit(1);
}

void print_warning(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

namespace {

const char* checked_program = "?";  // name for the write-error message

[[noreturn]] void report_write_error(int error, int status)
{
    std::fprintf(stderr, "%s: write error: %s\n", checked_program,
                 std::strerror(error != 0 ? error : EIO));
    // Other streams (an output file) still get their data: flush them before leaving.
    std::fflush(nullptr);
    _exit(status);
}

// Runs inside exit(), before the C library flushes the streams.  on_exit, unlike
// atexit, hands over the status, so a failure status is kept rather than turned
// into 1.
void check_output(int status, void*)
{
    // errno is not cleared first: when an earlier write failed and there is nothing
    // left to flush, it still holds that write's reason.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    report_write_error(errno, status != 0 ? status : 1);
}

bool checking = false;  // check_output is registered

}  // namespace

void check_output_at_exit(const char* program)
{
    if (!checking)
        on_exit(check_output, nullptr);
    checking = true;
    checked_program = program;
}

void exit_write_error(int error)
{
    report_write_error(error, 1);
}

void write_output(const void* data, std::size_t size)
{
    errno = 0;
    if (std::fwrite(data, 1, size, stdout) != size || std::ferror(stdout))
        exit_write_error(errno);
}
