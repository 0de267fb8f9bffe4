// transdump against hostile input: odd bytes and 100 KB in names, search paths and argv[0],
// arguments by the thousand, a FIFO for the table file.
#include "fifo_peer.h"
#include "run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A table of the seven header words alone, and its dump.
const std::string header_only = std::string("\0\0\0\7", 4) + std::string(24, '\0');
// With no tables and no states, only the header's blank line and the one before the closing lines
// appear.
const std::string header_dump =
    "ctp_length     :   7(  7)\n"
    "real_ctp_length:   0(  0)\n"
    "ctp_input      :   0(  0)\n"
    "ctp_output     :   0(  0)\n"
    "ctp_no_tables  :   0(  0)\n"
    "ctp_room_tables:   0(  0)\n"
    "ctp_no_states  :   0(  0)\n"
    "ctp_room_states:   0(  0)\n"
    "\n"
    "\n"
    "file length should be:   7(  7)\n"
    "number words read    :   7(  7)\n";

}  // namespace

TEST(TransdumpHostile, OddAndHugeNamesSearchPathsAndArguments) {
    temp_dir dir;
    ASSERT_EQ(mkdir(dir.file("tables").c_str(), 0755), 0);
    // The name holds octets outside ASCII, and lookup must find it through the search path.
    dir.write("tables/\xe9t\xe9.ctp", header_only);
    const std::string huge(100000, 'n');
    // The search path runs over 90 KB of empty and missing directories to the right one.
    const std::string long_path = "DIRSEEK_PATH=" + std::string(40000, ':') +
                                  std::string(50000, 'x') + ":" + dir.file("tables");
    // 5000 arguments, of which only the first two would be allowed.
    std::vector<std::string> many(5000, "x");
    many.front() = "transdump";
    const struct {
        std::vector<std::string> argv;
        std::string env;
        std::string out, err;
    } cases[] = {
        {{"transdump", "\xe9t\xe9"}, long_path, header_dump, ""},
        {{"transdump", "\xff\xfe"}, long_path, "", "transdump: fatal: \xff\xfe not found.\n"},
        {{"transdump", huge}, long_path, "", "transdump: fatal: " + huge + " not found.\n"},
        {{"/bin/" + huge}, "", "", huge + ": fatal: No file given.\n"},
        {many, "", "", "transdump: fatal: Too many arguments.\n"},
    };
    for (const auto& c : cases) {
        run_options o;
        o.cwd = dir.path();
        // An empty DIRSEEK_PATH is still set, so no search path from outside the test reaches the
        // program.
        o.env = {c.env.empty() ? "DIRSEEK_PATH=" : c.env};
        const run_result r = run_program(TRANSDUMP_BIN, c.argv, o);
        // A run exits 0 exactly when it is expected to print a dump.
        EXPECT_EQ(r.status, c.out.empty() ? 1 : 0) << c.argv.size();
        EXPECT_EQ(r.out, c.out) << c.argv.size();
        // EXPECT_TRUE keeps a failure report to the first 80 characters of err instead of 100 KB
        // of name.
        EXPECT_TRUE(r.err == c.err) << r.err.substr(0, 80);
    }
}

TEST(TransdumpHostile, TableFileFromAFifo) {
    temp_dir dir;
    run_options o;
    o.cwd = dir.path();
    // The table arrives through a FIFO named pipe.ctp, found by adding the suffix, with only the
    // header words written into it.
    fifo_peer table = fifo_peer::writer(dir.file("pipe.ctp"), header_only);
    const run_result r = run_program(TRANSDUMP_BIN, {"transdump", "pipe"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, header_dump);
    EXPECT_EQ(r.err, "");

    fifo_peer empty = fifo_peer::writer(dir.file("empty.ctp"), "");
    // The writer sends nothing, so the first read sees end of file and the program reports it like
    // an empty regular file.
    const run_result nothing = run_program(TRANSDUMP_BIN, {"transdump", "empty.ctp"}, o);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.err, "transdump: fatal: Unexpected end of file.\n");
}
