// Counted UTF-16 units: fill, compare, equality, find, span and skip. Counts
// are in units and signed; a negative count is taken as 0, and a null text as
// empty. Units compare as unsigned 16-bit values.
#pragma once

#include <cstdint>

extern "C" {

// Sets n units to the value. A buffer that is not 2-byte aligned is filled
// unit by unit.
void zrWFill(char16_t* buffer, char16_t value, int64_t n);
// The same with the value first (the runtime's blank padding of descriptors).
void zrhxWFill(char16_t value, char16_t* buffer, int64_t n);

// 1 when all n units equal the value (also for n = 0), else 0.
int32_t zrWAllEqual(char16_t value, const char16_t* units, int64_t n);
// -1, 0 or 1 by the first differing unit.
int32_t zrWCompare(const char16_t* a, const char16_t* b, int64_t n);
// 1 when the lengths are equal and all units are equal, else 0.
int32_t zrWEqual(const char16_t* a, int64_t lengthA, const char16_t* b, int64_t lengthB);

// Position of the first unit equal to the value; -1 when there is none.
int64_t zrWFind(const char16_t* text, int64_t n, char16_t value);
// Position of the first unit different from the value; -1 when all are equal,
// the text is null or n = 0.
int64_t zrWSpan(const char16_t* text, int64_t n, char16_t value);
// As zrWSpan, but 0 for a null text or n = 0 (counts leading blanks).
int64_t zrWSkip(const char16_t* text, int64_t n, char16_t value);

}  // extern "C"
