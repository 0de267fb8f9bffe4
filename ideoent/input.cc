// Standard input for the converters, read in blocks.
#include "input.h"

#include <array>
#include <cerrno>
#include <unistd.h>

namespace {

// Static, not on the stack: together more than half a megabyte.
std::array<unsigned char, read_block_size> input;
std::array<unsigned char, converter::output_bound(read_block_size)> output;

void hand_over(output_sink sink, void* context, const unsigned char* end)
{
    sink(output.data(), static_cast<std::size_t>(end - output.data()), context);
}

}  // namespace

int convert_input(int fd, converter& conv, output_sink sink, void* context)
{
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
        // A failed read ends the input like its end does, but as a failure: reading on
        // could fail without end.
        hand_over(sink, context, conv.finish(output.data()));
        return error;
    }
}
