// Case-blind equality of counted UTF-16 text through the national-language
// aware lower-case mapping.
#pragma once

#include <cstdint>

extern "C" {

// 1 when the lengths are equal and the texts are equal after lower-casing
// both with zrWLower, else 0. The inputs are not changed.
int32_t zrWEqualNoCase(const char16_t* a, int64_t lengthA, const char16_t* b, int64_t lengthB);

}  // extern "C"
