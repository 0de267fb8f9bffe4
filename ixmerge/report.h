// ixmerge's one message shape: "ixmerge: ", the text, a newline, on standard error.
#ifndef IXMERGE_REPORT_H
#define IXMERGE_REPORT_H

#include <cstdarg>
#include <cstdio>

// Write "ixmerge: ", the text formatted from format, and a newline onto standard error.
__attribute__((format(printf, 1, 2))) inline void report(const char* format, ...)
{
    std::fputs("ixmerge: ", stderr);
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

#endif
