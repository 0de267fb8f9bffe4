// permcalc against hostile arguments and files: directories and FIFOs, odd bytes, 100 KB
// modes and names, arguments by the thousand.  The file it looks at keeps its mode and times.
#include "fifo_peer.h"
#include "run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The mode and the three times of path: permcalc must leave them all as they were.
std::string fingerprint(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return "missing";
    std::string s = std::to_string(st.st_mode);
    for (const timespec& t : {st.st_atim, st.st_mtim, st.st_ctim})
        s += " " + std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
    return s;
}

struct hostile_case {
    std::vector<std::string> argv;
    int status;
    std::string out, err;
};

// Each case, then the files as they were before.
void expect_cases(const std::vector<hostile_case>& cases, const std::vector<std::string>& files)
{
    std::vector<std::string> before;
    for (const std::string& f : files)
        before.push_back(fingerprint(f));
    for (const hostile_case& c : cases) {
        const run_result r = run_program(PERMCALC_BIN, c.argv);
        EXPECT_EQ(r.status, c.status) << c.out << c.err.substr(0, 80);
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(r.err == c.err) << r.err.substr(0, 80);
    }
    for (std::size_t i = 0; i < files.size(); i++)
        EXPECT_EQ(fingerprint(files[i]), before[i]) << files[i];
}

}  // namespace

TEST(PermcalcHostile, DirectoriesAndFifosAreOnlyLookedAt) {
    temp_dir dir;
    const std::string d = dir.file("d");
    ASSERT_EQ(mkdir(d.c_str(), 0750), 0);
    ASSERT_EQ(chmod(d.c_str(), 0750), 0);
    const std::string p = dir.file("p");
    fifo_peer writer = fifo_peer::writer(p, "");  // should it be opened, it ends at once
    ASSERT_EQ(chmod(p.c_str(), 0604), 0);
    expect_cases({{{"permcalc", "u+s", d}, 0, "4750\n", ""},
                  {{"permcalc", "g+w,o-w", p}, 0, "624\n", ""}},
                 {d, p});
}

TEST(PermcalcHostile, OddAndHugeArgumentsAndArgumentsByTheThousand) {
    temp_dir dir;
    const std::string f = dir.write("f\xe9\xff", "a reading would change its access time\n");
    ASSERT_EQ(chmod(f.c_str(), 0640), 0);
    std::string clauses;
    for (int i = 0; i < 25000; i++)
        clauses += "u+x,";
    const std::string huge(100000, '\xe9');
    std::vector<std::string> many(3000, "=");
    many.front() = "permcalc";
    expect_cases(
        {
            {{"permcalc", "g+" + std::string(100000, 'w'), f}, 0, "660\n", ""},
            {{"permcalc", clauses + "o+w", f}, 0, "742\n", ""},
            {{"permcalc", std::string(100000, 'u') + "+x", f}, 0, "740\n", ""},
            {{"permcalc", "u+\xff", f}, 1, "", "permcalc: Invalid mode.\n"},
            {{"permcalc", "\xe9+x", f}, 1, "", "permcalc: Invalid mode\n"},
            {{"permcalc", "=", dir.file(huge)}, 1, "",
             "permcalc: " + dir.file(huge) + ": File name too long\n"},
            {many, 1, "",
             "permcalc: Need exactly two arguments.\n"
             "Try `permcalc --help' for more information.\n"},
            {{huge, "u+", f + "x"}, 1, "",
             huge + ": " + f + "x: No such file or directory\n"},
        },
        {f});
}
