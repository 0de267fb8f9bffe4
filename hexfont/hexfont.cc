// hexfont: convert a Type 1 font from the segmented binary form to the hexadecimal form.
#include "dirseek.h"
#include "extension.h"
#include "messages.h"
#include "segments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace {

bool verbose = false;              // -v: trace the segments on standard output
const char* input_name = nullptr;  // pfbfile, as typed
const char* output_name = nullptr; // pfafile, or derived from pfbfile; lives until exit

[[noreturn]] void usage()
{
    exit_with_message("Usage: %s [-v] pfbfile [pfafile]\n", "hexfont");
}

// The options, the input name, and the output name, given or derived from the input's.
void read_arguments(int argc, char* argv[])
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        for (const char* p = argv[i] + 1; *p != '\0'; p++) {
            if (*p != 'v')
                exit_with_message("%s: %c invalid option\n", "hexfont", *p);
            verbose = true;
        }
    }
    if (i == argc) {
        print_warning("hexfont (fontmill) version 1.8\n");
        usage();
    }
    // From the input name on, arguments are names, whatever their first character.
    input_name = argv[i++];
    if (argc - i > 1)
        usage();
    output_name = i < argc ? argv[i] : replace_extension(input_name, ".pfa");
    if (output_name == nullptr)
        exit_with_message("Out of memory\n");
}

// Whether opening name for writing would truncate the already open input: the same name,
// or another name (a link, "./font.pfb") for the same file.  A regular file would be lost
// that way, and a FIFO would take the output back as input until it filled and hexfont
// waited on itself; a device such as /dev/null may well be both.
bool is_input_file(std::FILE* in, const char* name)
{
    struct stat in_stat;
    struct stat out_stat;
    return fstat(fileno(in), &in_stat) == 0 &&
           (S_ISREG(in_stat.st_mode) || S_ISFIFO(in_stat.st_mode)) &&
           stat(name, &out_stat) == 0 && in_stat.st_dev == out_stat.st_dev &&
           in_stat.st_ino == out_stat.st_ino;
}

const char* reason(int error)
{
    return std::strerror(error != 0 ? error : EIO);
}

// Close both files, output first, and tell whether everything written reached the output.
bool close_files(std::FILE* in, std::FILE* out)
{
    int error = 0;
    bool written = true;
    if (std::fflush(out) != 0 || std::ferror(out)) {
        error = errno;
        written = false;
    }
    if (dsk_fclose_trace(out) != 0 && written) {
        error = errno;
        written = false;
    }
    if (!written)
        print_warning("hexfont: %s: write error: %s\n", output_name, reason(error));
    dsk_fclose_trace(in);
    return written;
}

std::FILE* open_input()
{
    std::FILE* in = dsk_fopen_trace(input_name, "rb");
    if (in == nullptr)
        exit_with_message("Can't open %s\n", input_name);
    if (is_input_file(in, output_name))
        exit_with_message("hexfont: output file %s would overwrite the input\n", output_name);
    return in;
}

// How a conversion ended: nothing for the end segment; for anything else its message and
// the end of the program.
void report(const conversion& c)
{
    switch (c.how) {
    case outcome::end_segment:
        return;
    case outcome::not_pfb:
        exit_with_message("%s: not a pfb file.\n", input_name);
    case outcome::unknown_type:
        exit_with_message("Unknown field type: %d\n", c.value);
    case outcome::bad_length:
        exit_with_message("%s: bad segment length %d.\n", input_name, c.value);
    case outcome::unexpected_end:
        exit_with_message("%s: unexpected end of file.\n", input_name);
    case outcome::read_error:
        exit_with_message("%s: read error: %s.\n", input_name, reason(c.value));
    case outcome::write_error:
        exit_with_message("hexfont: %s: write error: %s\n", output_name, reason(c.value));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    check_output_at_exit("hexfont");
    read_arguments(argc, argv);
    // Open the input first, so a missing input never creates or truncates the output.
    std::FILE* in = open_input();
    // Read the first header whole before the output is opened: an input that does not even
    // start as a segmented font (empty, unreadable, cut short, anything else) must not cost
    // the user the file that the output would replace.
    std::FILE* const trace = verbose ? stdout : nullptr;
    segment_header first;
    if (const std::optional<conversion> bad = read_header(in, first)) {
        trace_header(first, trace);
        report(*bad);  // a failure, never the end segment: does not return
    }
    std::FILE* out = dsk_fopen_trace(output_name, "wb");
    if (out == nullptr)
        exit_with_message("Can't open %s\n", output_name);

    const conversion c = convert_font(in, out, trace, first);
    // A write error is reported at once, before the files are closed: closing would only
    // report it again.  Any other failure is reported after they are closed, so that a
    // write that fails only at the close is reported too.
    if (c.how == outcome::write_error)
        report(c);
    const bool written = close_files(in, out);
    report(c);
    return written ? 0 : 1;
}
