/*
 * Compares two texts for equality after lower-casing copies of them, so the inputs stay unchanged.
 * Unequal lengths are settled before any mapping is done.
 */
#include "primitives/wide_nocase.h"

#include <array>

#include "primitives/char_case.h"
#include "primitives/wide.h"

namespace {

// Texts shorter than this are lower-cased in two bulk calls.
constexpr int64_t kBulk = 256;

}  // namespace

extern "C" {

int32_t zrWEqualNoCase(const char16_t* a, int64_t lengthA, const char16_t* b, int64_t lengthB) {
    if (!a || lengthA < 0) lengthA = 0;
    if (!b || lengthB < 0) lengthB = 0;
    if (lengthA != lengthB) return 0;
    const int64_t n = lengthA;
    // Below 256 units both copies fit the stack arrays, and two mapping calls serve the whole
    // text. Longer texts are mapped unit by unit, which needs no buffer and stops at the first
    // difference.
    if (n < kBulk) {
        std::array<char16_t, kBulk> la;
        std::array<char16_t, kBulk> lb;
        for (int64_t i = 0; i < n; ++i) {
            la[i] = a[i];
            lb[i] = b[i];
        }
        zrWLower(la.data(), n);
        zrWLower(lb.data(), n);
        return zrWCompare(la.data(), lb.data(), n) == 0 ? 1 : 0;
    }
    for (int64_t i = 0; i < n; ++i) {
        char16_t ua = a[i];
        char16_t ub = b[i];
        zrWLower(&ua, 1);
        zrWLower(&ub, 1);
        if (ua != ub) return 0;
    }
    return 1;
}

}  // extern "C"
