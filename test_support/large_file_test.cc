// Files of over 4 GiB, made sparse so that they cost no disk: every program that takes a
// file opens one and reads its head, on a 32-bit machine too, where a file past 2 GiB needs
// 64-bit offsets and a size past 4 GiB wraps any 32-bit count.
#include "forms.h"
#include "run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

static_assert(sizeof(off_t) == 8, "the kit is built with 64-bit file offsets");
constexpr off_t large_size = (off_t{4} << 30) + 4096;

class LargeFile : public testing::Test {
protected:
    // dir/name holding head, then zeros (a hole) up to large_size.
    std::string make(const std::string& name, const std::string& head)
    {
        const std::string path = dir.write(name, head);
        const int fd = open(path.c_str(), O_WRONLY);
        const bool sized = fd >= 0 && ftruncate(fd, large_size) == 0;
        if (fd >= 0)
            close(fd);
        if (!sized)
            ADD_FAILURE() << path << ": cannot be made " << large_size << " bytes long";
        return path;
    }

    void expect_run(const char* program, const std::vector<std::string>& argv,
                    const std::string& out)
    {
        const run_result r = run_program(program, argv);
        EXPECT_EQ(r.err, "") << argv[0];
        EXPECT_EQ(r.out, out) << argv[0];
        EXPECT_EQ(r.status, 0) << argv[0];
    }

    temp_dir dir;
};

}  // namespace

TEST_F(LargeFile, EveryProgramThatTakesAFileOpensIt) {
    const std::string picture = make("picture.pbm", "P4\nno size\n");
    expect_run(PERMCALC_BIN, {"permcalc", "u+x", picture}, "744\n");
    // A whole picture would have inkscan read on to the end of the file, through gigabytes
    // of holes; a header without a size ends the reading as soon as the file is open.
    const run_result scan = run_program(INKSCAN_BIN, {"inkscan", picture});
    EXPECT_EQ(scan.err, "inkscan: ERROR -- no valid picture size in " + picture + "\n");
    EXPECT_EQ(scan.status, 0);

    // Seven header words: no tables, no states.
    const std::string table = make("table.ctp", words({7, 1, 2, 0, 0, 0, 0}));
    const run_result dump = run_program(TRANSDUMP_BIN, {"transdump", table});
    EXPECT_EQ(dump.err, "");
    EXPECT_NE(dump.out.find("number words read    :   7(  7)\n"), std::string::npos)
        << dump.out;

    const std::string font = make("font.pfb", segment(1, "ab\rc") + font_end);
    expect_run(HEXFONT_BIN, {"hexfont", font, dir.file("font.pfa")}, "");
    EXPECT_EQ(read_file(dir.file("font.pfa")), "ab\nc");
}
