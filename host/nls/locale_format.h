// The locale's number formats: doubles and 64-bit integers as UTF-16 text in
// a field, in the conventions of the stand-in host's one locale (ASCII
// digits, "." as the decimal point, "-" for negative numbers, no grouping).
#pragma once

#include <cstdint>
#include <string>

#include "zr/nls.h"

namespace zrhost {

struct NlsState;

// The text of a double: the fewest significant digits that read back as the
// same double, in plain notation when the decimal point falls within 21
// digits of the first digit and no more than 5 zeros follow the point
// (0.000001, 123456789012345680000), otherwise as d.dddE±n (1E21, 1.5E-7).
// "NaN", "Infinity" and "-Infinity" for the values that are no numbers.
std::u16string doubleText(double value);
std::u16string intmaxText(int64_t value);

// The locale's table; the locale record must be the `locale` field of an
// NlsObject (the services count their calls and take faults there).
const zrnlsLocaleVt* localeVt();

}  // namespace zrhost
