// Step-to-size and size-to-step conversions, including values beyond an int.
#include "scale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

std::string size(float step, float base = 300) { return step_to_size(step, base).data(); }
std::string step(float size, float base = 300) { return size_to_step(size, base).data(); }

}  // namespace

TEST(StepToSize, RoundsHalfUp) {
    EXPECT_EQ(size(0), "300");
    EXPECT_EQ(size(1), "360");
    EXPECT_EQ(size(2), "432");
    EXPECT_EQ(size(0.5f), "329");
    EXPECT_EQ(size(-5), "121");
    EXPECT_EQ(size(0, 600), "600");
    EXPECT_EQ(size(3, 0), "0");
    // Step and resolution meet on a half: 1.2 x 1.25 + 0.5 is 2 once each step is a double.
    EXPECT_EQ(size(1, 1.25f), "2");
    EXPECT_EQ(size(1, 118.75f), "143");
    EXPECT_EQ(size(2, 3.125f), "5");
    EXPECT_EQ(size(1, 301.25f), "362");
}

TEST(StepToSize, SizesBeyondAnIntArePrintedWhole) {
    EXPECT_EQ(size(100), "24845392357");
    EXPECT_EQ(size(200), "2057645071178700032");  // not a wrapped int
    EXPECT_EQ(size(-200, -300), "0");
    EXPECT_EQ(size(200, -300), "-2057645071178700032");
    EXPECT_EQ(size(1e9f), "inf");
    EXPECT_EQ(size(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(size(1e9f, 0), "nan");  // infinity times nothing
}

TEST(SizeToStep, WholeStepsWithoutDecimalsOthersWithSix) {
    EXPECT_EQ(step(360), "1");
    EXPECT_EQ(step(300), "0");
    EXPECT_EQ(step(250), "-1");
    EXPECT_EQ(step(329), "0.500000");
    EXPECT_EQ(step(600, 600), "0");
    // The six decimals are those of the single-precision step.
    EXPECT_EQ(step(0.0001f), "-81.800003");
}

TEST(SizeToStep, RoundsSymmetricallyAroundZero) {
    const auto at = [](double steps) { return static_cast<float>(300 * std::pow(1.2, steps)); };
    EXPECT_EQ(step(at(1.26)), "1.300000");
    EXPECT_EQ(step(at(-1.26)), "-1.300000");
    EXPECT_EQ(step(at(1.24)), "1.200000");
    EXPECT_EQ(step(at(-1.24)), "-1.200000");
    EXPECT_EQ(step(at(-0.04)), "0");  // not "-0"
}

TEST(SizeToStep, NonPositiveSizesAndResolutionsGiveNonFiniteSteps) {
    EXPECT_EQ(step(0), "-inf");
    EXPECT_EQ(step(-5), "nan");
    EXPECT_EQ(step(300, 0), "inf");
    EXPECT_EQ(step(300, -300), "nan");
    EXPECT_EQ(step(0, 0), "nan");
    EXPECT_EQ(step(std::numeric_limits<float>::infinity()), "inf");
}
