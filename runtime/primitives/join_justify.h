// Joining UTF-16 texts into a bounded buffer, and justifying a blank-padded
// field in place.
#pragma once

#include <cstdint>

extern "C" {

// The separator value that writes no separator.
inline constexpr char16_t ZR_JOIN_NO_SEPARATOR = 0xFFFF;

// Joins `count` texts, given as pairs (const char16_t* text, int64_t units),
// with the separator between consecutive pairs. A capacity of 0 or more is
// blank-fill mode: the units after the text are set to U+0020 up to the
// capacity. A negative capacity -k is NUL mode with a buffer of k units: at
// most k - 1 units of text, then a NUL. Returns the units written, separators
// included, the fill and the NUL not.
int64_t zrWJoin(char16_t* buffer, int64_t capacity, char16_t separator, int64_t count, ...);

// Justification codes of zrWJustify (either case).
inline constexpr char ZR_JUSTIFY_LEFT = 'L';
inline constexpr char ZR_JUSTIFY_RIGHT = 'R';
inline constexpr char ZR_JUSTIFY_CENTER = 'C';

// Moves the content of a blank-padded field of `length` units (from its first
// to its last non-blank unit) to the left, the right or the centre (an odd
// blank goes to the right end), blanking the units it leaves. Outputs the
// content length and its new start (either pointer may be null); an empty or
// all-blank field outputs 0 and 0. Any other code changes nothing and outputs
// the content length and its present start.
void zrWJustify(char16_t* field, int32_t length, int32_t code, int32_t* contentLength,
                int32_t* start);

}  // extern "C"
