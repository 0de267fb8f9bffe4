// Every input of the fuzzing corpus through its program, as a campaign runs it: no
// signal, no hang, no sanitizer report.  Whatever a campaign ever found stays checked.
#include "run_program.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of the targets list: name picks the corpus folder below FUZZ_DIR and names the test,
// on_stdin feeds each input as standard input, and the first word of command is a program below
// BUILD_DIR.
struct fuzz_target {
    std::string name;
    bool on_stdin = false;
    std::vector<std::string> command;  // @@ stands for the input file
};

// Each line that is neither empty nor starting with '#' reads as "name mode word...": only the
// mode "stdin" sets on_stdin, and every word after the mode goes into command, "@@" included.
std::vector<fuzz_target> read_targets()
{
    std::vector<fuzz_target> targets;
    std::ifstream in(FUZZ_DIR "/targets");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        fuzz_target t;
        std::string mode;
        words >> t.name >> mode;
        t.on_stdin = mode == "stdin";
        for (std::string w; words >> w;)
            t.command.push_back(w);
        targets.push_back(t);
    }
    return targets;
}

// Test listings name the input, not the bytes of the object.
void PrintTo(const fuzz_target& target, std::ostream* out) { *out << target.name; }

class CorpusReplay : public testing::TestWithParam<fuzz_target> {};

}  // namespace

TEST_P(CorpusReplay, EveryInputEndsCleanly) {
    const fuzz_target& target = GetParam();
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry :
         std::filesystem::directory_iterator(FUZZ_DIR "/corpus/" + target.name))
        inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    // An empty corpus folder fails here rather than passing with nothing checked; sorting gives
    // every run the same input order.
    ASSERT_FALSE(inputs.empty());
    // One scratch folder serves as the working folder for all inputs of the target.
    temp_dir dir;
    for (const std::filesystem::path& input : inputs) {
        // A hang is killed; a signal comes back from timeout as 128 + its number.
        std::vector<std::string> argv = {"timeout", "-s", "KILL", "60",
                                         BUILD_DIR "/" + target.command[0]};
        for (std::size_t i = 1; i < target.command.size(); i++)
            argv.push_back(target.command[i] == "@@" ? input.string() : target.command[i]);
        run_options options;
        options.cwd = dir.path();
        if (target.on_stdin)
            options.in_path = input.string();
        // timeout runs the program, so argv[0] is "timeout" and the program's path comes after the
        // limit of 60 seconds.
        const run_result r = run_program("/usr/bin/timeout", argv, options);
        const std::string name = input.filename().string();
        // Statuses 124 to 192 are timeout's own failures and deaths by signal as 128 + number:
        // SIGSEGV (11) gives 139, the KILL of a hang (9) gives 137; a program's own exit status
        // below 124 passes.
        EXPECT_TRUE(r.status < 124 || r.status > 192) << name << ": status " << r.status;
        // Sanitizer reports such as those of AddressSanitizer name it with "Sanitizer";
        // UndefinedBehaviorSanitizer reports say "runtime error" instead.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << name << ":\n" << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << name << ":\n" << r.err;
    }
}

// Test names cannot hold '-', so each dash is dropped and the letter after it capitalized.
INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, testing::ValuesIn(read_targets()),
                         [](const testing::TestParamInfo<fuzz_target>& param) {
                             // inkscan-args gives inkscanArgs.
                             std::string name;
                             bool upper = false;
                             for (const char c : param.param.name) {
                                 if (c == '-')
                                     upper = true;
                                 else
                                     name += upper ? static_cast<char>(c - 'a' + 'A') : c;
                                 // upper is cleared after any other character, so only the letter
                                 // right after a dash changes: "inkscan-args" keeps "inkscan",
                                 // drops "-", turns 'a' into 'A'.
                                 if (c != '-')
                                     upper = false;
                             }
                             return name;
                         });
