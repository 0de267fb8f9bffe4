// The three programs: header, the edge cases byte for byte, input in pieces and across
// blocks, and failed reads.
#include "edge_cases.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One program under test: its binary, the argv[0] it gets, the lead set used to select edge cases,
// and the exact header it prints first.
struct build {
    const char* path;
    const char* name;
    lead_set leads;
    std::string header;
};

// Order matters: later tests take builds[1] as the Shift JIS program.
const std::vector<build> builds = {
    {IDEOENT_BIN, "ideoent", lead_set::none, "\\def\\CNSpreproc{ideoent (Ideopack ver. 4.8.4)}"},
    {IDEOENTSJ_BIN, "ideoentsj", lead_set::shift_jis,
     "\\def\\CNSpreproc{ideoentsj (Ideopack ver. 4.8.4)}"},
    {IDEOENTB5_BIN, "ideoentb5", lead_set::big5,
     "\\def\\CNSpreproc{ideoentb5 (Ideopack ver. 4.8.4)}"},
};

// Run the program with standard input a pipe fed in pieces of 1 to 7 bytes, each given
// time to be read on its own, so that reads end at arbitrary places.
std::string run_in_pieces(const char* path, const std::string& input, unsigned seed)
{
    // Output goes to a file, not a pipe, so the child can never block on a full output pipe while
    // the parent is still blocked feeding input.
    std::FILE* out = std::tmpfile();
    int fds[2];
    if (out == nullptr || pipe(fds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    // The child closes both pipe ends after dup2; a write end left open in it would keep its own
    // standard input from ever reaching end of file.
    if (pid == 0) {
        dup2(fds[0], STDIN_FILENO);
        dup2(fileno(out), STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(path, path, static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the parent's exit handlers, and status 127
        // makes the caller throw.
        _exit(127);
    }
    close(fds[0]);
    // A program that exits before all input is written then makes write fail with EPIPE, ending
    // the loop, instead of killing the test process.
    std::signal(SIGPIPE, SIG_IGN);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> size(1, 7);
    for (std::size_t done = 0; done < input.size();) {
        const std::size_t n = std::min(size(rng), input.size() - done);
        if (write(fds[1], input.data() + done, n) != static_cast<ssize_t>(n))
            break;
        done += n;
        // Pauses 300 microseconds so each piece tends to be read on its own; nothing guarantees
        // it, so the result must not depend on where reads end.
        usleep(300);
    }
    // Closing the last write end gives the program end of input, after which it can finish and
    // exit.
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string result;
    // The child wrote through a shared descriptor, so the stream is rewound to read everything
    // from the start.
    std::rewind(out);
    for (int c; (c = std::getc(out)) != EOF;)
        result += static_cast<char>(c);
    std::fclose(out);
    // The status is checked only after the output is read and the file closed, so nothing is
    // leaked when it throws.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("program failed");
    return result;
}

}  // namespace

TEST(IdeoentCli, EdgeCasesByteForByteInEachBuild) {
    for (const build& b : builds) {
        for (const edge_case& c : edge_cases()) {
            if (!holds_for(c, b.leads))
                continue;
            const run_result r = run_program(b.path, {b.name}, c.in);
            EXPECT_EQ(r.out, b.header + c.out) << b.name << " " << testing::PrintToString(c.in);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.status, 0);
        }
    }
}

TEST(IdeoentCli, ArgumentsAreIgnored) {
    // The input ends in a lone lead byte, which finish writes in its delimited form with no trail.
    const run_result r = run_program(IDEOENTSJ_BIN, {"x", "--help", "-v", "file"}, "&U-0041;\x82");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, builds[1].header + "\x7f" "72\x7f" "UTF8\x7f\x7f\"000\x7f\"041\x7f"
                                        "\x7f\x82\x7f");
}

TEST(IdeoentCli, FormsAcrossReadBlocksAndInputInPieces) {
    // A reference and a pair ending at each place around the program's 128 KiB blocks, in one
    // input read from a file; then the same through a pipe in small pieces.
    const std::string pair = "\x82\xa0", pair_out = "\x7f\x82\x7f" "160\x7f";
    const std::string ref = "&C1-4e2d;";
    const std::string ref_out = "\x7f" "72\x7f" "CNS1\x7f\x7f\"04E\x7f\"02D\x7f";
    std::string in, expected;
    for (std::size_t j = 1; j <= 24; j++) {
        // Places each reference to end at j * 128 KiB - 6 + j % 12, that is from 6 bytes before to
        // 5 bytes past a block boundary; for j = 1, fill = 131072 - 6 + 1 - 0 - 9 = 131058, so the
        // reference ends at 131067 and the pair fills 131067 to 131068.
        const std::size_t fill = j * 128 * 1024 - 6 + j % 12 - in.size() - ref.size();
        in += std::string(fill, 'a') + ref + pair;
        expected += std::string(fill, 'a') + ref_out + pair_out;
    }
    in += "&C1-00";
    expected += "&C1-00";
    const run_result r = run_program(IDEOENTSJ_BIN, {"ideoentsj"}, in);
    // Sizes are compared first, and EXPECT_TRUE is used below, so that a failure does not print
    // several megabytes of output.
    ASSERT_EQ(r.out.size(), builds[1].header.size() + expected.size());
    EXPECT_TRUE(r.out == builds[1].header + expected);

    // A fixed seed keeps the small input the same on every run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 9);
    const std::array<std::string, 10> pieces = {"&", "C", "1", "-", "4e2d", ";", "\x82", "\xa4",
                                                "\xa0", "ab"};
    std::string small;
    while (small.size() < 3000)
        small += pieces[pick(rng)];
    for (const build& b : builds) {
        // Running the whole input at once gives the reference against which the piecewise run is
        // compared.
        const std::string whole = run_program(b.path, {b.name}, small).out;
        EXPECT_EQ(run_in_pieces(b.path, small, 11), whole) << b.name;
    }
}

TEST(IdeoentCli, FailedReadIsReportedAfterWhatWasRead) {
    temp_dir dir;
    run_options o;
    o.in_path = dir.path();  // reading a directory fails
    for (const build& b : builds) {
        const run_result r = run_program(b.path, {b.name}, o);
        EXPECT_EQ(r.status, 1);
        // Everything written before the failed read, here only the header, still appears before
        // the error exit.
        EXPECT_EQ(r.out, b.header);
        EXPECT_EQ(r.err, std::string(b.name) + ": read error: Is a directory\n");
    }
}
