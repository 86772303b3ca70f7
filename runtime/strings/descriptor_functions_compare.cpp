// The blank-padded compare of national descriptors.
#include "hx3/descriptor_functions.h"
#include "strings/descriptor_text.h"

namespace {

constexpr zrhxIndicator kIndicatorNull = -1;
constexpr zrhxIndicator kIndicatorCompared = 4;

using namespace hx3::desc;

// 0 when the rest holds blanks only, else the sign of its first other unit
// against U+0020.
int32_t restAgainstBlanks(const char16_t* rest, int64_t n) {
    const int64_t blanks = leadingBlanks(rest, n, kWideBlank);
    if (blanks == n) return 0;
    return rest[blanks] < kWideBlank ? -1 : 1;
}

}  // namespace

extern "C" int32_t zrhxNStrCompare(const ZRHXC_STRING* a, const ZRHXC_STRING* b, zrhxIndicator* indicator) {
    if (isNull(a) || isNull(b)) {
        if (indicator) *indicator = kIndicatorNull;
        return 1;
    }
    if (indicator) *indicator = kIndicatorCompared;
    const int64_t lengthA = lengthOf(a);
    const int64_t lengthB = lengthOf(b);
    const int64_t common = lengthA < lengthB ? lengthA : lengthB;
    for (int64_t i = 0; i < common; ++i)
        if (a->s[i] != b->s[i]) return a->s[i] < b->s[i] ? -1 : 1;
    // The shorter operand is padded with blanks: the longer one's first unit
    // after the common part that is not a blank decides against U+0020, in
    // the same order as the units (blanks only are equal).
    if (lengthA > lengthB) return restAgainstBlanks(a->s + common, lengthA - common);
    if (lengthB > lengthA) return -restAgainstBlanks(b->s + common, lengthB - common);
    return 0;
}

extern "C" int32_t zrhxNStrCompareIndFirst(zrhxIndicator* indicator, const ZRHXC_STRING* a,
                                           const ZRHXC_STRING* b) {
    return zrhxNStrCompare(a, b, indicator);
}
