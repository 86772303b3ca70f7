#include "regex/utf8_text.h"

#include <atomic>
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

inline size_t decodedLength(const uint8_t* p, const uint8_t* end) {
    bool wellFormed;
    return decode(p, end, &wellFormed);
}

constexpr ptrdiff_t kBlock = 16;
constexpr ptrdiff_t kShortText = 128;  // bytes below which the block walk costs more than it saves

// ---------------------------------------------------------------------------
// The portable, SSE2 and AVX2 paths share one walk, written once below and
// made for each path by the level it is given.

// Each asciiChunks... answers the bytes of ASCII at p in whole 64-byte
// chunks, looking at no more than `most` bytes.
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

#if defined(__SSE2__)
inline size_t asciiChunksSse2(const uint8_t* p, size_t most) {
    size_t n = 0;
    for (; most - n >= 64; n += 64) {
        const auto* v = reinterpret_cast<const __m128i*>(p + n);
        __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                   _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
    return n;
}

inline __m128i atLeast(__m128i v, uint8_t k) {
    __m128i bound = _mm_set1_epi8(static_cast<char>(k));
    return _mm_cmpeq_epi8(_mm_max_epu8(v, bound), v);
}
inline __m128i equal(__m128i v, uint8_t k) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(k))); }
#endif

#if defined(__x86_64__)
#define ZR_AVX2 __attribute__((target("avx2,popcnt")))

ZR_AVX2 inline size_t asciiChunksAvx2(const uint8_t* p, size_t most) {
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

// Where a run of well-formed text has got to.
struct RunState {
    const uint8_t* q;
    uint64_t total;
    unsigned tail;
};

ZR_AVX2 inline __m256i atLeast32(__m256i v, __m256i bound) {
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, bound), v);
}
ZR_AVX2 inline __m256i splat32(uint8_t k) { return _mm256_set1_epi8(static_cast<char>(k)); }

