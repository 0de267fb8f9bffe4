// printf into a string.
#include "printed.h"

#include <cstdarg>
#include <cstdio>

// vsnprintf is called twice: first with no buffer to measure the text, then to write it into a
// string of exactly that length.
std::string printed(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // Measuring uses up args, so a copy is kept for the second pass that writes the text.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(static_cast<std::size_t>(n < 0 ? 0 : n), '\0');
    // The +1 lets the closing null land on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}
