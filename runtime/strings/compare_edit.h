// Verdicts on string values (three-way comparison, LIKE, equality) and the
// operations that write a target from a source through a service of the
// source's or target's string manager: strip of blanks, justification, case
// mapping and reversal.
#pragma once

#include <cstdint>

#include "strings/assign.h"
#include "strings/diagnostics.h"
#include "strings/string_context.h"

extern "C" {

uint32_t HX3StrCompare(_HX3String* a, _HX3String* b, int64_t* out, uint32_t options);
uint32_t HX3StrLike(_HX3String* text, _HX3String* pattern, _HX3String* escape, uint8_t* match);
uint32_t HX3StrEqual(_HX3String* a, _HX3String* b, uint8_t* out);
uint32_t HX3StrStrip(_HX3String* source, _HX3String* target, uint32_t options);
uint32_t HX3StrJustify(_HX3String* source, _HX3String* target, uint32_t mode);
uint32_t HX3StrJustifyInPlace(_HX3String* str, uint32_t mode);
uint32_t HX3StrLower(_HX3String* source, _HX3String* target);
uint32_t HX3StrUpper(_HX3String* source, _HX3String* target);
uint32_t HX3StrReverse(_HX3String* source, _HX3String* target);

}  // extern "C"

namespace hx3 {

// Options of HX3StrCompare and HX3StrStrip.
inline constexpr uint32_t kCompareBlankPad = 0x1;
inline constexpr uint32_t kStripLeading = 0x1;
inline constexpr uint32_t kStripTrailing = 0x2;
inline constexpr uint32_t kStripTrimMode = 0x4;

// The copy in the common encoding may be taken as it is only when the
// string owns its pool and the copy is marked valid.
inline constexpr uint32_t kTrustedAltCopy = HX3STR_OWNPOOL | HX3STR_ALTVALID;
// Likewise the cached character count, with the lower of its two bits.
inline constexpr uint32_t kTrustedCharCount = HX3STR_OWNPOOL | 0x0200;

// Makes the string's copy in the common encoding unless it can be trusted;
// a string without a context has no way to make one.
inline uint32_t ensureAltCopy(_HX3String* str) {
    if ((str->flags & kTrustedAltCopy) == kTrustedAltCopy) return 0;
    return str->ctx ? HX3StrMakeAltCopy(str) : kStatusUnavailable;
}

// The string manager of the common encoding in the context, its entry made
// on first use; null with the status in *status when it cannot be had.
zrnlsSM* commonManager(HX3StringContext* context, uint32_t* status);

}  // namespace hx3
