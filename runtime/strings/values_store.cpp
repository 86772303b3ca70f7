// Storing the text of a value into its target descriptor, and the two builds
// of the copy of its units.
#include <immintrin.h>

#include <cstring>

#include "hx3/descriptor.h"
#include "strings/descriptor_core.h"
#include "strings/values_text.h"

namespace hx3::values {

// The count is in units and is scaled to bytes for memcpy. A zero or negative count copies
// nothing, and the two ranges must not overlap.
void copyUnitsGeneric(const char16_t* from, char16_t* to, int64_t n) {
    if (n > 0) std::memcpy(to, from, static_cast<size_t>(n) * sizeof(char16_t));
}

namespace {

// Blocks of 16 units, then of 8, then single units; any alignment.
__attribute__((target("avx"))) void copyUnitsVector(const char16_t* from, char16_t* to, int64_t n) {
    // The index carries over from loop to loop: 27 units are copied as one block of 16, one of 8
    // and three single units. No block is started that would reach past n.
    int64_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    for (; i < n; ++i) to[i] = from[i];
}

}  // namespace

bool processorHasAvx() {
    // The init call makes the query below valid even when this runs before the constructors of the
    // runtime.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

void copyUnitsAvx(const char16_t* from, char16_t* to, int64_t n) {
    if (processorHasAvx()) copyUnitsVector(from, to, n);
    else copyUnitsGeneric(from, to, n);
}

ZRHXC_STRING* storeNational(zrhxGlobalBlock* zrhx, const Text& text, ZRHXC_STRING* target, CopyUnits copy) {
    if (text.length < 0) return zrhxNStrSetMissing(zrhx, target);
    // The capacity is asked for with the wanted length, so that a varying target can grow first.
    // With 10 units of text and room for 6, the first 6 are stored.
    int64_t room = desc::capacity(target, text.length);
    int64_t n = text.length < room ? text.length : room;
    // A target without storage, or a negative room, ends as an empty string and not as a missing
    // one.
    if (!target->s || n < 0) n = 0;
    if (n > 0) copy(text.buffer + text.start, target->s, n);
    target->curlen = n;
    return target;
}

ZRHXC_CHARSTRING* storeCharacter(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const Text& text, ZRHXC_CHARSTRING* target,
                                 CopyUnits copy) {
    // Either the context or its instance may be null; both lead to the descriptor built below.
    auto* work = gcb && gcb->instance ? static_cast<ZRHXC_STRING*>(gcb->instance->workNStr) : nullptr;
    if (work) {
        // A missing text makes the work descriptor missing, and the assignment that follows starts
        // from that state. A text is also subject to the capacity of the work descriptor here.
        storeNational(zrhx, text, work, copy);
        return zrhxCStrAssignNStr(gcb, zrhx, work, target);
    }
    // Has to come before the descriptor is filled, which would otherwise take the negative length
    // as its curlen.
    if (text.length < 0) return zrhxCStrSetMissing(zrhx, target);
    ZRHXC_STRING source{};
    source.curlen = source.maxlen = source.alloclen = text.length;
    // The descriptor borrows the buffer of the text and owns nothing, so it must not outlive this
    // call. The cast is needed only because s points to non-const units.
    source.s = const_cast<char16_t*>(text.buffer + text.start);
    source.outcei = 25;
    source.zrhx = zrhx;
    source.gcb = gcb;
    return zrhxCStrAssignNStr(gcb, zrhx, &source, target);
}

}  // namespace hx3::values
