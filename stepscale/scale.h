// Conversions between magnification steps (powers of 1.2) and sizes in dots.
#ifndef STEPSCALE_SCALE_H
#define STEPSCALE_SCALE_H

#include <array>

// One printed result, without its separator.  Large enough for any double in "%.0f".
using result_text = std::array<char, 400>;

// x rounded to single precision on every machine.  An x87 unit computes in registers wider
// than a float, and the compilers keep a product or a conversion there unrounded unless it
// is stored.
float single_precision(double x);

// The size of step at base_resolution, rounded half up: "300", "432", "121".
result_text step_to_size(float step, float base_resolution);

// The step of size at base_resolution, rounded to one decimal: "1", "-1", "0.500000".
result_text size_to_step(float size, float base_resolution);

#endif
