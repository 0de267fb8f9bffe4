// ideoent, ideoentsj, ideoentb5: rewrite the entity references of TeX source, and in
// the last two also its double-byte characters, into DEL-delimited macro text.
// The build sets IDEOENT_NAME (the program's name) and IDEOENT_LEADS (a lead_set).
#include "convert.h"
#include "messages.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* program = IDEOENT_NAME;
constexpr const char* banner = IDEOENT_NAME " (Ideopack ver. 4.8.4)";
constexpr lead_set leads = lead_set::IDEOENT_LEADS;

// Blocks, not bytes: ordinary bytes are copied in runs.  Memory stays the same
// whatever the size of the input.
constexpr std::size_t block_size = 128 * 1024;
std::array<unsigned char, block_size> input;
std::array<unsigned char, converter::output_bound(block_size)> output;

// After a failed write there is no point in reading on: write_output ends the run.
void put(const unsigned char* end)
{
    write_output(output.data(), static_cast<std::size_t>(end - output.data()));
}

}  // namespace

// Arguments are ignored.
int main()
{
    check_output_at_exit(program);
    std::printf("\\def\\CNSpreproc{%s}", banner);
    converter conv(leads);
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, input.data(), input.size());
        if (n > 0) {
            put(conv.convert(input.data(), static_cast<std::size_t>(n), output.data()));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int error = errno;
        // A failed read ends the input like its end does, but as a failure.
        put(conv.finish(output.data()));
        if (n < 0) {
            std::fprintf(stderr, "%s: read error: %s\n", program, std::strerror(error));
            return 1;
        }
        return 0;
    }
}
