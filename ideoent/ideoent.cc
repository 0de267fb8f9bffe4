// ideoent, ideoentsj, ideoentb5: rewrite the entity references of TeX source, and in
// the last two also its double-byte characters, into DEL-delimited macro text.
// The build sets IDEOENT_NAME (the program's name) and IDEOENT_LEADS (a lead_set).
#include "convert.h"
#include "input.h"
#include "messages.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* program = IDEOENT_NAME;
constexpr const char* banner = IDEOENT_NAME " (Ideopack ver. 4.8.4)";
constexpr lead_set leads = lead_set::IDEOENT_LEADS;

// After a failed write there is no point in reading on: write_output ends the run.
void put(const unsigned char* data, std::size_t size, void*)
{
    write_output(data, size);
}

}  // namespace

// Arguments are ignored.
int main()
{
    check_output_at_exit(program);
    std::printf("\\def\\CNSpreproc{%s}", banner);
    converter conv(leads);
    const int error = convert_input(STDIN_FILENO, conv, put, nullptr);
    if (error != 0)
        exit_with_message("%s: read error: %s\n", program, std::strerror(error));
    return 0;
}
