// stepscale against hostile arguments: values by the thousand, values and option groups of
// 100 KB, numbers beyond every range, odd bytes.
#include "run_program.h"

#include <gtest/gtest.h>

TEST(StepscaleHostile, ThousandsOfValuesShareOneLine) {
    const char* steps[] = {"0", "1", "2", "-5", "0.5"};
    const char* sizes[] = {"300", "360", "432", "121", "329"};
    std::vector<std::string> args = {"stepscale"};
    std::string out;
    for (int i = 0; i < 5000; i++) {
        args.push_back(steps[i % 5]);
        out += std::string(sizes[i % 5]) + (i < 4999 ? " " : "\n");
    }
    const run_result r = run_program(STEPSCALE_BIN, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == out) << r.out.substr(0, 80);
}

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
        {{"-" + std::string(100000, 'r'), "360"}, "1\n"},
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
