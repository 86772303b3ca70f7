// Comparison and equality of two texts of one encoding, by code point, so
// that the order is the same in every encoding.
#include <algorithm>
#include <cstring>

#include "nls/conversion.h"
#include "nls/string_manager.h"
#include "nls/string_manager_ops.h"

namespace zrhost {
namespace {

// UTF-16 units rearranged so that they sort as code points do: the
// surrogates (supplementary characters) above U+E000..U+FFFF.
uint32_t codePointRank(char16_t unit) {
    // Closes the gap the surrogates leave: U+FFFF becomes 0xF7FF, just below 0xD800, which becomes
    // 0xF800.
    if (unit < 0xD800) return unit;
    return unit >= 0xE000 ? unit - 0x800u : unit + 0x2000u;
}

int sign(int64_t v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

int compareBytes(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
    size_t common = std::min(an, bn);
    int order = common ? std::memcmp(a, b, common) : 0;
    // When the common part is equal, the shorter text sorts first.
    return order ? sign(order) : sign(static_cast<int64_t>(an) - static_cast<int64_t>(bn));
}

int compareUnits(const std::u16string& a, const std::u16string& b, bool blankPad) {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i]) return sign(int64_t{codePointRank(a[i])} - codePointRank(b[i]));
    if (a.size() == b.size()) return 0;
    bool aLonger = a.size() > b.size();
    if (!blankPad) return aLonger ? 1 : -1;
    const std::u16string& longer = aLonger ? a : b;
    // The shorter text counts as if filled up with blanks, so the first other unit in the tail
    // decides. For "ab" against "ab" and a tab, the tab lies below the blank, so the longer text
    // is the lesser and the result is 1.
    for (size_t i = common; i < longer.size(); ++i) {
        if (longer[i] == u' ') continue;
        int order = codePointRank(longer[i]) < u' ' ? -1 : 1;
        return aLonger ? order : -order;
    }
    return 0;
}

int compareTexts(const Encoding& encoding, const void* a, int64_t aBytes, const void* b, int64_t bBytes,
                 bool blankPad) {
    size_t an = a && aBytes > 0 ? static_cast<size_t>(aBytes) : 0;
    size_t bn = b && bBytes > 0 ? static_cast<size_t>(bBytes) : 0;
    // Identical bytes need no decoding; testing for zero length first keeps null pointers away
    // from memcmp.
    if (an == bn && (an == 0 || std::memcmp(a, b, an) == 0)) return 0;
    auto* pa = static_cast<const uint8_t*>(a);
    auto* pb = static_cast<const uint8_t*>(b);
    Decoded da, db;
    // If either text cannot be decoded, both are ordered by their raw bytes, and blankPad then has
    // no effect.
    if (!decodeWithOffsets(encoding, pa, an, true, da) || !decodeWithOffsets(encoding, pb, bn, true, db))
        return compareBytes(pa, an, pb, bn);
    int order = compareUnits(da.text, db.text, blankPad);
    constexpr size_t kNone = static_cast<size_t>(-1);
    if (order != 0 || (da.firstSubstitution == kNone && db.firstSubstitution == kNone)) return order;
    // Malformed bytes all read as U+FFFD: tell different ones apart by their bytes.
    if (blankPad) {
        // Padding was already ignored in the comparison above, so it is trimmed from both sides
        // here too; otherwise texts that differ just in trailing blanks would come out unequal.
        an -= static_cast<size_t>(trailingBlankBytes(encoding, pa, static_cast<int64_t>(an)));
        bn -= static_cast<size_t>(trailingBlankBytes(encoding, pb, static_cast<int64_t>(bn)));
    }
    return compareBytes(pa, an, pb, bn);
}

}  // namespace

int32_t smCompare(zrnlsSM* sm, const void* a, int64_t aBytes, const void* b, int64_t bBytes, uint32_t blankPad) {
    StringManager* m = StringManager::of(sm);
    // An injected code is returned in place of the order, without looking at the texts.
    if (auto injected = m->state->faults.enter("zrnlsCompare")) return static_cast<int32_t>(*injected);
    return compareTexts(*m->encoding, a, aBytes, b, bBytes, blankPad != 0);
}

uint32_t smEqual(zrnlsSM* sm, const void* a, int64_t aBytes, const void* b, int64_t bBytes, uint32_t blankPad) {
    StringManager* m = StringManager::of(sm);
    if (auto injected = m->state->faults.enter("zrnlsEqual")) return *injected;
    return compareTexts(*m->encoding, a, aBytes, b, bBytes, blankPad != 0) == 0 ? 1 : 0;
}

}  // namespace zrhost
