// Conversions between magnification steps (powers of 1.2) and sizes in dots.
#include "scale.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double step_factor = 1.2;
constexpr double rounding_offset = 0.5;
constexpr double log_step_factor = 0.1823215567939546;  // ln 1.2
constexpr double decimal_factor = 10;
constexpr float tenths_per_step = 10;  // for the test of a whole step, in single precision

// Bounds of the doubles whose truncation toward zero is an int.
constexpr double int_truncation_low = -2147483649.0;
constexpr double int_truncation_high = 2147483648.0;

bool truncates_to_int(double x)
{
    return x > int_truncation_low && x < int_truncation_high;
}

// "%f" would print a NaN with its sign bit as "-nan"; there is only one not-a-number.
double plain_nan(double x)
{
    return std::isnan(x) ? std::fabs(x) : x;
}

}  // namespace

float single_precision(double x)
{
    // A store to memory must round; a register may keep the extra bits.
    volatile float stored = static_cast<float>(x);
    return stored;
}

result_text step_to_size(float step, float base_resolution)
{
    result_text text;
    const double size = std::pow(step_factor, double{step}) * double{base_resolution} +
                        rounding_offset;
    if (truncates_to_int(size))
        std::snprintf(text.data(), text.size(), "%d", static_cast<int>(size));
    else  // beyond an int: the true size, still rounded half up, never a wrapped one
        std::snprintf(text.data(), text.size(), "%.0f", plain_nan(std::floor(size)));
    return text;
}

result_text size_to_step(float size, float base_resolution)
{
    result_text text;
    // Two logarithms, never the quotient: the results must match to the last bit.
    const double t = (std::log(double{size}) - std::log(double{base_resolution})) /
                     log_step_factor;
    const double rounded = t >= 0 ? std::floor(t * decimal_factor + rounding_offset) /
                                        decimal_factor
                                  : -std::floor(rounding_offset - t * decimal_factor) /
                                        decimal_factor;
    const float step = single_precision(rounded);
    // The product of a float and 10 is exact in a double; rounded once, it is the
    // single-precision product the test wants, on an x87 unit too.
    const float tenths = single_precision(double{tenths_per_step} * step);
    // A size or resolution of 0 or less gives an infinite or undefined step: print it
    // as "%f" does rather than convert it to an int.
    if (truncates_to_int(tenths) && static_cast<int>(tenths) % 10 == 0)
        std::snprintf(text.data(), text.size(), "%d", static_cast<int>(step));
    else
        std::snprintf(text.data(), text.size(), "%f", plain_nan(double{step}));
    return text;
}
