#include "regex/utf8_text.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zrhost::utf8 {
namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Allowed range of the second byte after a lead byte, and the sequence length.
struct LeadRule {
    uint8_t length;  // 0: not a lead byte
    uint8_t low;
    uint8_t high;
};

inline LeadRule ruleOf(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Bytes of the character at p; *wellFormed tells whether it is a whole sequence.
inline size_t decode(const uint8_t* p, const uint8_t* end, bool* wellFormed) {
    uint8_t lead = p[0];
    if (lead < 0x80) {
        *wellFormed = true;
        return 1;
    }
    LeadRule rule = ruleOf(lead);
    *wellFormed = false;
    if (rule.length == 0 || p + 1 >= end || p[1] < rule.low || p[1] > rule.high) return 1;
    size_t n = 2;
    while (n < rule.length && p + n < end && isContinuation(p[n])) ++n;
    *wellFormed = n == rule.length;
    return n;
}

constexpr ptrdiff_t kBlock = 16;

// Each asciiChunks... answers the bytes of ASCII at p in whole 64-byte
// chunks, looking at no more than `most` bytes.
#if !defined(__SSE2__)
size_t asciiChunksPortable(const uint8_t* p, size_t most) {
    size_t n = 0;
    for (; most - n >= 64; n += 64) {
        uint64_t words[8];
        std::memcpy(words, p + n, sizeof words);
        uint64_t any = 0;
        for (uint64_t w : words) any |= w;
        if (any & kHighBits) break;
    }
    return n;
}
#endif

#if defined(__x86_64__)
__attribute__((target("avx2"))) size_t asciiChunksAvx2(const uint8_t* p, size_t most) {
    size_t n = 0;
    // Four chunks at a time while they are all ASCII, then one at a time.
    for (; most - n >= 256; n += 256) {
        const auto* v = reinterpret_cast<const __m256i*>(p + n);
        __m256i any = _mm256_or_si256(
            _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1)),
                            _mm256_or_si256(_mm256_loadu_si256(v + 2), _mm256_loadu_si256(v + 3))),
            _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(v + 4), _mm256_loadu_si256(v + 5)),
                            _mm256_or_si256(_mm256_loadu_si256(v + 6), _mm256_loadu_si256(v + 7))));
        if (_mm256_movemask_epi8(any) != 0) break;
    }
    for (; most - n >= 64; n += 64) {
        const auto* v = reinterpret_cast<const __m256i*>(p + n);
        __m256i any = _mm256_or_si256(_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1));
        if (_mm256_movemask_epi8(any) != 0) break;
    }
    return n;
}
#endif

#if defined(__SSE2__)
size_t asciiChunksSse2(const uint8_t* p, size_t most) {
    size_t n = 0;
    for (; most - n >= 64; n += 64) {
        const auto* v = reinterpret_cast<const __m128i*>(p + n);
        __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                   _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
    return n;
}
#endif

using AsciiChunks = size_t (*)(const uint8_t*, size_t);

AsciiChunks pickAsciiChunks() {
#if defined(__x86_64__)
    __builtin_cpu_init();  // this may run before the library's own initialisers
    if (__builtin_cpu_supports("avx2")) return asciiChunksAvx2;
#endif
#if defined(__SSE2__)
    return asciiChunksSse2;
#else
    return asciiChunksPortable;
#endif
}

const AsciiChunks asciiChunks = pickAsciiChunks();

#if defined(__SSE2__)

inline __m128i atLeast(__m128i v, uint8_t k) {
    __m128i bound = _mm_set1_epi8(static_cast<char>(k));
    return _mm_cmpeq_epi8(_mm_max_epu8(v, bound), v);
}
inline __m128i equal(__m128i v, uint8_t k) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(k))); }

#endif

#if defined(__x86_64__)

// Where a run of well-formed text has got to.
struct RunState {
    const uint8_t* q;
    uint64_t total;
    unsigned tail;
};

__attribute__((target("avx2"))) inline __m256i atLeast32(__m256i v, uint8_t k) {
    __m256i bound = _mm256_set1_epi8(static_cast<char>(k));
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, bound), v);
}
__attribute__((target("avx2"))) inline __m256i equal32(__m256i v, uint8_t k) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(k)));
}

