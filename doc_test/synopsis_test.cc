// Every option a program accepts, as the program itself shows, is in the SYNOPSIS of its
// manual page, and no other.
#include "kit_programs.h"
#include "run_program.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// A program as the probes run it: an option first, then operands that let an option that
// takes an argument, or that changes the work, show itself.
struct probed {
    const char* page;  // below the source folder
    std::vector<std::string> operands;
    std::string in;            // standard input
    const char* path = "";     // from the build's list
    const char* name = "";
};

run_result try_option(const probed& p, const temp_dir& dir, const std::string& option)
{
    std::vector<std::string> argv = {p.name, option};
    argv.insert(argv.end(), p.operands.begin(), p.operands.end());
    run_options o;
    o.in = p.in;
    o.cwd = dir.path();
    o.env = {"DIRSEEK_PATH=", "DIRSEEK_TRACE="};
    return run_program(p.path, argv, o);
}

// Each "--word" in text.
std::set<std::string> long_options(const std::string& text)
{
    std::set<std::string> found;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                     (end > at + 2 && text[end] == '-')))
            end++;
        if (end > at + 2 && (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))))
            found.insert(text.substr(at, end - at));
    }
    return found;
}

// The options p accepts, found by trying each letter, --help, --version, every "--word" of
// what the program prints and of the page: an option is accepted when the program does
// otherwise with it than with an option that cannot be one (a control character where the
// name goes, as it is echoed back).
std::set<std::string> accepted_options(const probed& p, const std::set<std::string>& page_options)
{
    temp_dir dir;
    std::set<std::string> tried;
    std::vector<std::string> to_try = {"--help", "--version"};
    for (char c = 'a'; c <= 'z'; c++)
        to_try.insert(to_try.end(), {std::string("-") + c, std::string("-") + char(c - 'a' + 'A')});
    to_try.insert(to_try.end(), page_options.begin(), page_options.end());
    std::set<std::string> accepted;
    while (!to_try.empty()) {
        const std::string option = to_try.back();
        to_try.pop_back();
        if (!tried.insert(option).second)
            continue;
        const std::size_t dashes = option.starts_with("--") ? 2 : 1;
        run_result bogus = try_option(p, dir, option.substr(0, dashes) + "\x01");
        for (std::string* text : {&bogus.out, &bogus.err}) {
            for (std::size_t at; (at = text->find('\x01')) != std::string::npos;)
                text->replace(at, 1, option.substr(dashes));
        }
        const run_result r = try_option(p, dir, option);
        if (r.status != bogus.status || r.out != bogus.out || r.err != bogus.err)
            accepted.insert(option);
        for (const std::string& word : long_options(r.out + r.err))
            to_try.push_back(word);
    }
    return accepted;
}

TEST(Synopsis, NamesEveryOptionEachProgramAccepts)
{
    // How each program is probed: one the build has and this table lacks fails.
    const std::map<std::string, probed> probes = {
        {"ixmerge", {"ixmerge/ixmerge.1", {}, ""}},
        {"minidex", {"minidex/minidex.1", {}, "!1\n+ b \\\\{b}\n+ a \\\\{a}\n"}},
        {"inkscan", {"inkscan/inkscan.1", {}, "P4\n8 1\n\x80"}},
        {"ideoent", {"ideoent/ideoent.1", {}, "&U-0041;\x82\xa4\xa4"}},
        {"ideoentsj", {"ideoent/ideoent.1", {}, "&U-0041;\x82\xa4\xa4"}},
        {"ideoentb5", {"ideoent/ideoent.1", {}, "&U-0041;\x82\xa4\xa4"}},
        {"transdump", {"transdump/transdump.1", {}, ""}},
        {"hexfont", {"hexfont/hexfont.1", {"nope.pfb"}, ""}},
        {"stepscale", {"stepscale/stepscale.1", {"1"}, ""}},
        {"permcalc", {"permcalc/permcalc.1", {}, ""}},
    };
    for (const kit_program& program : kit_programs) {
        const auto found = probes.find(program.name);
        if (found == probes.end()) {
            ADD_FAILURE() << program.name << ": no probe";
            continue;
        }
        probed p = found->second;
        p.path = program.path;
        p.name = program.name;
        const std::set<std::string> page =
            synopsis_options(read_file(std::string(SOURCE_DIR "/") + p.page));
        EXPECT_EQ(accepted_options(p, page), page) << p.name;
    }
}

}  // namespace
