// Standard input for the converters: read in fixed blocks and converted block by block.
#ifndef KIT_IDEOENT_INPUT_H
#define KIT_IDEOENT_INPUT_H

#include "convert.h"

#include <cstddef>

// Receives each converted piece of output, in order.
using output_sink = void (*)(const unsigned char* data, std::size_t size, void* context);

// Bytes asked of each read.  The output of one block waits in a buffer of four times
// that, so memory stays the same whatever the size of the input.
constexpr std::size_t read_block_size = 128 * 1024;

// Convert what fd holds from its offset to its end, handing the output to sink.  Returns
// 0 at the end of the input, or the error number of a failed read; either way the bytes
// conv held back have been handed over.
int convert_input(int fd, converter& conv, output_sink sink, void* context);

#endif