// The run's blocks of 32 bytes, as far as they go. The bytes just before
// state->q belong to the run (state->q is past its first block).
ZR_AVX2 void wellFormedBlocksAvx2(const uint8_t* end, uint64_t most, RunState* state) {
    const __m256i xC0 = splat32(0xC0), xC2 = splat32(0xC2), xE0 = splat32(0xE0), xF0 = splat32(0xF0),
                  xF5 = splat32(0xF5), x90 = splat32(0x90), xA0 = splat32(0xA0), xED = splat32(0xED),
                  xF4 = splat32(0xF4), x80 = splat32(0x80);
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
        __m256i cont = _mm256_cmpeq_epi8(_mm256_and_si256(v, xC0), x80);
        __m256i lead2 = atLeast32(v, xC0);
        __m256i lead3 = atLeast32(v, xE0);
        __m256i lead4 = atLeast32(v, xF0);
        __m256i expected =
            _mm256_or_si256(atLeast32(v1, xC0), _mm256_or_si256(atLeast32(v2, xE0), atLeast32(v3, xF0)));
        __m256i bad = _mm256_xor_si256(expected, cont);
        bad = _mm256_or_si256(bad, _mm256_andnot_si256(atLeast32(v, xC2), lead2));
        bad = _mm256_or_si256(bad, atLeast32(v, xF5));
        __m256i from90 = atLeast32(v, x90);
        __m256i fromA0 = atLeast32(v, xA0);
        bad = _mm256_or_si256(bad, _mm256_andnot_si256(fromA0, _mm256_cmpeq_epi8(v1, xE0)));
        bad = _mm256_or_si256(bad, _mm256_and_si256(fromA0, _mm256_cmpeq_epi8(v1, xED)));
        bad = _mm256_or_si256(bad, _mm256_andnot_si256(from90, _mm256_cmpeq_epi8(v1, xF0)));
        bad = _mm256_or_si256(bad, _mm256_and_si256(from90, _mm256_cmpeq_epi8(v1, xF4)));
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
#endif

template <Path L>
inline size_t asciiChunks(const uint8_t* p, size_t most) {
#if defined(__x86_64__)
    if constexpr (L == Path::Avx2) return asciiChunksAvx2(p, most);
#endif
#if defined(__SSE2__)
    if constexpr (L != Path::Portable) return asciiChunksSse2(p, most);
#endif
    return asciiChunksPortable(p, most);
}

// Well-formed text from p (which starts a character) on, 16 bytes at a time,
// while at least 16 bytes are left and, for a walk, no more than `most`
// characters are passed. Answers the bytes passed, up to a character
// boundary, and their characters in *chars; stops early at anything
// ill-formed, which the caller decodes one character at a time.
template <Path L>
inline size_t wellFormedRun(const uint8_t* p, const uint8_t* end, uint64_t* chars, uint64_t most = UINT64_MAX) {
    const uint8_t* q = p;
    uint64_t total = 0;
    unsigned tail = 0;  // bytes of a character that the last block left unfinished
    while (end - q >= kBlock && most - total >= static_cast<uint64_t>(kBlock)) {
#if defined(__x86_64__)
        if constexpr (L == Path::Avx2) {
            if (q != p && end - q >= 2 * kBlock && most - total >= static_cast<uint64_t>(2 * kBlock)) {
                RunState state{q, total, tail};
                wellFormedBlocksAvx2(end, most, &state);
                bool moved = state.q != q;
                q = state.q;
                total = state.total;
                tail = state.tail;
                if (moved) continue;
            }
        }
#endif
#if defined(__SSE2__)
        if constexpr (L != Path::Portable) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            if (tail == 0 && _mm_movemask_epi8(v) == 0) {
                // ASCII: take as much of it as there is, a chunk at a time.
                size_t room = static_cast<size_t>(end - q);
                if (most - total < room) room = static_cast<size_t>(most - total);
                size_t ascii = room >= 4 * kBlock ? asciiChunks<L>(q, room) : 0;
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
            continue;
        }
#endif
        size_t room = static_cast<size_t>(end - q);
        if (most - total < room) room = static_cast<size_t>(most - total);
        size_t ascii = asciiChunks<L>(q, room);
        if (ascii == 0) break;
        q += ascii;
        total += ascii;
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
template <Path L>
inline size_t asciiRun(const uint8_t* p, size_t n) {
    size_t i = n >= 64 ? asciiChunks<L>(p, n) : 0;
#if defined(__SSE2__)
    if constexpr (L != Path::Portable) {
        for (; n - i >= static_cast<size_t>(kBlock); i += kBlock) {
            auto mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
            if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
        }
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

// Counts short text sixteen bytes at a time while a block holds only ASCII
// and well-formed two-byte characters (text from single-byte encodings): then
// every byte but a continuation byte starts a character. Stops at the first
// block that holds anything else; answers where it stopped.
template <Path L>
inline const uint8_t* countTwoByteBlocks(const uint8_t* p, const uint8_t* end, uint64_t* chars) {
#if defined(__SSE2__)
    if constexpr (L != Path::Portable) {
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
    }
#endif
    (void)end;
    (void)chars;
    return p;
}

template <Path L>
inline uint64_t countText(const uint8_t* p, const uint8_t* end) {
    // Text is mostly ASCII, and a leading ASCII stretch is its own count.
    size_t ascii = asciiRun<L>(p, static_cast<size_t>(end - p));
    p += ascii;
    uint64_t chars = ascii;
    if (end - p <= kShortText) {
        p = countTwoByteBlocks<L>(p, end, &chars);
        // Short text: one character at a time, two-byte ones without a call.
        while (p < end) {
            uint8_t lead = *p;
            if (lead < 0x80)
                p += 1;
            else if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && isContinuation(p[1]))
                p += 2;
            else
                p += decodedLength(p, end);
            ++chars;
        }
        return chars;
    }
    while (p < end) {
        if (end - p >= kBlock) {
            uint64_t inBlock;
            size_t bytes = wellFormedRun<L>(p, end, &inBlock);
            if (bytes) {
                p += bytes;
                chars += inBlock;
                continue;
            }
            // Something ill-formed: decode the next block's worth one by one.
            const uint8_t* stop = p + kBlock;
            while (p < stop) {
                p += decodedLength(p, end);
                ++chars;
            }
            continue;
        }
        p += *p < 0x80 ? 1 : decodedLength(p, end);
        ++chars;
    }
    return chars;
}

template <Path L>
inline bool validText(const uint8_t* p, const uint8_t* end) {
    while (p < end) {
        if (end - p >= kBlock) {
            uint64_t chars;
            size_t run = wellFormedRun<L>(p, end, &chars);
            p += run;
            if (run) continue;
        }
        bool wellFormed;
        p += decode(p, end, &wellFormed);
        if (!wellFormed) return false;
    }
    return true;
}

template <Path L>
inline const uint8_t* advanceText(const uint8_t* p, const uint8_t* end, uint64_t* chars) {
    uint64_t left = *chars;
    if (left > 0 && p < end) {
        auto room = static_cast<size_t>(end - p);
        size_t ascii = asciiRun<L>(p, left < room ? static_cast<size_t>(left) : room);
        p += ascii;
        left -= ascii;
    }
    while (left > 0 && p < end) {
        // A block holds at most as many characters as bytes.
        if (left >= static_cast<uint64_t>(kBlock) && end - p >= kBlock) {
            uint64_t inBlock;
            size_t run = wellFormedRun<L>(p, end, &inBlock, left);
            if (run) {
                p += run;
                left -= inBlock;
                continue;
            }
        }
        p += decodedLength(p, end);
        --left;
    }
    *chars = left;
    return p;
}

// ---------------------------------------------------------------------------
// AVX-512: 64 bytes a block, compared into bit masks, the last block of the
// text loaded masked. A block of ASCII and two-byte characters (all that text
// from a single-byte encoding holds) passes a quick test; any other goes
// through the whole check of every sequence.

#if defined(__x86_64__)
#define ZR_AVX512 __attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt")))

// Bits 0 to n-1 (n <= 64).
inline uint64_t lowBits(size_t n) { return n >= 64 ? ~0ull : (1ull << n) - 1; }

// The byte values the blocks are compared with, 64 of each, made once for a
// run and held in registers.
struct Bounds512 {
    __m512i c0, c2, e0, ed, f0, f4, f5, x90, xA0, leadSpan;
};

ZR_AVX512 inline __m512i splat512(uint8_t byte) { return _mm512_set1_epi8(static_cast<char>(byte)); }

ZR_AVX512 __attribute__((always_inline)) inline Bounds512 makeBounds512() {
    Bounds512 k{splat512(0xC0), splat512(0xC2), splat512(0xE0), splat512(0xED), splat512(0xF0),
                splat512(0xF4), splat512(0xF5), splat512(0x90), splat512(0xA0), splat512(0xDF - 0xC2 + 1)};
    // Opaque to the compiler, which would otherwise make each again where it is used.
    __asm__("" : "+v"(k.c0), "+v"(k.c2), "+v"(k.e0), "+v"(k.ed), "+v"(k.f0), "+v"(k.f4), "+v"(k.f5),
                 "+v"(k.x90), "+v"(k.xA0), "+v"(k.leadSpan));
    return k;
}

// What one block leaves the next one to check.
struct BlockState {
    unsigned tail = 0;   // bytes of a character that the block left unfinished
    uint64_t carry = 0;  // for the quick test: 1 when that character ends on the next byte
    bool quick = true;   // the block asks nothing of the next one but what carry says
};

// Checks the block v at q, of which `left` bytes (or more) are text (the
// rest of v is 0), `first` when it starts the run. Answers the mask of bytes
// out of place (0 when all are well placed) and the continuation bytes in
// *cont, and moves the state on past the block.
ZR_AVX512 __attribute__((always_inline)) inline uint64_t checkBlock512(const Bounds512& k, __m512i v,
                                                                      const uint8_t* q, bool first, size_t left,
                                                                      BlockState* state, uint64_t* cont) {
    uint64_t high = _mm512_movepi8_mask(v);
    // As signed bytes, continuation bytes lie below 0xC0.
    uint64_t continuation = _mm512_cmplt_epi8_mask(v, k.c0);
    uint64_t lead2 = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, k.c2), k.leadSpan);
    *cont = continuation;
    // Every byte ASCII, a two-byte lead or a continuation byte, and the
    // continuation bytes just where the leads ask for them: bytes past the
    // end of the text are 0, so a character cut there fails this.
    if (state->quick && ((high & ~(continuation | lead2)) | (continuation ^ ((lead2 << 1) | state->carry))) == 0) {
        state->carry = lead2 >> 63;
        state->tail = static_cast<unsigned>(state->carry);
        return 0;
    }
    // The bytes one, two and three places back, nothing before the run nor
    // past the end of the text.
    __m512i v1, v2, v3;
    if (!first && left >= 64) {
        v1 = _mm512_loadu_si512(q - 1);
        v2 = _mm512_loadu_si512(q - 2);
        v3 = _mm512_loadu_si512(q - 3);
    } else {
        uint64_t before = first ? 0 : ~0ull;
        auto at = reinterpret_cast<uintptr_t>(q);
        v1 = _mm512_maskz_loadu_epi8((before | ~1ull) & lowBits(left + 1), reinterpret_cast<const void*>(at - 1));
        v2 = _mm512_maskz_loadu_epi8((before | ~3ull) & lowBits(left + 2), reinterpret_cast<const void*>(at - 2));
        v3 = _mm512_maskz_loadu_epi8((before | ~7ull) & lowBits(left + 3), reinterpret_cast<const void*>(at - 3));
    }
    __m512i c0 = k.c0, e0 = k.e0, f0 = k.f0;
    // Continuation bytes exactly where the lead bytes before them ask for them.
    uint64_t lead2up = _mm512_cmpge_epu8_mask(v, c0);
    uint64_t expected =
        _mm512_cmpge_epu8_mask(v1, c0) | _mm512_cmpge_epu8_mask(v2, e0) | _mm512_cmpge_epu8_mask(v3, f0);
    uint64_t bad = expected ^ continuation;
    // Bytes that never occur: C0, C1, F5 to FF.
    bad |= lead2up & ~_mm512_cmpge_epu8_mask(v, k.c2);
    bad |= _mm512_cmpge_epu8_mask(v, k.f5);
    // Second bytes out of range: overlong forms, surrogates, beyond U+10FFFF.
    uint64_t from90 = _mm512_cmpge_epu8_mask(v, k.x90);
    uint64_t fromA0 = _mm512_cmpge_epu8_mask(v, k.xA0);
    bad |= _mm512_cmpeq_epi8_mask(v1, e0) & ~fromA0;
    bad |= _mm512_cmpeq_epi8_mask(v1, k.ed) & fromA0;
    bad |= _mm512_cmpeq_epi8_mask(v1, f0) & ~from90;
    bad |= _mm512_cmpeq_epi8_mask(v1, k.f4) & from90;
    if (bad) return bad;
    // The last four bytes, for a character that they leave unfinished.
    auto last = static_cast<uint32_t>(_mm_extract_epi32(_mm512_maskz_extracti32x4_epi32(0xF, v, 3), 3));
    unsigned tail = (last >> 24) >= 0xC0 ? 1 : ((last >> 16) & 0xFF) >= 0xE0 ? 2 : ((last >> 8) & 0xFF) >= 0xF0 ? 3 : 0;
    state->tail = tail;
    // Only a two-byte character left open is what the quick test knows.
    state->quick = tail == 0 || (lead2 >> 63) != 0;
    state->carry = tail != 0;
    return 0;
}

// After a block of ASCII: the ASCII that follows, four blocks at a time, as
// far as `room` characters go. Moves *q past it and answers its bytes.
ZR_AVX512 __attribute__((always_inline)) inline uint64_t asciiBlocks512(const uint8_t** q, const uint8_t* end,
                                                                       uint64_t room) {
    const uint8_t* from = *q;
    const uint8_t* at = from;
    while (end - at >= 256 && room - static_cast<uint64_t>(at - from) >= 256) {
        const auto* w = reinterpret_cast<const __m512i*>(at);
        __m512i any = _mm512_or_si512(_mm512_or_si512(_mm512_loadu_si512(w), _mm512_loadu_si512(w + 1)),
                                      _mm512_or_si512(_mm512_loadu_si512(w + 2), _mm512_loadu_si512(w + 3)));
        if (_mm512_movepi8_mask(any) != 0) break;
        at += 256;
    }
    *q = at;
    return static_cast<uint64_t>(at - from);
}

// A run of well-formed text from p (which starts a character), as far as it
// goes, the last part of the text included, passing no more than `most`
// characters. Answers the bytes passed, up to a character boundary, and
// their characters in *chars. When it stops short of the end and of `most`,
// *stall is the first byte that it found out of place (the character that
// holds it, or one before it, is ill-formed), or where it stopped.
ZR_AVX512 __attribute__((always_inline)) inline size_t wellFormedRunAvx512(const uint8_t* p, const uint8_t* end,
                                                                          uint64_t* chars, uint64_t most,
                                                                          const uint8_t** stall) {
    const uint8_t* q = p;
    uint64_t total = 0;
    BlockState state;
    const Bounds512 k = makeBounds512();
    *stall = nullptr;
    // Whole blocks while the walk has room for them.
    while (end - q >= 64 && most - total >= 64) {
        // Two blocks at a time while they pass the quick test, with a
        // single branch for both.
        while (state.quick && end - q >= 128 && most - total >= 128) {
            __m512i v = _mm512_loadu_si512(q), w = _mm512_loadu_si512(q + 64);
            uint64_t hv = _mm512_movepi8_mask(v), hw = _mm512_movepi8_mask(w);
            uint64_t cv = _mm512_cmplt_epi8_mask(v, k.c0), cw = _mm512_cmplt_epi8_mask(w, k.c0);
            uint64_t lv = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, k.c2), k.leadSpan);
            uint64_t lw = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(w, k.c2), k.leadSpan);
            if (((hv & ~(cv | lv)) | (cv ^ ((lv << 1) | state.carry)) | (hw & ~(cw | lw)) |
                 (cw ^ ((lw << 1) | (lv >> 63)))) != 0)
                break;
            state.carry = lw >> 63;
            state.tail = static_cast<unsigned>(state.carry);
            q += 128;
            total += 128 - static_cast<uint64_t>(__builtin_popcountll(cv) + __builtin_popcountll(cw));
            if ((hv | hw) == 0) total += asciiBlocks512(&q, end, most - total);
        }
        if (end - q < 64 || most - total < 64) break;
        __m512i v = _mm512_loadu_si512(q);
        uint64_t cont;
        if (uint64_t bad = checkBlock512(k, v, q, q == p, 64, &state, &cont)) {
            *stall = q + __builtin_ctzll(bad);
            break;
        }
        q += 64;
        total += 64 - static_cast<uint64_t>(__builtin_popcountll(cont));
        if (_mm512_movepi8_mask(v) == 0) total += asciiBlocks512(&q, end, most - total);
    }
    // Then the rest of the text, or of the walk, a block at most at a time.
    while (*stall == nullptr && q < end && total < most) {
        auto left = static_cast<size_t>(end - q);
        uint64_t room = most - total;
        size_t bytes = left < 64 ? left : 64;
        uint64_t valid = lowBits(bytes);
        __m512i v = _mm512_maskz_loadu_epi8(valid, q);
        uint64_t cont;
        if (uint64_t bad = checkBlock512(k, v, q, q == p, left, &state, &cont)) {
            *stall = q + __builtin_ctzll(bad);
            break;
        }
        uint64_t starts = ~cont & valid;
        auto inBlock = static_cast<uint64_t>(__builtin_popcountll(starts));
        if (inBlock > room) {
            // The walk ends inside the block, where its room-th character after those passed starts.
            q += __builtin_ctzll(_pdep_u64(1ull << room, starts));
            total += room;
            state.tail = 0;
            break;
        }
        q += bytes;
        total += inBlock;
    }
    if (state.tail) {
        // Hand the unfinished character back: it was counted at its lead byte.
        q -= state.tail;
        total -= 1;
    }
    if (*stall == nullptr) *stall = q;
    *chars = total;
    return static_cast<size_t>(q - p);
}

