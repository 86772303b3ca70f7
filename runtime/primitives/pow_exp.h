// Power and exponential of doubles for generated code. Results beyond the
// double range are turned into a raised platform exception (followed by the
// largest finite double), the missing value "." or infinity, as each
// function says; underflow gives 0.0.
#pragma once

#include <cstdint>

extern "C" {

// The platform's floating-point overflow code.
inline constexpr uint32_t ZR_EXC_FLOAT_OVERFLOW = 0xC0000091u;
// A negative base raised to a power that is not an integer (or whose
// magnitude is above 2147483647).
inline constexpr uint32_t ZR_EXC_NEGATIVE_BASE = 0xE0000001u;

// The bits of the missing value "." that zrDblPow answers for an overflow of
// a non-integral power.
inline constexpr uint64_t ZR_DBL_MISSING_DOT_BITS = 0xFFFFD10000000000u;

// e raised to the power x (Cody and Waite). Above 709.78271289339 it raises
// ZR_EXC_FLOAT_OVERFLOW (continuable) and, when execution resumes, goes on
// to a result beyond the double range; below -708.3964185 it gives 0.0.
// A NaN gives NaN.
double zrDblExp(double x);

// x raised to the power y. A zero x gives 1.0 for a zero y and 0.0 for any
// other y. An integral y of magnitude up to 2147483647 is done by repeated
// squaring (any sign of x; overflow gives infinity). A negative x with any
// other y raises ZR_EXC_NEGATIVE_BASE. A larger |y| goes through
// zrDblExp(y * log(x)), raising ZR_EXC_FLOAT_OVERFLOW above the double range.
// After a raised exception the result is the largest finite double. A
// positive x with a non-integral y follows the extra-precision power
// algorithm; its overflow gives the missing value "." and no exception.
// Other NaN arguments give NaN.
double zrDblPow(double x, double y);

}  // extern "C"
