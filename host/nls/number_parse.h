// The string managers' number readers: doubles and 64-bit integers from text
// in the manager's encoding, in the conventions of the stand-in host's one
// locale (ASCII digits, "." as the decimal point, no grouping).
#pragma once

#include <cstdint>

#include "zr/nls.h"

namespace zrhost {

uint32_t smToDouble(zrnlsSM* sm, zrnlsLocale* locale, const void* text, int64_t bytes, uint32_t options,
                    double* value, int64_t* consumed);
uint32_t smToIntmax(zrnlsSM* sm, zrnlsLocale* locale, const void* text, int64_t bytes, uint32_t options,
                    int64_t* value, int64_t* consumed);

}  // namespace zrhost
