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

const char* checked_program = nullptr;  // name for the write-error message

// Runs inside exit(), before the C library flushes the streams.  on_exit, unlike
// atexit, hands over the status, so a failure status is kept rather than turned
// into 1.
void check_output(int status, void*)
{
    // errno is not cleared first: when an earlier write failed and there is nothing
    // left to flush, it still holds that write's reason.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: write error: %s\n", checked_program, std::strerror(error));
    // Other streams (an output file) still get their data: flush them before leaving.
    std::fflush(nullptr);
    _exit(status != 0 ? status : 1);
}

}  // namespace

void check_output_at_exit(const char* program)
{
    if (checked_program == nullptr)
        on_exit(check_output, nullptr);
    checked_program = program;
}
