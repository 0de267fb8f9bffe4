// permcalc: print the permission bits of a file as a symbolic mode would change them.
#include "messages.h"
#include "mode.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

const char* program = "permcalc";  // as invoked: every message uses it

void print_help()
{
    std::printf("Usage: %s MODE FILE\n", program);
    std::fputs("  Print octal permissions of FILE as modified by MODE on standard output.\n"
               "  MODE is a subset of the symbolic permissions accepted by chmod.\n"
               "  Use MODE = to obtain the unchanged permissions.\n"
               "\n"
               "--help      display this help and exit\n"
               "--version   output version information and exit\n"
               "\n"
               "Email bug reports to texkit-bugs@lists.example.org.\n",
               stdout);
}

void print_version()
{
    // The version is the path-search library's, as its build sets it (DIRSEEK_VERSION).
    std::printf("%s (dirseek version %s)\n", program, DIRSEEK_VERSION);
    std::fputs("Copyright (c) 2026 The texkit authors.\n"
               "Permission to use, copy, modify, and distribute this software for any\n"
               "purpose with or without fee is granted under the ISC licence.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n"
               "Written by the texkit authors.\n",
               stdout);
}

// "<program>: " and the message on standard error, then the end with status 1.
[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* format, ...)
{
    std::fprintf(stderr, "%s: ", program);
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::exit(1);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 0)
        program = argv[0];
    check_output_at_exit(program);
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        print_help();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        print_version();
        return 0;
    }
    if (argc != 3)
        fail("Need exactly two arguments.\nTry `%s --help' for more information.\n", program);
    // The whole mode is checked before the file is looked at.
    const mode_change change = parse_mode(argv[1]);
    if (change.error == mode_error::missing_operator)
        fail("Invalid mode\n");
    if (change.error == mode_error::unexpected_character)
        fail("Invalid mode.\n");
    struct stat st;
    if (stat(argv[2], &st) != 0) {
        const int error = errno;
        // perror's form, which leaves out the colon after an empty name.
        fail("%s%s%s\n", argv[2], argv[2][0] != '\0' ? ": " : "", std::strerror(error));
    }
    std::printf("%o\n", apply_mode(change, st.st_mode));
    return 0;
}