// After a run stopped at `stall`: whether the decoding one character at a
// time from `from` (p now) has gone far enough to try blocks again. At
// least a block's worth, so that text broken all over is not tried at every byte.
inline bool pastStall(const uint8_t* from, const uint8_t* p, const uint8_t* stall, const uint8_t* end) {
    return p >= end || (p > stall && p - from >= kBlock);
}

// Short text of ASCII and two-byte characters, as a field value from a
// single-byte encoding gives: its count from at most two blocks, the bytes
// past the end loaded as 0; false for any other text.
ZR_AVX512 inline bool countShortTwoByteText(const uint8_t* p, size_t bytes, uint64_t* chars) {
    const __m512i c0 = splat512(0xC0), c2 = splat512(0xC2), leadSpan = splat512(0xDF - 0xC2 + 1);
    uint64_t first = lowBits(bytes);
    uint64_t second = bytes > 64 ? lowBits(bytes - 64) : 0;
    __m512i v = _mm512_maskz_loadu_epi8(first, p);
    __m512i w = _mm512_maskz_loadu_epi8(second, reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + 64));
    uint64_t hv = _mm512_movepi8_mask(v), hw = _mm512_movepi8_mask(w);
    uint64_t cv = _mm512_cmplt_epi8_mask(v, c0), cw = _mm512_cmplt_epi8_mask(w, c0);
    uint64_t lv = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, c2), leadSpan);
    uint64_t lw = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(w, c2), leadSpan);
    // As in the quick test; a character cut at the end meets a 0 where its
    // continuation byte should be, and one that the second block would
    // have to finish past 128 bytes leaves its carry unmatched.
    if (((hv & ~(cv | lv)) | (cv ^ (lv << 1)) | (hw & ~(cw | lw)) | (cw ^ ((lw << 1) | (lv >> 63))) | (lw >> 63)) != 0)
        return false;
    *chars = static_cast<uint64_t>(__builtin_popcountll(~cv & first) + __builtin_popcountll(~cw & second));
    return true;
}

