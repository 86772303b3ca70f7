/*
 * Finds the length of a text without its trailing blanks, and tests single units for white space.
 * The mode picks a predicate, and one shared loop applies it from the end backwards; the text is
 * only read, never changed.
 */
#include "primitives/wide_trim.h"

#include <array>
#include <cstddef>

namespace {

struct UnitRange {
    char16_t first;
    char16_t last;
};

constexpr std::array<UnitRange, 11> kWhiteSpace{{
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0},
    {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2028}, {0x2029, 0x2029},
    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
}};

// Unlike the table above, this one leaves out U+0009 to U+000D and U+0085, so a trailing tab or
// line feed stops the trimming in this mode.
constexpr std::array<UnitRange, 9> kSeparators{{
    {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x2028, 0x2028}, {0x2029, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

// The ranges must be in ascending order, because the search gives up at the first one that starts
// above the unit: 0x0041 passes 0x0020 and ends at 0x0085.
template <std::size_t N>
constexpr bool inRanges(const std::array<UnitRange, N>& ranges, char16_t unit) {
    for (const UnitRange& r : ranges) {
        if (unit < r.first) return false;
        if (unit <= r.last) return true;
    }
    return false;
}

template <typename IsBlank>
int64_t trimWith(const char16_t* text, int64_t n, IsBlank isBlank) {
    if (!text || n <= 0) return 0;
    while (n > 0 && isBlank(text[n - 1])) --n;
    return n;
}

}  // namespace

extern "C" {

int64_t zrWTrimLen(const char16_t* text, int64_t n, int32_t mode) {
    switch (mode) {
    case ZR_TRIM_BLANKS:
        return trimWith(text, n, [](char16_t u) { return u == u' '; });
    case ZR_TRIM_SEPARATORS:
        return trimWith(text, n, [](char16_t u) { return inRanges(kSeparators, u); });
    default:
        return trimWith(text, n, [](char16_t u) { return inRanges(kWhiteSpace, u); });
    }
}

int64_t zrWTrimLenBlanks(const char16_t* text, int64_t n) {
    return zrWTrimLen(text, n, ZR_TRIM_BLANKS);
}

int32_t zrWIsSpace(uint32_t unit) {
    // The cast drops the high bits, so 0x10020 is tested as 0x0020 and gives 1.
    return inRanges(kWhiteSpace, static_cast<char16_t>(unit)) ? 1 : 0;
}

}  // extern "C"
