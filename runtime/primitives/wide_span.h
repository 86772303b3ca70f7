// Internal: the two builds of the unit span behind zrWSpan, for a 2-byte
// aligned text and n > 0. zrWSpan picks one at run time; they give the same
// result.
#pragma once

#include <cstdint>

namespace hx3::prim {

int64_t spanGeneric(const char16_t* text, int64_t n, char16_t value);
int64_t spanAvx(const char16_t* text, int64_t n, char16_t value);  // needs AVX2

}  // namespace hx3::prim
