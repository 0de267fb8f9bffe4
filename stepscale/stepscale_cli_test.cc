// stepscale as a program: option forms, messages, separators and exit statuses.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const std::string banner_and_usage =
    "stepscale (fontmill) version 1.8\nUsage: stepscale [-r] [-Rdpi] size . . .\n";

run_result stepscale(std::vector<std::string> args)
{
    args.insert(args.begin(), "stepscale");
    return run_program(STEPSCALE_BIN, args);
}

void expect_output(const std::vector<std::string>& args, const std::string& out)
{
    const run_result r = stepscale(args);
    EXPECT_EQ(r.out, out) << testing::PrintToString(args);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

void expect_failure(const std::vector<std::string>& args, const std::string& err)
{
    const run_result r = stepscale(args);
    EXPECT_EQ(r.out, "") << testing::PrintToString(args);
    EXPECT_EQ(r.err, err) << testing::PrintToString(args);
    EXPECT_EQ(r.status, 1);
}

}  // namespace

TEST(StepscaleCli, ResultsShareOneLine) {
    expect_output({"0", "1", "2"}, "300 360 432\n");
    expect_output({"-R600", "0"}, "600\n");
    expect_output({"-r", "360", "329", "250"}, "1 0.500000 -1\n");
    expect_output({"-r", "0.0001"}, "-81.800003\n");
    // 10 times the float nearest 2.1 is 20.999999..., a whole step when truncated, until it
    // is rounded to single precision: 21.
    expect_output({"-r", "-R203.2", "299.02806"}, "2.100000\n");
    expect_output({"abc"}, "300\n");  // not a number: step 0
}

TEST(StepscaleCli, OptionForms) {
    expect_output({"-R300", "1"}, "360\n");
    expect_output({"-R", "600", "0"}, "600\n");
    expect_output({"-rR300", "360"}, "1\n");
    expect_output({"-R", "-r", "0"}, "0\n");       // -R takes the next argument, whatever it is
    expect_output({"-Rr", "0"}, "0\n");            // resolution text "r" is 0
    expect_output({"-", "-R", "100", "0"}, "100\n");  // a lone "-" is an empty group
    expect_output({"-R300", "-R600", "0"}, "600\n");
    expect_output({"-0.5"}, "274\n");              // a negative value, not an option
    expect_output({"1", "-r"}, "360 300\n");       // after the first value, "-r" is the value 0
}

TEST(StepscaleCli, ValuesOfZeroOrBelowInReverseMode) {
    expect_output({"-r", "0", "-5", "300"}, "-inf nan 0\n");
    expect_output({"-r", "-R0", "300"}, "inf\n");
    expect_output({"40"}, "440931\n");
    expect_output({"200", "1"}, "2057645071178700032 360\n");
}

TEST(StepscaleCli, MissingValueGivesBannerAndUsage) {
    expect_failure({}, banner_and_usage);
    expect_failure({"-r"}, banner_and_usage);
    expect_failure({"-R300"}, banner_and_usage);
    expect_failure({"-R", "300"}, banner_and_usage);
    expect_failure({"-"}, banner_and_usage);
}

TEST(StepscaleCli, InvalidOptions) {
    expect_failure({"-R"}, "stepscale: R invalid option\n");
    expect_failure({"-r", "-R"}, "stepscale: R invalid option\n");
    expect_failure({"-x", "1"}, "stepscale: x invalid option\n");
    expect_failure({"-.5"}, "stepscale: . invalid option\n");
    expect_failure({"-r5"}, "stepscale: 5 invalid option\n");
    expect_failure({"-rx"}, "stepscale: x invalid option\n");
    expect_failure({"-\xe9"}, "stepscale: \xe9 invalid option\n");
}
