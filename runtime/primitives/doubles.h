// Arrays of doubles.
#pragma once

#include <cstdint>

extern "C" {

// 1 when any of the n doubles is missing (its top 16 bits all ones), else 0.
int32_t zrDblAnyMissing(const double* values, int64_t n);

}  // extern "C"