// The run's blocks of 32 bytes, as far as they go. The bytes just before
// state->q belong to the run (state->q is past its first block).
__attribute__((target("avx2"))) void wellFormedBlocksAvx2(const uint8_t* end, uint64_t most,
                                                         RunState* state) {
    const uint8_t* q = state->q;
    uint64_t total = state->total;
    unsigned tail = state->tail;
    while (end - q >= 2 * kBlock && most - total >= static_cast<uint64_t>(2 * kBlock)) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        if (tail == 0 && _mm256_movemask_epi8(v) == 0) {
            size_t room = static_cast<size_t>(end - q);
            if (most - total < room) room = static_cast<size_t>(most - total);
            size_t ascii = room >= 4 * kBlock ? asciiChunksAvx2(q, room) : 0;
            if (ascii == 0) ascii = 2 * kBlock;
            q += ascii;
            total += ascii;
            continue;
        }
        __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 1));
        __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 2));
        __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 3));
        __m256i cont = equal32(_mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xC0))), 0x80);
        __m256i lead2 = atLeast32(v, 0xC0);
        __m256i lead3 = atLeast32(v, 0xE0);
        __m256i lead4 = atLeast32(v, 0xF0);
        __m256i expected = _mm256_or_si256(atLeast32(v1, 0xC0),
                                           _mm256_or_si256(atLeast32(v2, 0xE0), atLeast32(v3, 0xF0)));
        __m256i bad = _mm256_xor_si256(expected, cont);
        bad = _mm256_or_si256(bad, _mm256_andnot_si256(atLeast32(v, 0xC2), lead2));
        bad = _mm256_or_si256(bad, atLeast32(v, 0xF5));
        __m256i from90 = atLeast32(v, 0x90);
        __m256i fromA0 = atLeast32(v, 0xA0);
        bad = _mm256_or_si256(bad, _mm256_andnot_si256(fromA0, equal32(v1, 0xE0)));
        bad = _mm256_or_si256(bad, _mm256_and_si256(fromA0, equal32(v1, 0xED)));
        bad = _mm256_or_si256(bad, _mm256_andnot_si256(from90, equal32(v1, 0xF0)));
        bad = _mm256_or_si256(bad, _mm256_and_si256(from90, equal32(v1, 0xF4)));
        if (_mm256_movemask_epi8(bad) != 0) break;
        uint32_t starts = ~static_cast<uint32_t>(_mm256_movemask_epi8(cont));
        total += static_cast<uint64_t>(__builtin_popcount(starts));
        q += 2 * kBlock;
        uint32_t l2 = static_cast<uint32_t>(_mm256_movemask_epi8(lead2));
        uint32_t l3 = static_cast<uint32_t>(_mm256_movemask_epi8(lead3));
        uint32_t l4 = static_cast<uint32_t>(_mm256_movemask_epi8(lead4));
        tail = (l2 & 0x80000000u) ? 1 : (l3 & 0x40000000u) ? 2 : (l4 & 0x20000000u) ? 3 : 0;
    }
    state->q = q;
    state->total = total;
    state->tail = tail;
}

bool pickAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

const bool haveAvx2 = pickAvx2();

#endif

