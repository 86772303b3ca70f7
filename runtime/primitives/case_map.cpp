// zrWLower, zrWUpper, zrWUpperStatic and zrWLowerStatic.
#include "primitives/case_unit.h"
#include "primitives/char_case.h"
#include "primitives/char_nls.h"

namespace {

using hx3::chars::kernelNls;

// Replaces each unit by what map returns for it; a null text or n <= 0 changes nothing.
template <typename Map>
void mapEach(char16_t* text, int64_t n, Map map) {
    if (!text) return;
    for (int64_t i = 0; i < n; ++i) text[i] = map(text[i]);
}

}  // namespace

extern "C" {

void zrWLower(char16_t* text, int64_t n) {
    // The services are looked up once per call, so one text is mapped by a single source from
    // start to end.
    if (zrNls* nls = kernelNls()) {
        mapEach(text, n, [nls](char16_t u) {
            return u < 0x80 ? hx3::chars::lowerStatic(u) : nls->vt->charLower(nls, u, 1);
        });
    } else {
        mapEach(text, n, hx3::chars::lowerStatic);
    }
}

void zrWUpper(char16_t* text, int64_t n) {
    if (zrNls* nls = kernelNls()) {
        mapEach(text, n, [nls](char16_t u) {
            return u < 0x80 ? hx3::chars::upperStatic(u) : nls->vt->charUpper(nls, u, 1);
        });
    } else {
        mapEach(text, n, hx3::chars::upperStatic);
    }
}

// Capitals such as U+0041 precede their small letters such as U+0061, so the smallest member
// stands for upper case.
void zrWUpperStatic(char16_t* text, int64_t n) { mapEach(text, n, hx3::chars::smallestOfClass); }

void zrWLowerStatic(char16_t* text, int64_t n) { mapEach(text, n, hx3::chars::largestOfClass); }

}  // extern "C"
