// permcalc as a program: arguments, help and version, messages in their order, stat.
#include "run_program.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test gets its own temp_dir. file_mode makes real files in it, and state_of reads them back
// through stat.
class PermcalcCli : public testing::Test {
protected:
    // A file in the test's directory with exactly the given mode.
    std::string file_with_mode(const std::string& name, mode_t mode)
    {
        const std::string path = dir.write(name, "");
        // chmod sets the bits exactly, whatever mode the file was created with.
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    }
    // The file's mode bits and its modification and change times, as text.
    static std::string state_of(const std::string& path)
    {
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            return "cannot stat " + path;
        // 100 characters hold up to four octal digits and two times of at most 30 characters each.
        std::array<char, 100> text;
        // Nanosecond times are compared before and after running, so any write or chmod (which
        // changes ctime) shows up.
        std::snprintf(text.data(), text.size(), "%o %lld.%09ld %lld.%09ld",
                      static_cast<unsigned>(st.st_mode & 07777),
                      static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                      static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
        return text.data();
    }
    temp_dir dir;
};

// The name appears twice: once from fail's prefix and once from the %s in the hint.
const std::string count_error =
    "permcalc: Need exactly two arguments.\nTry `permcalc --help' for more information.\n";

}  // namespace

TEST_F(PermcalcCli, PrintsTheChangedBitsInOctal) {
    const std::string f644 = file_with_mode("f644", 0644);
    const std::string f4755 = file_with_mode("f4755", 04755);
    const std::string none = file_with_mode("none", 0);
    const std::string f644_before = state_of(f644);
    const std::string f4755_before = state_of(f4755);
    const std::string none_before = state_of(none);
    EXPECT_EQ(run_program(PERMCALC_BIN, {"permcalc", "u+x", f644}).out, "744\n");
    // st_mode's file type bits are dropped, and setuid survives "=".
    EXPECT_EQ(run_program(PERMCALC_BIN, {"permcalc", "=", f4755}).out, "4755\n");
    EXPECT_EQ(run_program(PERMCALC_BIN, {"permcalc", "=", none}).out, "0\n");
    // plus_bits 06000 and minus_bits 0004 give (0644 | 06000) & ~0004 = 06640.
    const run_result r = run_program(PERMCALC_BIN, {"permcalc", "a+s,o-r", f644});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "6640\n");
    EXPECT_EQ(r.err, "");
    // The files keep their modes and times: the change is only printed.
    EXPECT_EQ(state_of(f644), f644_before);
    EXPECT_EQ(state_of(f4755), f4755_before);
    EXPECT_EQ(state_of(none), none_before);
}

TEST_F(PermcalcCli, FollowsSymbolicLinks) {
    const std::string target = file_with_mode("target", 0600);
    // stat follows the link, so the target's 0600 is used: 0600 | 0040 = 0640.
    ASSERT_EQ(symlink(target.c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(run_program(PERMCALC_BIN, {"permcalc", "g+r", dir.file("link")}).out, "640\n");
}

TEST_F(PermcalcCli, ArgumentCountHelpAndVersion) {
    // One, two and four arguments all fail before the mode is parsed or any file is looked at.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"permcalc"}, {"permcalc", "="}, {"permcalc", "=", "a", "b"}}) {
        const run_result r = run_program(PERMCALC_BIN, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, count_error);
    }
    // --help is checked before the argument count, so extra arguments do not matter. The usage
    // line shows argv[0] as given.
    const run_result help = run_program(PERMCALC_BIN, {"./pc", "--help", "x", "y", "z"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out,
              "Usage: ./pc MODE FILE\n"
              "  Print octal permissions of FILE as modified by MODE on standard output.\n"
              "  MODE is a subset of the symbolic permissions accepted by chmod.\n"
              "  Use MODE = to obtain the unchanged permissions.\n"
              "\n"
              "--help      display this help and exit\n"
              "--version   output version information and exit\n"
              "\n"
              "Email bug reports to texkit-bugs@lists.example.org.\n");
    const run_result version = run_program(PERMCALC_BIN, {"pc", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("pc (dirseek version 6.3.2)\nCopyright (c) 2026 "))
        << version.out;
    // Only the first argument is looked at for --help.
    EXPECT_EQ(run_program(PERMCALC_BIN, {"permcalc", "=", "--help"}).err,
              "permcalc: --help: No such file or directory\n");
}

// Every case names a missing file, yet the mode error is the only message. A missing operator
// prints no period, and an unexpected character prints one.
TEST_F(PermcalcCli, ModeErrorsComeBeforeTheFileAndUseTheInvokedName) {
    const std::string missing = dir.file("missing");
    const struct {
        const char* mode;
        const char* err;
    } cases[] = {
        {"u+r,g", "/bin/pc: Invalid mode\n"},
        {"u+r,", "/bin/pc: Invalid mode\n"},
        {"", "/bin/pc: Invalid mode\n"},
        {"u+rwX", "/bin/pc: Invalid mode.\n"},
        {"u+g", "/bin/pc: Invalid mode.\n"},
        {"u+r-w", "/bin/pc: Invalid mode.\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run_program(PERMCALC_BIN, {"/bin/pc", c.mode, missing});
        EXPECT_EQ(r.status, 1) << c.mode;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err) << c.mode;
    }
    // A valid mode lets stat run, and its error follows the file name.
    const run_result r = run_program(PERMCALC_BIN, {"/bin/pc", "u+x", missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "/bin/pc: " + missing + ": No such file or directory\n");
    // As perror has it, an empty name gets no colon of its own.
    EXPECT_EQ(run_program(PERMCALC_BIN, {"/bin/pc", "u+x", ""}).err,
              "/bin/pc: No such file or directory\n");
}
