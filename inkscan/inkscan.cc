// inkscan: print the PostScript bounding box of the ink in a raw PBM or PPM picture.
#include "messages.h"
#include "scan.h"

#include <array>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* program = "inkscan";  // every message uses it, however invoked
constexpr const char* version = "$Revision: 1.18 $ $Date: 2009-10-13 15:03:49 $";

std::uint32_t resolution = 72;     // -r: dots per inch of the picture
bool loose = false;                // -l: widen the box by a point
const char* input_path = nullptr;  // the last file name; none: standard input

// stdio's usual 4 KiB would cost a system call or two for every row of a wide picture:
// 1.4x the whole program's time on the 40000 x 40000 PBM benchmark.
std::array<char, 128 * 1024> input_buffer;

// Every message: "inkscan: ERROR -- " or "inkscan: WARNING -- ", then the text given.
void report(const char* kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report(const char* kind, const char* format, ...)
{
    std::fprintf(stderr, "%s: %s -- ", program, kind);
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

void print_help()
{
    std::printf("%s: Version %s\n", program, version);
    std::printf(" usage: %s [-l] [-r resolution] [-V] [filename]\n", program);
    std::fputs(" -l: loose bounding box (inkscan is expanded by 1 point)\n"
               " -r: resolution of picture in dpi\n"
               " -V: version information\n"
               " -h: this help\n"
               " inkscan reads a rawppm or rawpbm file and prints out the\n"
               " bounding box of the image. If no filename is specified\n"
               " input is read from standard input.\n",
               stdout);
}

// Measure the picture at input_path (none: standard input) and print its box at the
// resolution, widened if loose.  Trouble is reported on standard error and leaves standard
// output empty, except for a picture cut short, whose whole rows are still measured.
void scan_picture()
{
    const char* name = input_path != nullptr ? input_path : "- STDIN -";
    std::FILE* in = stdin;
    if (input_path != nullptr) {
        in = std::fopen(input_path, "r");
        if (in == nullptr) {
            report("ERROR", "could not open file %s\n", name);
            return;
        }
    }
    std::setvbuf(in, input_buffer.data(), _IOFBF, input_buffer.size());
    const scan_result result = scan_stream(in);
    std::fclose(in);

    switch (result.status) {
    case scan_status::not_picture:
        report("ERROR", "%s is not in ppmraw or pbmraw format\n", name);
        return;
    case scan_status::no_size:
        report("ERROR", "no valid picture size in %s\n", name);
        return;
    case scan_status::no_memory:
        report("ERROR", "not enough memory to read in one row of the picture\n");
        return;
    case scan_status::read_error:
        report("ERROR", "could not read file %s: %s\n", name, std::strerror(result.error));
        return;
    case scan_status::incomplete:
        report("WARNING", "fread incomplete - file %s seems to be corrupt\n", name);
        break;
    case scan_status::complete:
        break;
    }
    const point_box box = to_points(result.ink, result.header.height, resolution, loose);
    std::printf("%%%%BoundingBox: %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 "\n", box.llx,
                box.lly, box.urx, box.ury);
    std::printf("%%%%HiResBoundingBox: %f %f %f %f\n", box.hx1, box.hy1, box.hx2, box.hy2);
}

}  // namespace

int main(int argc, char* argv[])
{
    check_output_at_exit(program);
    // Each option is a whole argument; help and version act at once, when they are met.
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-l") == 0) {
            loose = true;
        } else if (std::strcmp(arg, "-r") == 0) {
            if (i + 1 == argc) {
                report("ERROR", "Missing resolution after -r\n");
                break;
            }
            arg = argv[++i];
            if (!parse_resolution(arg, resolution)) {
                report("ERROR", "invalid resolution %s\n", arg);
                return 1;
            }
        } else if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0) {
            std::printf("%s: inkscan Version %s\n", program, version);
            return 0;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            print_help();
            return 0;
        } else if (arg[0] == '-') {
            report("ERROR", "unknown option %s\n call %s -h for help on usage\n", arg, program);
            return 1;
        } else {
            input_path = arg;
        }
    }
    scan_picture();
    return 0;
}
