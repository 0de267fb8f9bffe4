// printf into a string: tests work out the text a program must print with its own formats.
#ifndef KIT_TEST_SUPPORT_PRINTED_H
#define KIT_TEST_SUPPORT_PRINTED_H

#include <string>

// What printf would print for format and the arguments, however long.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
