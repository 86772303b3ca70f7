// Runs of characters within a counted text: where a run of n characters
// that starts at a given character lies in bytes, found by the string
// manager's character iterator.
#pragma once

#include <cstdint>

#include "zr/nls.h"

namespace hx3 {

inline constexpr uint32_t kStatusBeyondText = 0x803FE841;

// Byte offset and byte length of a run of characters.
struct CharRun {
    int64_t start;
    int64_t bytes;
};

// Finds the run of `count` characters that starts after the first `skip`
// characters of the text. A run that reaches past the end of the text ends
// with it. Answers 0, or 0x803FE841 when the iterator cannot reach the
// start of the run.
uint32_t findCharRun(zrnlsSM* sm, const uint8_t* text, int64_t bytes, int64_t skip, int64_t count,
                     CharRun* run);

}  // namespace hx3