// Well-formed text from p (which starts a character) on, 16 bytes at a time,
// while at least 16 bytes are left and, for a walk, no more than `most`
// characters are passed. Answers the bytes passed, up to a character
// boundary, and their characters in *chars; stops early at anything
// ill-formed, which the caller decodes one character at a time.
inline size_t wellFormedRun(const uint8_t* p, const uint8_t* end, uint64_t* chars,
                            uint64_t most = UINT64_MAX) {
    const uint8_t* q = p;
    uint64_t total = 0;
    unsigned tail = 0;  // bytes of a character that the last block left unfinished
    while (end - q >= kBlock && most - total >= static_cast<uint64_t>(kBlock)) {
#if defined(__x86_64__)
        if (haveAvx2 && q != p && end - q >= 2 * kBlock &&
            most - total >= static_cast<uint64_t>(2 * kBlock)) {
            RunState state{q, total, tail};
            wellFormedBlocksAvx2(end, most, &state);
            bool moved = state.q != q;
            q = state.q;
            total = state.total;
            tail = state.tail;
            if (moved) continue;
        }
#endif
#if defined(__SSE2__)
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        if (tail == 0 && _mm_movemask_epi8(v) == 0) {
            // ASCII: take as much of it as there is, a chunk at a time.
            size_t room = static_cast<size_t>(end - q);
            if (most - total < room) room = static_cast<size_t>(most - total);
            size_t ascii = room >= 4 * kBlock ? asciiChunks(q, room) : 0;
            if (ascii == 0) ascii = kBlock;
            q += ascii;
            total += ascii;
            continue;
        }
        // The bytes one, two and three places back; nothing before the run.
        __m128i v1, v2, v3;
        if (q == p) {
            v1 = _mm_slli_si128(v, 1);
            v2 = _mm_slli_si128(v, 2);
            v3 = _mm_slli_si128(v, 3);
        } else {
            v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
            v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 2));
            v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 3));
        }
        __m128i cont = equal(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))), 0x80);
        __m128i lead2 = atLeast(v, 0xC0);
        // Continuation bytes exactly where the lead bytes before them ask for them.
        __m128i expected =
            _mm_or_si128(atLeast(v1, 0xC0), _mm_or_si128(atLeast(v2, 0xE0), atLeast(v3, 0xF0)));
        __m128i bad = _mm_xor_si128(expected, cont);
        // Bytes that never occur: C0, C1, F5 to FF.
        bad = _mm_or_si128(bad, _mm_andnot_si128(atLeast(v, 0xC2), lead2));
        bad = _mm_or_si128(bad, atLeast(v, 0xF5));
        // Second bytes out of range: overlong forms, surrogates, beyond U+10FFFF.
        __m128i from90 = atLeast(v, 0x90);
        __m128i fromA0 = atLeast(v, 0xA0);
        bad = _mm_or_si128(bad, _mm_andnot_si128(fromA0, equal(v1, 0xE0)));
        bad = _mm_or_si128(bad, _mm_and_si128(fromA0, equal(v1, 0xED)));
        bad = _mm_or_si128(bad, _mm_andnot_si128(from90, equal(v1, 0xF0)));
        bad = _mm_or_si128(bad, _mm_and_si128(from90, equal(v1, 0xF4)));
        if (_mm_movemask_epi8(bad) != 0) break;
        unsigned starts = ~static_cast<unsigned>(_mm_movemask_epi8(cont)) & 0xFFFFu;
        total += static_cast<uint64_t>(__builtin_popcount(starts));
        q += kBlock;
        unsigned l2 = static_cast<unsigned>(_mm_movemask_epi8(lead2));
        unsigned l3 = static_cast<unsigned>(_mm_movemask_epi8(atLeast(v, 0xE0)));
        unsigned l4 = static_cast<unsigned>(_mm_movemask_epi8(atLeast(v, 0xF0)));
        tail = (l2 & 0x8000) ? 1 : (l3 & 0x4000) ? 2 : (l4 & 0x2000) ? 3 : 0;
#else
        size_t room = static_cast<size_t>(end - q);
        if (most - total < room) room = static_cast<size_t>(most - total);
        size_t ascii = asciiChunks(q, room);
        if (ascii == 0) break;
        q += ascii;
        total += ascii;
#endif
    }
    if (tail) {
        // Hand the unfinished character back: it was counted at its lead byte.
        q -= tail;
        total -= 1;
    }
    *chars = total;
    return static_cast<size_t>(q - p);
}

// Bytes of ASCII at the start of p[0, n): whole chunks first, then blocks,
// then single bytes.
inline size_t asciiRun(const uint8_t* p, size_t n) {
    size_t i = n >= 64 ? asciiChunks(p, n) : 0;
#if defined(__SSE2__)
    for (; n - i >= static_cast<size_t>(kBlock); i += kBlock) {
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
    }
#endif
    for (; n - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word & kHighBits) return i + static_cast<size_t>(__builtin_ctzll(word & kHighBits) / 8);
    }
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

}  // namespace

size_t charLength(const uint8_t* p, const uint8_t* end) {
    bool wellFormed;
    return decode(p, end, &wellFormed);
}

bool isValid(const uint8_t* data, size_t bytes) {
    const uint8_t* p = data;
    const uint8_t* end = data + bytes;
    while (p < end) {
        if (end - p >= kBlock) {
            uint64_t chars;
            size_t run = wellFormedRun(p, end, &chars);
            p += run;
            if (run) continue;
        }
        bool wellFormed;
        p += decode(p, end, &wellFormed);
        if (!wellFormed) return false;
    }
    return true;
}

constexpr ptrdiff_t kShortText = 128;  // bytes below which the block walk costs more than it saves

