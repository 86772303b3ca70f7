// Building a value from other values: joining two (with or without their
// surrounding blanks), joining a list with a separator, and repeating one.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "strings/string_context.h"

extern "C" {

// Options of HX3StrCatVA.
inline constexpr uint32_t HX3CAT_STRIP_LEADING = 0x1;   // each piece loses its leading blanks
inline constexpr uint32_t HX3CAT_STRIP_TRAILING = 0x2;  // each piece loses its trailing blanks
inline constexpr uint32_t HX3CAT_TRIM_MODE = 0x4;       // trailing removal takes white space, not blanks only

uint32_t HX3StrCat(_HX3String* a, _HX3String* b, _HX3String* target);
uint32_t HX3StrCatStrip(_HX3String* a, _HX3String* b, _HX3String* target);
// The join of two texts that lie within a's and b's buffers; a and b supply
// the encodings and the kinds.
uint32_t HX3StrCatPieces(_HX3String* a, _HX3String* b, const uint8_t* aText, const uint8_t* bText,
                         int64_t aBytes, int64_t bBytes, _HX3String* target);
// first, then `count` further string values from the argument list.
uint32_t HX3StrCatVA(_HX3String* first, _HX3String* target, _HX3String* separator, uint32_t options,
                     int32_t count, ...);
uint32_t HX3StrCatVAList(_HX3String* first, _HX3String* target, _HX3String* separator, uint32_t options,
                         int32_t count, va_list pieces);
uint32_t HX3StrRepeat(_HX3String* source, int64_t count, _HX3String* target);

}  // extern "C"
