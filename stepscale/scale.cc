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

// x rounded to double precision on every machine.  An x87 unit keeps a result in its 80-bit
// registers until it is stored, and a machine with a fused multiply-add (s390x) may skip
// the rounding of a product that is added to: each step of a computation is stored here.
// On x87 the store rounds what the unit rounded to 64 bits, rarely a last bit off a single
// rounding; no size that lies exactly on a half turns on that bit.
double double_precision(double x)
{
    volatile double stored = x;
    return stored;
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
    const double power = double_precision(std::pow(step_factor, double{step}));
    const double scaled = double_precision(power * double{base_resolution});
    const double size = double_precision(scaled + rounding_offset);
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
    const double log_size = double_precision(std::log(double{size}));
    const double log_base = double_precision(std::log(double{base_resolution}));
    const double t = double_precision(double_precision(log_size - log_base) / log_step_factor);
    const double t_tenths = double_precision(t * decimal_factor);
    // Half away from zero; floor and the change of sign are exact.
    const double whole_tenths =
        t >= 0 ? std::floor(double_precision(t_tenths + rounding_offset))
               : -std::floor(double_precision(rounding_offset - t_tenths));
    const float step = single_precision(double_precision(whole_tenths / decimal_factor));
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
