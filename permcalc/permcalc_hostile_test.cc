// permcalc against hostile files of its own: directories and FIFOs, which it only looks at.
// Their mode and times stay as they were.
#include "fifo_peer.h"
#include "hostile_fixture.h"

#include <sys/stat.h>

namespace {

using PermcalcHostile = hostile_fixture;

}  // namespace

TEST_F(PermcalcHostile, DirectoriesAndFifosAreOnlyLookedAt) {
    const std::string d = dir.file("d");
    ASSERT_EQ(mkdir(d.c_str(), 0750), 0);
    ASSERT_EQ(chmod(d.c_str(), 0750), 0);
    const std::string p = dir.file("p");
    fifo_peer writer = fifo_peer::writer(p, "");  // should it be opened, it ends at once
    ASSERT_EQ(chmod(p.c_str(), 0604), 0);
    inputs.keep_status(d);
    inputs.keep_status(p);
    const struct {
        std::vector<std::string> argv;
        std::string out;
    } cases[] = {
        {{"permcalc", "u+s", d}, "4750\n"},
        {{"permcalc", "g+w,o-w", p}, "624\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run_in_dir(PERMCALC_BIN, c.argv);
        EXPECT_EQ(r.status, 0) << c.out;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "") << c.out;
    }
}
