// Case-blind comparisons under the built-in lower-case table.
#include "primitives/case_unit.h"
#include "primitives/char_case.h"

namespace {

using hx3::chars::lowerStatic;

constexpr char16_t kBlank = u' ';

int64_t usable(const char16_t* text, int64_t length) { return text && length > 0 ? length : 0; }

// The rest of the longer text against the blanks that pad the shorter one:
// 0 when the rest folds to blanks only, else the sign of its first unit that
// does not, compared with U+0020 (negative: the rest is lower).
int32_t restAgainstBlanks(const char16_t* rest, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        const char16_t folded = lowerStatic(rest[i]);
        if (folded != kBlank) return folded < kBlank ? -1 : 1;
    }
    return 0;
}

}  // namespace

extern "C" {

int32_t zrWEqualNoCaseStatic(const char16_t* a, int64_t lengthA, const char16_t* b,
                             int64_t lengthB) {
    lengthA = usable(a, lengthA);
    lengthB = usable(b, lengthB);
    if (lengthA != lengthB) return 0;
    for (int64_t i = 0; i < lengthA; ++i)
        if (a[i] != b[i] && lowerStatic(a[i]) != lowerStatic(b[i])) return 0;
    return 1;
}

int32_t zrWCompareNoCasePad(const char16_t* a, int64_t lengthA, const char16_t* b,
                            int64_t lengthB) {
    lengthA = usable(a, lengthA);
    lengthB = usable(b, lengthB);
    const int64_t m = lengthA < lengthB ? lengthA : lengthB;
    int32_t caseResult = 0;
    for (int64_t i = 0; i < m; ++i) {
        if (a[i] == b[i]) continue;
        if (caseResult == 0) caseResult = a[i] < b[i] ? -1 : 1;
        const char16_t fa = lowerStatic(a[i]);
        const char16_t fb = lowerStatic(b[i]);
        if (fa != fb) return fa < fb ? -2 : 2;
    }
    if (lengthA == lengthB) return caseResult;
    // The shorter text is padded with blanks: the longer one's rest decides
    // by its first unit that is not a blank, in the same order as the units.
    const int32_t rest = lengthA > lengthB ? restAgainstBlanks(a + m, lengthA - m)
                                           : -restAgainstBlanks(b + m, lengthB - m);
    if (rest == 0) return caseResult;
    return rest < 0 ? -2 : 2;
}

}  // extern "C"
