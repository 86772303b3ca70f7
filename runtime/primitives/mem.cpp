/*
 * Works on counted bytes: fill, compare, copy, duplicate and search, with no state kept between
 * calls. Both searches and the all-equal test run one scan template, which goes byte by byte up to
 * a 16-byte boundary, then by aligned blocks, then byte by byte through the tail; the fill has the
 * same three stages. The duplicate takes its block from the caller's pool and fills it through the
 * plain copy.
 */
#include "primitives/mem.h"

#include <emmintrin.h>

#include <cstring>

#include "primitives/blocks.h"

namespace {

using hx3::prim::headBytes;
using hx3::prim::u8x16;

// Areas that only touch do not overlap: with s at 0, d at 4 and n = 4, the second test 4 < 0 + 4
// fails.
bool overlaps(const uint8_t* s, const uint8_t* d, int64_t n) {
    return s < d + n && d < s + n;
}

// Ascending order matters when the areas overlap: with d = s + 1 each read sees the byte just
// written, so s[0] spreads over the whole destination.
void copyForward(const uint8_t* s, uint8_t* d, int64_t n) {
    for (int64_t i = 0; i < n; ++i) d[i] = s[i];
}

// First position whose byte is (equal == true) or is not (equal == false) the value.
template <bool Equal>
int64_t scanBytes(const void* data, int64_t n, int32_t value) {
    if (!data || n <= 0) return -1;
    const auto* p = static_cast<const uint8_t*>(data);
    const auto b = static_cast<uint8_t>(value);
    int64_t i = 0;
    // The aligned load below faults on an address that is not a multiple of 16, so the bytes
    // before the boundary are tested singly.
    for (int64_t head = headBytes(p, n, 16); i < head; ++i)
        if ((p[i] == b) == Equal) return i;
    const __m128i splat = _mm_set1_epi8(static_cast<char>(b));
    for (; i + 16 <= n; i += 16) {
        __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(p + i));
        auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, splat)));
        // After this a set bit marks a hit in either mode, and the lowest one is the first hit:
        // mask 0x0008 at i = 16 gives position 19.
        if (!Equal) mask ^= 0xFFFFu;
        if (mask) return i + __builtin_ctz(mask);
    }
    for (; i < n; ++i)
        if ((p[i] == b) == Equal) return i;
    return -1;
}

}  // namespace

extern "C" {

void zrMemFill(void* buffer, int32_t value, int64_t n) {
    if (!buffer || n <= 0) return;
    auto* p = static_cast<uint8_t*>(buffer);
    const auto b = static_cast<uint8_t>(value);
    int64_t i = 0;
    for (int64_t head = headBytes(p, n, 16); i < head; ++i) p[i] = b;
    const u8x16 splat = {b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b};
    for (; i + 16 <= n; i += 16) *reinterpret_cast<u8x16*>(p + i) = splat;
    for (; i < n; ++i) p[i] = b;
}

void zrhxMemFill(int32_t value, void* buffer, int64_t n) {
    zrMemFill(buffer, value, n);
}

int32_t zrMemAllEqual(int32_t value, const void* data, int64_t n) {
    // The scan gives -1 for null or empty data too, so these count as all equal.
    return scanBytes<false>(data, n, value) < 0 ? 1 : 0;
}

int32_t zrMemCompare(const void* a, const void* b, int64_t n) {
    if (!a || !b || n <= 0) return 0;
    int r = std::memcmp(a, b, static_cast<size_t>(n));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void zrMemCopy(const void* source, void* destination, int64_t n) {
    if (!source || !destination || n <= 0) return;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    // Overlapping areas are copied forward byte by byte, as callers of a
    // plain copy may rely on; any others by the platform's block copy.
    if (!overlaps(s, d, n))
        std::memcpy(d, s, static_cast<size_t>(n));
    else
        copyForward(s, d, n);
}

void zrMemMove(const void* source, void* destination, int64_t n) {
    if (!source || !destination || n <= 0) return;
    // Forward when the target does not start inside the source, backward
    // when it does: what the platform's move does.
    std::memmove(destination, source, static_cast<size_t>(n));
}

void* zrMemDup(const void* source, int64_t n, zrPool* pool) {
    if (!pool || !source) return nullptr;
    // Clamped before the cast below, which would turn a negative count into a huge unsigned size.
    if (n < 0) n = 0;
    void* copy = zrPoolAlloc(pool, static_cast<uint64_t>(n), 0);
    if (!copy) return nullptr;
    zrMemCopy(source, copy, n);
    return copy;
}

int64_t zrMemFind(const void* data, int64_t n, int32_t value) {
    return scanBytes<true>(data, n, value);
}

int64_t zrMemSpan(const void* data, int64_t n, int32_t value) {
    return scanBytes<false>(data, n, value);
}

}  // extern "C"
