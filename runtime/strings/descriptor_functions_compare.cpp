// The blank-padded compare of national descriptors.
#include "hx3/descriptor_functions.h"
#include "strings/descriptor_text.h"

namespace {

constexpr zrhxIndicator kIndicatorNull = -1;
constexpr zrhxIndicator kIndicatorCompared = 4;

}  // namespace

using namespace hx3::desc;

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
    // The rest of the longer operand decides: blanks only are equal to the
    // padding of the shorter, anything else makes the longer one greater.
    if (lengthA > lengthB) return leadingBlanks(a->s + common, lengthA - common, kWideBlank) == lengthA - common ? 0 : 1;
    if (lengthB > lengthA) return leadingBlanks(b->s + common, lengthB - common, kWideBlank) == lengthB - common ? 0 : -1;
    return 0;
}

extern "C" int32_t zrhxNStrCompareIndFirst(zrhxIndicator* indicator, const ZRHXC_STRING* a,
                                           const ZRHXC_STRING* b) {
    return zrhxNStrCompare(a, b, indicator);
}
