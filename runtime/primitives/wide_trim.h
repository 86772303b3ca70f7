// Trailing-blank trimming of counted UTF-16 text and the white-space test.
#pragma once

#include <cstdint>

extern "C" {

// Modes of zrWTrimLen.
inline constexpr int32_t ZR_TRIM_BLANKS = 0;      // U+0020 only
inline constexpr int32_t ZR_TRIM_WHITESPACE = 1;  // (any mode but 0 and 2) what zrWIsSpace holds
inline constexpr int32_t ZR_TRIM_SEPARATORS = 2;  // the space, line and paragraph separators

// n minus the number of trailing units that count as blank under the mode.
int64_t zrWTrimLen(const char16_t* text, int64_t n, int32_t mode);
// n minus the number of trailing U+0020 units.
int64_t zrWTrimLenBlanks(const char16_t* text, int64_t n);

// 1 when the low 16 bits of the argument are a white-space unit (the Unicode
// White_Space property), else 0. Uses no national-language service.
int32_t zrWIsSpace(uint32_t unit);

}  // extern "C"