ZR_AVX512 uint64_t countTextAvx512(const uint8_t* p, const uint8_t* end) {
    uint64_t chars = 0;
    auto bytes = static_cast<size_t>(end - p);
    if (bytes <= 128 && countShortTwoByteText(p, bytes, &chars)) return chars;
    for (;;) {
        uint64_t inRun;
        const uint8_t* stall;
        p += wellFormedRunAvx512(p, end, &inRun, UINT64_MAX, &stall);
        chars += inRun;
        if (p >= end) return chars;
        // Something ill-formed: one character at a time until past it.
        const uint8_t* from = p;
        do {
            p += decodedLength(p, end);
            ++chars;
        } while (!pastStall(from, p, stall, end));
    }
}

ZR_AVX512 bool validTextAvx512(const uint8_t* p, const uint8_t* end) {
    for (;;) {
        uint64_t chars;
        const uint8_t* stall;
        p += wellFormedRunAvx512(p, end, &chars, UINT64_MAX, &stall);
        if (p >= end) return true;
        const uint8_t* from = p;
        do {
            bool wellFormed;
            p += decode(p, end, &wellFormed);
            if (!wellFormed) return false;
        } while (!pastStall(from, p, stall, end));
    }
}

ZR_AVX512 const uint8_t* advanceTextAvx512(const uint8_t* p, const uint8_t* end, uint64_t* chars) {
    uint64_t left = *chars;
    while (left > 0 && p < end) {
        uint64_t inRun;
        const uint8_t* stall;
        p += wellFormedRunAvx512(p, end, &inRun, left, &stall);
        left -= inRun;
        if (left == 0 || p >= end) break;
        const uint8_t* from = p;
        do {
            p += decodedLength(p, end);
            --left;
        } while (left > 0 && !pastStall(from, p, stall, end));
    }
    *chars = left;
    return p;
}
#endif

