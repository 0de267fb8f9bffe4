// Message helpers and the standard-output check shared by the programs of the kit.
#ifndef KIT_COMMON_MESSAGES_H
#define KIT_COMMON_MESSAGES_H

#include <cstddef>

// Format a message onto standard error and end the program with status 1.
// Nothing is added: the caller's format carries any prefix and its "\n".
[[noreturn]] void exit_with_message(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// Format a message onto standard error, flush it and return.  Nothing is added.
void print_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// From now on, however the program ends (return from main, exit, a fatal message),
// standard output is flushed and checked first.  If a write to it failed, the
// program writes "<program>: write error: <reason>" to standard error and ends with
// status 1, or with the status it was already ending with if that was not 0.
// Call it first thing in main; program must stay valid until exit.
void check_output_at_exit(const char* program);

// For programs that see a failed write of standard output themselves (in large blocks
// nothing stays buffered for the check at exit, and reading on would be pointless):
// the same message with the given error number, then the end, status 1.
[[noreturn]] void exit_write_error(int error);

// fwrite to standard output; on failure, exit_write_error with the write's reason.
void write_output(const void* data, std::size_t size);

#endif
