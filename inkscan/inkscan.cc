// inkscan: print the PostScript bounding box of the ink in a raw PBM or PPM picture.
#include "messages.h"
#include "scan.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* program = "inkscan";  // every message uses it, however invoked
constexpr const char* version = "$Revision: 1.18 $ $Date: 2009-10-13 15:03:49 $";

std::uint32_t resolution = 72;     // -r: dots per inch of the picture
bool loose = false;                // -l: widen the box by a point
const char* input_path = nullptr;  // the last file name; none: standard input

// stdio's usual 4 KiB would cost a system call or two for every row of a wide picture.
std::array<char, 128 * 1024> input_buffer;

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

// Measure the picture at path (none: standard input) and print its box.  Trouble is
// reported on standard error and leaves standard output empty, except for a picture
// cut short, whose whole rows are still measured.
void scan_picture(const char* path, std::uint32_t dpi, bool widen)
{
    const char* name = path != nullptr ? path : "- STDIN -";
    std::FILE* in = stdin;
    if (path != nullptr) {
        in = std::fopen(path, "r");
        if (in == nullptr) {
            print_warning("%s: ERROR -- could not open file %s\n", program, name);
            return;
        }
    }
    std::setvbuf(in, input_buffer.data(), _IOFBF, input_buffer.size());
    const scan_result result = scan_stream(in);
    std::fclose(in);

    switch (result.status) {
    case scan_status::not_picture:
        print_warning("%s: ERROR -- %s is not in ppmraw or pbmraw format\n", program, name);
        return;
    case scan_status::no_size:
        print_warning("%s: ERROR -- no valid picture size in %s\n", program, name);
        return;
    case scan_status::no_memory:
        print_warning("%s: ERROR -- not enough memory to read in one row of the picture\n",
                      program);
        return;
    case scan_status::read_error:
        print_warning("%s: ERROR -- could not read file %s: %s\n", program, name,
                      std::strerror(result.error));
        return;
    case scan_status::incomplete:
        print_warning("%s: WARNING -- fread incomplete - file %s seems to be corrupt\n",
                      program, name);
        break;
    case scan_status::complete:
        break;
    }
    const point_box box = to_points(result.ink, result.header.height, dpi, widen);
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
                print_warning("%s: ERROR -- Missing resolution after -r\n", program);
                break;
            }
            arg = argv[++i];
            if (!parse_resolution(arg, resolution)) {
                print_warning("%s: ERROR -- invalid resolution %s\n", program, arg);
                return 1;
            }
        } else if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0) {
            std::printf("%s: inkscan Version %s\n", program, version);
            return 0;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            print_help();
            return 0;
        } else if (arg[0] == '-') {
            print_warning("%s: ERROR -- unknown option %s\n call %s -h for help on usage\n",
                          program, arg, program);
            return 1;
        } else {
            input_path = arg;
        }
    }
    scan_picture(input_path, resolution, loose);
    return 0;
}
