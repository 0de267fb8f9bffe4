// stepscale: convert magnification steps to font sizes in dots, or sizes back to steps.
#include "messages.h"
#include "scale.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

float base_resolution = 300;  // -R: dots per inch at step 0
bool reverse_mode = false;    // -r: the values are sizes, print steps

float number(const char* text)
{
    return single_precision(std::strtod(text, nullptr));
}

[[noreturn]] void invalid_option(char c)
{
    exit_with_message("%s: %c invalid option\n", "stepscale", c);
}

}  // namespace

int main(int argc, char* argv[])
{
    check_output_at_exit("stepscale");
    int i = 1;
    // A "-" followed by a digit is a negative value, not an option.
    for (; i < argc && argv[i][0] == '-' &&
           !std::isdigit(static_cast<unsigned char>(argv[i][1]));
         i++) {
        for (const char* p = argv[i] + 1; *p != '\0'; p++) {
            if (*p == 'r') {
                reverse_mode = true;
                continue;
            }
            if (*p != 'R')
                invalid_option(*p);
            // The resolution is the rest of the group, or else the whole next argument.
            const char* text = p + 1;
            if (*text == '\0') {
                if (i + 1 == argc)
                    invalid_option('R');
                text = argv[++i];
            }
            base_resolution = number(text);
            break;
        }
    }
    if (i >= argc) {
        print_warning("stepscale (fontmill) version 1.8\n");
        exit_with_message("Usage: %s [-r] [-Rdpi] size . . .\n", "stepscale");
    }
    // From the first value on, every argument is a value, even one beginning with "-".
    for (; i < argc; i++) {
        const float value = number(argv[i]);
        const result_text text = reverse_mode ? size_to_step(value, base_resolution)
                                              : step_to_size(value, base_resolution);
        std::printf("%s%c", text.data(), i + 1 < argc ? ' ' : '\n');
    }
    return 0;
}
