// stepscale against hostile arguments of its own: numbers beyond every range.
#include "run_program.h"

#include <gtest/gtest.h>

TEST(StepscaleHostile, HugeAndOddValuesGiveOneResultEach) {
    // Beyond every range, a result still stands for each value, never a wrapped int.
    const std::string huge = "1" + std::string(100000, '0');
    const std::string tiny = "0." + std::string(100000, '0') + "1";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{huge, tiny, "1e999", "-1e999", "nan", "-nan", "\xff\xfe", ""},
         "inf 300 inf 0 nan nan 300 300\n"},
        {{"-r", huge, tiny, "1e999", "nan", "\xe9"}, "inf -inf inf nan -inf\n"},
        {{"-R" + huge, "0", "-1"}, "inf inf\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"stepscale"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const run_result r = run_program(STEPSCALE_BIN, argv);
        EXPECT_EQ(r.status, 0) << c.out;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "") << c.out;
    }
}
