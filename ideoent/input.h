// Standard input for the converters: a regular file is mapped a window at a time, so that
// no copy of it passes through a buffer; anything else is read in blocks.
#ifndef KIT_IDEOENT_INPUT_H
#define KIT_IDEOENT_INPUT_H

#include "convert.h"

#include <cstddef>

// Receives each converted piece of output, in order.
using output_sink = void (*)(const unsigned char* data, std::size_t size, void* context);

// Bytes mapped at a time.  Mapped pages count as memory in use, so a window is unmapped
// before the next one is mapped: memory stays the same whatever the size of the file.
constexpr std::size_t default_window = 512 * 1024;

// Convert what fd holds from its offset to its end, handing the output to sink.  A
// regular file is mapped in windows of window bytes (a multiple of the page size) and its
// offset is moved past what was mapped, as reading would move it; what cannot be mapped
// is read.  Returns 0 at the end of the input, or the error number of a failed read
// (a file that shrank under a mapping fails with EIO); either way the bytes conv held back
// have been handed over, and nothing was for the part that could not be read.
int convert_input(int fd, converter& conv, output_sink sink, void* context,
                  std::size_t window = default_window);

#endif
