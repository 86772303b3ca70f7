/*
 * Fills, compares and searches counted UTF-16 units. The all-equal test and the skip rest on the
 * span, which checks the text's alignment and the processor and then picks a unit-by-unit, 16-byte
 * or 32-byte scan. The block scans and the fill share one shape: single units up to a block
 * boundary, whole aligned blocks, then single units for the rest.
 */
#include "primitives/wide.h"

#include <immintrin.h>

#include "primitives/blocks.h"
#include "primitives/wide_span.h"

namespace hx3::prim {
namespace {

// From an odd address, steps of two bytes never reach a block boundary, so the aligned scans
// cannot be used and each unit is read through loadUnit.
int64_t spanUnaligned(const char16_t* text, int64_t n, char16_t value) {
    for (int64_t i = 0; i < n; ++i)
        if (loadUnit(text, i) != value) return i;
    return -1;
}

// The scalar head up to a Width-byte boundary; -2 when every head unit equals
// the value, which leaves *i at the first aligned unit.
inline int64_t spanHead(const char16_t* text, int64_t n, char16_t value, uintptr_t width,
                        int64_t* i) {
    // A head is shorter than the width, at most 32 bytes, so 32 stands in for any longer text and
    // 2 * n is never computed for a large n. Halving turns bytes into units.
    int64_t head = headBytes(text, n < 16 ? 2 * n : 32, width) / 2;
    for (; *i < head; ++*i)
        if (text[*i] != value) return *i;
    return -2;
}

}  // namespace

int64_t spanGeneric(const char16_t* text, int64_t n, char16_t value) {
    int64_t i = 0;
    if (int64_t r = spanHead(text, n, value, 16, &i); r != -2) return r;
    const __m128i splat = _mm_set1_epi16(static_cast<short>(value));
    for (; i + 8 <= n; i += 8) {
        __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(text + i));
        auto differ = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, splat))) ^ 0xFFFFu;
        // Each unit owns two mask bits, hence the division by 2: if unit 3 is the first to differ,
        // bits 6 and 7 are set, ctz gives 6 and the position is i + 3.
        if (differ) return i + __builtin_ctz(differ) / 2;
    }
    for (; i < n; ++i)
        if (text[i] != value) return i;
    return -1;
}

// The attribute allows AVX2 instructions in this function alone, so it may be called only after
// hasAvx2() has said yes.
__attribute__((target("avx2"))) int64_t spanAvx(const char16_t* text, int64_t n, char16_t value) {
    int64_t i = 0;
    if (int64_t r = spanHead(text, n, value, 32, &i); r != -2) return r;
    const __m256i splat = _mm256_set1_epi16(static_cast<short>(value));
    for (; i + 16 <= n; i += 16) {
        __m256i block = _mm256_load_si256(reinterpret_cast<const __m256i*>(text + i));
        // All 32 mask bits are in use here, so a plain complement does what the XOR with 0xFFFF
        // does for 16 bits.
        auto differ = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(block, splat)));
        if (differ) return i + __builtin_ctz(differ) / 2;
    }
    for (; i < n; ++i)
        if (text[i] != value) return i;
    return -1;
}

}  // namespace hx3::prim

using hx3::prim::headBytes;
using hx3::prim::storeUnit;
using hx3::prim::u16x8;
using hx3::prim::unitAligned;

extern "C" {

void zrWFill(char16_t* buffer, char16_t value, int64_t n) {
    if (!buffer || n <= 0) return;
    if (!unitAligned(buffer)) {
        for (int64_t i = 0; i < n; ++i) storeUnit(buffer, i, value);
        return;
    }
    int64_t i = 0;
    for (int64_t head = headBytes(buffer, n < 16 ? 2 * n : 32, 16) / 2; i < head; ++i) buffer[i] = value;
    const u16x8 splat = {value, value, value, value, value, value, value, value};
    for (; i + 8 <= n; i += 8) *reinterpret_cast<u16x8*>(buffer + i) = splat;
    for (; i < n; ++i) buffer[i] = value;
}

void zrhxWFill(char16_t value, char16_t* buffer, int64_t n) {
    zrWFill(buffer, value, n);
}

int32_t zrWAllEqual(char16_t value, const char16_t* units, int64_t n) {
    // A null or empty text has no differing unit, so the span's -1 makes the answer 1.
    return zrWSpan(units, n, value) < 0 ? 1 : 0;
}

int32_t zrWCompare(const char16_t* a, const char16_t* b, int64_t n) {
    if (!a || !b) return 0;
    for (int64_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

int32_t zrWEqual(const char16_t* a, int64_t lengthA, const char16_t* b, int64_t lengthB) {
    // A null text has length 0 whatever length is passed, so it equals an empty text or another
    // null.
    if (!a || lengthA < 0) lengthA = 0;
    if (!b || lengthB < 0) lengthB = 0;
    if (lengthA != lengthB) return 0;
    return zrWCompare(a, b, lengthA) == 0 ? 1 : 0;
}

int64_t zrWFind(const char16_t* text, int64_t n, char16_t value) {
    if (!text) return -1;
    for (int64_t i = 0; i < n; ++i)
        if (text[i] == value) return i;
    return -1;
}

int64_t zrWSpan(const char16_t* text, int64_t n, char16_t value) {
    if (!text || n <= 0) return -1;
    if (!unitAligned(text)) return hx3::prim::spanUnaligned(text, n, value);
    return hx3::prim::hasAvx2() ? hx3::prim::spanAvx(text, n, value)
                                         : hx3::prim::spanGeneric(text, n, value);
}

int64_t zrWSkip(const char16_t* text, int64_t n, char16_t value) {
    if (!text || n <= 0) return 0;
    return zrWSpan(text, n, value);
}

}  // extern "C"
