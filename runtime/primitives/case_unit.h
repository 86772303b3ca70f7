// Mapping of one UTF-16 unit through the built-in tables.
#pragma once

#include <cstdint>

#include "primitives/generated/unicode_tables.h"

namespace hx3::chars {

// Through a national-language-aware delta table: the block's delta is added,
// or the exception list (searched from its start) gives the target; a unit
// without a pair stays.
inline char16_t mapByDeltas(const int8_t* deltas, const CasePair* pairs, char16_t unit) {
    const int16_t offset = kCasePageIndex[unit >> 7];
    if (offset < 0) return unit;
    const int8_t delta = deltas[offset + (unit & 0x7F)];
    if (delta == kCaseException) {
        for (const CasePair* pair = pairs; pair->source != 0; ++pair)
            if (pair->source == unit) return static_cast<char16_t>(pair->target);
        return unit;
    }
    return static_cast<char16_t>(unit + delta);
}

inline char16_t lowerStatic(char16_t unit) { return mapByDeltas(kLowerDeltas, kLowerPairs, unit); }
inline char16_t upperStatic(char16_t unit) { return mapByDeltas(kUpperDeltas, kUpperPairs, unit); }

// Through a case-class table: the low 16 bits of unit plus delta.
inline char16_t mapByClass(const int32_t* index, const int32_t* deltas, char16_t unit) {
    const int32_t offset = index[unit >> 7];
    if (offset < 0) return unit;
    return static_cast<char16_t>(static_cast<uint32_t>(unit) +
                                 static_cast<uint32_t>(deltas[offset + (unit & 0x7F)]));
}

inline char16_t smallestOfClass(char16_t unit) {
    return mapByClass(kSmallestPageIndex, kSmallestDeltas, unit);
}
inline char16_t largestOfClass(char16_t unit) {
    return mapByClass(kLargestPageIndex, kLargestDeltas, unit);
}

}  // namespace hx3::chars
