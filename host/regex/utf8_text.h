// Characters of UTF-8 text as the engine counts them. A character is a
// well-formed UTF-8 sequence, or else the maximal subpart of an ill-formed one
// (at least one byte), so every byte belongs to exactly one character and any
// byte that is not a continuation byte starts one.
#pragma once

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zrhost::utf8 {

inline bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the character that starts at p (1 to 4); p < end.
size_t charLength(const uint8_t* p, const uint8_t* end);

// True when the whole text is well-formed UTF-8.
bool isValid(const uint8_t* data, size_t bytes);

// Characters in data[from, to); from must start a character.
uint64_t countCharsInText(const uint8_t* data, size_t from, size_t to);

// The same, answering short ASCII stretches (the usual case before a match
// in a field value) without a call.
inline uint64_t countChars(const uint8_t* data, size_t from, size_t to) {
    size_t n = to - from;
    const uint8_t* p = data + from;
#if defined(__SSE2__)
    if (n >= 16 && n <= 64) {
        // Overlapping blocks: the first ones and one that ends at `to`.
        __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        for (size_t i = 0; i + 16 < n; i += 16)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (_mm_movemask_epi8(any) == 0) return n;
        return countCharsInText(data, from, to);
    }
#endif
    if (n < 16) {
        uint8_t any = 0;
        for (size_t i = 0; i < n; ++i) any |= p[i];
        if (any < 0x80) return n;
    }
    return countCharsInText(data, from, to);
}

// Walks `chars` characters forward from byte `from` (which starts a character)
// and answers the byte offset reached; false when the text ends first.
bool advanceChars(const uint8_t* data, size_t bytes, size_t from, uint64_t chars, size_t* reached);

// The largest character boundary at or before `limit` (limit <= bytes).
size_t boundaryAtOrBefore(const uint8_t* data, size_t bytes, size_t limit);

// The code that counts, walks and checks text comes in one version for each
// of these instruction sets; the best one the machine has is chosen once,
// when the library loads. Each answers exactly what the others do.
enum class Path : uint8_t { Portable, Sse2, Avx2, Avx512 };

// True when this build has the path and the machine can run it.
bool pathSupported(Path path);
// The path in use.
Path activePath();
// For tests: makes `path` the one in use from now on; false, changing
// nothing, when it is not supported. Not to be called while other threads
// count.
bool usePath(Path path);

}  // namespace zrhost::utf8