// ---------------------------------------------------------------------------
// The paths and the choice between them.

struct Operations {
    uint64_t (*count)(const uint8_t* p, const uint8_t* end);
    bool (*valid)(const uint8_t* p, const uint8_t* end);
    // Walks *chars characters from p; answers where it got to, *chars the characters not walked.
    const uint8_t* (*advance)(const uint8_t* p, const uint8_t* end, uint64_t* chars);
};

// Each path's operations, made with the instructions the path may use.
#define ZR_OPERATIONS(level, attributes)                                                                  \
    attributes __attribute__((flatten)) uint64_t count##level(const uint8_t* p, const uint8_t* end) {    \
        return countText<Path::level>(p, end);                                                            \
    }                                                                                                     \
    attributes __attribute__((flatten)) bool valid##level(const uint8_t* p, const uint8_t* end) {        \
        return validText<Path::level>(p, end);                                                            \
    }                                                                                                     \
    attributes __attribute__((flatten)) const uint8_t* advance##level(const uint8_t* p, const uint8_t* end, \
                                                                       uint64_t* chars) {                 \
        return advanceText<Path::level>(p, end, chars);                                                   \
    }                                                                                                     \
    constexpr Operations k##level = {count##level, valid##level, advance##level};

ZR_OPERATIONS(Portable, )
#if defined(__SSE2__)
ZR_OPERATIONS(Sse2, )
#endif
#if defined(__x86_64__)
ZR_OPERATIONS(Avx2, ZR_AVX2)
constexpr Operations kAvx512 = {countTextAvx512, validTextAvx512, advanceTextAvx512};
#endif
#undef ZR_OPERATIONS

