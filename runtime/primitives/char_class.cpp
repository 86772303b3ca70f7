// The classifiers zrWIsDigit ... zrWIsCntrl.
#include <span>

#include "primitives/char_case.h"
#include "primitives/char_nls.h"
#include "primitives/generated/unicode_tables.h"

namespace {

using hx3::chars::CodeRange;

// Class masks of the national-language class test (and of the ASCII table).
constexpr uint32_t kDigitMask = ZR_CLASS_ND;
constexpr uint32_t kLowerMask = ZR_CLASS_LL;
constexpr uint32_t kUpperMask = ZR_CLASS_LU;
// Bits 0 to 2, 17 and 18: LU, LL, LT, LM and LO.
constexpr uint32_t kAlphaMask = 0x60007;
// The letters of kAlphaMask plus bit 6, ND.
constexpr uint32_t kAlnumMask = 0x60047;
// Bits 0 to 9 and 17 to 29: letters, marks, numbers, ZS, punctuation and symbols, but not ZL, ZP
// or the C classes.
constexpr uint32_t kPrintMask = 0x3ffe03ff;
constexpr uint32_t kPunctMask = 0x3f80000;
// Unlike kPrintMask, this leaves out ZS (bit 9) and takes in CO (bit 15).
constexpr uint32_t kGraphMask = 0xfffe81ff;
// Bits 10 to 13: ZL, ZP, CC and CF.
constexpr uint32_t kCntrlMask = 0x3c00;

constexpr std::span<const CodeRange> kDigit{hx3::chars::kDigitRanges};
constexpr std::span<const CodeRange> kLower{hx3::chars::kLowerRanges};
constexpr std::span<const CodeRange> kUpper{hx3::chars::kUpperRanges};
constexpr std::span<const CodeRange> kAlpha{hx3::chars::kAlphaRanges};
constexpr std::span<const CodeRange> kPrint{hx3::chars::kPrintRanges};
constexpr std::span<const CodeRange> kXDigit{hx3::chars::kXdigitRanges};
constexpr std::span<const CodeRange> kPunct{hx3::chars::kPunctRanges};
constexpr std::span<const CodeRange> kGraph{hx3::chars::kGraphRanges};
constexpr std::span<const CodeRange> kCntrl{hx3::chars::kCntrlRanges};

// Higher bits are dropped: 0x10041 is classified as 0x41.
inline char16_t unitOf(uint32_t value) { return static_cast<char16_t>(value & 0xFFFF); }

// Bisection over a sorted table of disjoint ranges.
int32_t inRanges(std::span<const CodeRange> table, uint32_t unit) {
    int64_t lo = 0;
    // Signed, because hi drops to -1 for a unit below the first range and starts there for an
    // empty table.
    int64_t hi = static_cast<int64_t>(table.size()) - 1;
    while (hi >= lo) {
        const int64_t mid = (lo + hi) / 2;
        if (unit < table[mid].first)
            hi = mid - 1;
        else if (unit <= table[mid].last)
            return 1;
        else
            lo = mid + 1;
    }
    return 0;
}

// With national-language services: ASCII from its class bits, any other unit
// through the services' class test.
int32_t askServices(zrNls* nls, char16_t unit, uint32_t mask) {
    if (unit < 0x80) return (hx3::chars::kAsciiClass[unit] & mask) != 0 ? 1 : 0;
    // Must come before charIsClass, which needs the database; ASCII units have returned above and
    // never trigger the load.
    hx3::chars::ensureUnicodeDatabase(nls);
    return nls->vt->charIsClass(nls, unit, mask) != 0 ? 1 : 0;
}

// Only one source is asked: with services present, a 0 from them is final and the table is not
// consulted.
int32_t classify(uint32_t value, uint32_t mask, std::span<const CodeRange> table) {
    const char16_t unit = unitOf(value);
    if (zrNls* nls = hx3::chars::kernelNls()) return askServices(nls, unit, mask);
    return inRanges(table, unit);
}

// Covers the fullwidth forms U+FF21 to U+FF26 and U+FF41 to U+FF46 too, which ZR_CLASS_HEX_LETTER
// does not.
bool isHexLetter(char16_t u) {
    return (u >= 0x41 && u <= 0x46) || (u >= 0x61 && u <= 0x66) || (u >= 0xFF21 && u <= 0xFF26) ||
           (u >= 0xFF41 && u <= 0xFF46);
}

}  // namespace

extern "C" {

int32_t zrWIsDigit(uint32_t value) { return classify(value, kDigitMask, kDigit); }
int32_t zrWIsLower(uint32_t value) { return classify(value, kLowerMask, kLower); }
int32_t zrWIsUpper(uint32_t value) { return classify(value, kUpperMask, kUpper); }
int32_t zrWIsAlpha(uint32_t value) { return classify(value, kAlphaMask, kAlpha); }
int32_t zrWIsPrint(uint32_t value) { return classify(value, kPrintMask, kPrint); }
int32_t zrWIsPunct(uint32_t value) { return classify(value, kPunctMask, kPunct); }
int32_t zrWIsGraph(uint32_t value) { return classify(value, kGraphMask, kGraph); }
int32_t zrWIsCntrl(uint32_t value) { return classify(value, kCntrlMask, kCntrl); }

// Does not go through classify because the built-in answer joins two tables, kAlpha and kDigit.
int32_t zrWIsAlnum(uint32_t value) {
    const char16_t unit = unitOf(value);
    if (zrNls* nls = hx3::chars::kernelNls()) return askServices(nls, unit, kAlnumMask);
    return inRanges(kAlpha, unit) || inRanges(kDigit, unit) ? 1 : 0;
}

int32_t zrWIsXDigit(uint32_t value) {
    // Letters are settled first because kDigitMask holds only ND and would reject them when the
    // services answer.
    if (isHexLetter(unitOf(value))) return 1;
    return classify(value, kDigitMask, kXDigit);
}

}  // extern "C"