// Counts short text sixteen bytes at a time while a block holds only ASCII
// and well-formed two-byte characters (text from single-byte encodings): then
// every byte but a continuation byte starts a character. Stops at the first
// block that holds anything else; answers where it stopped.
const uint8_t* countTwoByteBlocks(const uint8_t* p, const uint8_t* end, uint64_t* chars) {
#if defined(__SSE2__)
    const __m128i belowLead = _mm_set1_epi8(static_cast<char>(0xC1));
    const __m128i aboveLead = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i belowC0 = _mm_set1_epi8(static_cast<char>(0xC0));
    while (end - p > 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
        // As signed bytes: continuation bytes lie below 0xC0, leads of
        // two-byte characters from 0xC2 to 0xDF.
        auto lead = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, belowLead), _mm_cmplt_epi8(v, aboveLead))));
        auto continuation = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, belowC0)));
        auto continues = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(next, belowC0)));
        if ((high & ~(lead | continuation)) != 0 || continues != lead || (continuation & 1) != 0) break;
        *chars += 16 - static_cast<unsigned>(__builtin_popcount(continuation));
        // A character that the block began ends on the next byte.
        p += 16 + (lead >> 15);
    }
#else
    (void)end;
    (void)chars;
#endif
    return p;
}

uint64_t countCharsInText(const uint8_t* data, size_t from, size_t to) {
    const uint8_t* p = data + from;
    const uint8_t* end = data + to;
    // Text is mostly ASCII, and a leading ASCII stretch is its own count.
    size_t ascii = asciiRun(p, to - from);
    p += ascii;
    uint64_t chars = ascii;
    if (end - p <= kShortText) {
        p = countTwoByteBlocks(p, end, &chars);
        // Short text: one character at a time, two-byte ones without a call.
        while (p < end) {
            uint8_t lead = *p;
            if (lead < 0x80)
                p += 1;
            else if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && isContinuation(p[1]))
                p += 2;
            else
                p += charLength(p, end);
            ++chars;
        }
        return chars;
    }
    while (p < end) {
        if (end - p >= kBlock) {
            uint64_t inBlock;
            size_t bytes = wellFormedRun(p, end, &inBlock);
            if (bytes) {
                p += bytes;
                chars += inBlock;
                continue;
            }
            // Something ill-formed: decode the next block's worth one by one.
            const uint8_t* stop = p + kBlock;
            while (p < stop) {
                p += charLength(p, end);
                ++chars;
            }
            continue;
        }
        p += *p < 0x80 ? 1 : charLength(p, end);
        ++chars;
    }
    return chars;
}

bool advanceChars(const uint8_t* data, size_t bytes, size_t from, uint64_t chars, size_t* reached) {
    const uint8_t* p = data + from;
    const uint8_t* end = data + bytes;
    if (chars > 0 && p < end) {
        size_t room = bytes - from;
        size_t ascii = asciiRun(p, chars < room ? static_cast<size_t>(chars) : room);
        p += ascii;
        chars -= ascii;
    }
    while (chars > 0 && p < end) {
        // A block holds at most as many characters as bytes.
        if (chars >= static_cast<uint64_t>(kBlock) && end - p >= kBlock) {
            uint64_t inBlock;
            size_t run = wellFormedRun(p, end, &inBlock, chars);
            if (run) {
                p += run;
                chars -= inBlock;
                continue;
            }
        }
        p += charLength(p, end);
        --chars;
    }
    *reached = static_cast<size_t>(p - data);
    return chars == 0;
}

size_t boundaryAtOrBefore(const uint8_t* data, size_t bytes, size_t limit) {
    if (limit >= bytes || !isContinuation(data[limit])) return limit < bytes ? limit : bytes;
    // A character holds at most three continuation bytes, so one starts within
    // the three bytes before `limit`, or `limit` itself starts one.
    size_t start = limit;
    for (size_t back = 1; back <= 3 && back <= limit; ++back) {
        if (!isContinuation(data[limit - back])) {
            start = limit - back;
            break;
        }
    }
    if (start == limit) return limit;
    const uint8_t* end = data + bytes;
    size_t pos = start;
    while (pos < limit) {
        size_t next = pos + charLength(data + pos, end);
        if (next > limit) return pos;
        pos = next;
    }
    return pos;
}

}  // namespace zrhost::utf8