const Operations* operationsOf(Path path) {
    switch (path) {
    case Path::Portable:
        return &kPortable;
#if defined(__SSE2__)
    case Path::Sse2:
        return &kSse2;
#endif
#if defined(__x86_64__)
    case Path::Avx2:
        return &kAvx2;
    case Path::Avx512:
        return &kAvx512;
#endif
    default:
        return nullptr;
    }
}

bool machineRuns(Path path) {
    switch (path) {
    case Path::Portable:
        return true;
#if defined(__x86_64__)
    case Path::Sse2:
        return true;
    case Path::Avx2:
        __builtin_cpu_init();  // this may run before the library's own initialisers
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case Path::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt");
#endif
    default:
        return false;
    }
}

Path bestPath() {
    for (Path path : {Path::Avx512, Path::Avx2, Path::Sse2})
        if (pathSupported(path)) return path;
    return Path::Portable;
}

// Set before any code runs, so that a count made by another library's
// initialiser finds a path; the best one is put in when this one's run.
#if defined(__SSE2__)
std::atomic<const Operations*> activeOperations{&kSse2};
#else
std::atomic<const Operations*> activeOperations{&kPortable};
#endif

inline const Operations& operations() { return *activeOperations.load(std::memory_order_relaxed); }

}  // namespace

bool pathSupported(Path path) { return operationsOf(path) != nullptr && machineRuns(path); }

Path activePath() {
    const Operations* now = &operations();
    for (Path path : {Path::Avx512, Path::Avx2, Path::Sse2})
        if (operationsOf(path) == now) return path;
    return Path::Portable;
}

bool usePath(Path path) {
    if (!pathSupported(path)) return false;
    activeOperations.store(operationsOf(path), std::memory_order_relaxed);
    return true;
}

namespace {
[[maybe_unused]] const bool bestChosen = usePath(bestPath());
}  // namespace

size_t charLength(const uint8_t* p, const uint8_t* end) { return decodedLength(p, end); }

bool isValid(const uint8_t* data, size_t bytes) { return operations().valid(data, data + bytes); }

uint64_t countCharsInText(const uint8_t* data, size_t from, size_t to) {
    return operations().count(data + from, data + to);
}

bool advanceChars(const uint8_t* data, size_t bytes, size_t from, uint64_t chars, size_t* reached) {
    const uint8_t* end = operations().advance(data + from, data + bytes, &chars);
    *reached = static_cast<size_t>(end - data);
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
