// Every option a program accepts is in the SYNOPSIS of its manual page, and no other.
#include "run_program.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

// The options named by Fl in the SYNOPSIS of an mdoc page: ".Op Fl r Ar dpi" gives -r,
// ".Fl \-help | \-version" gives --help and --version.
std::set<std::string> synopsis_options(const std::string& page)
{
    std::set<std::string> options;
    std::istringstream in(page);
    std::string line;
    bool in_synopsis = false;
    while (std::getline(in, line)) {
        if (line.starts_with(".Sh "))
            in_synopsis = line == ".Sh SYNOPSIS";
        if (!in_synopsis || !line.starts_with("."))
            continue;
        std::istringstream words(line.substr(1));
        std::string word;
        bool flags = false;
        while (words >> word) {
            // Macro names are a capital and small letters: Fl, Ar, Op, Ns.
            const bool is_macro =
                word.size() >= 2 && std::isupper(static_cast<unsigned char>(word[0])) &&
                std::all_of(word.begin() + 1, word.end(),
                            [](unsigned char c) { return std::islower(c); });
            if (is_macro) {
                flags = word == "Fl";
                continue;
            }
            if (!flags || word == "|")
                continue;
            if (word.starts_with("\\-"))
                word.erase(0, 1);
            options.insert("-" + word);
        }
    }
    return options;
}

TEST(Synopsis, OptionsAreReadFromFlMacros)
{
    EXPECT_EQ(synopsis_options(".Sh SYNOPSIS\n.Nm\n.Op Fl r\n.Op Fl R Ns Ar dpi\n"
                               ".Op Fl V | -version\n.Nm\n.Fl \\-help | \\-version\n"
                               ".Sh DESCRIPTION\n.Fl x\n"),
              (std::set<std::string>{"-r", "-R", "-V", "--version", "--help"}));
}

TEST(Synopsis, NamesEveryOptionEachProgramAccepts)
{
    const struct {
        const char* page;
        std::set<std::string> options;
    } programs[] = {
        {"ixmerge/ixmerge.1", {}},
        {"minidex/minidex.1", {}},
        {"inkscan/inkscan.1", {"-l", "-r", "-V", "--version", "-h", "--help"}},
        {"ideoent/ideoent.1", {}},
        {"transdump/transdump.1", {}},
        {"hexfont/hexfont.1", {"-v"}},
        {"stepscale/stepscale.1", {"-r", "-R"}},
        {"permcalc/permcalc.1", {"--help", "--version"}},
    };
    for (const auto& p : programs)
        EXPECT_EQ(synopsis_options(read_file(std::string(SOURCE_DIR "/") + p.page)), p.options)
            << p.page;
}

}  // namespace
