#include "regex/utf8_text.h"

#include <cstring>

namespace zrhost::utf8 {
namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Bytes at p that hold only ASCII, 8 at a time.
inline bool asciiWord(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & kHighBits) == 0;
}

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

}  // namespace

size_t charLength(const uint8_t* p, const uint8_t* end) {
    bool wellFormed;
    return decode(p, end, &wellFormed);
}

bool isValid(const uint8_t* data, size_t bytes) {
    const uint8_t* p = data;
    const uint8_t* end = data + bytes;
    while (p < end) {
        if (end - p >= 8 && asciiWord(p)) {
            p += 8;
            continue;
        }
        bool wellFormed;
        p += decode(p, end, &wellFormed);
        if (!wellFormed) return false;
    }
    return true;
}

uint64_t countChars(const uint8_t* data, size_t from, size_t to) {
    const uint8_t* p = data + from;
    const uint8_t* end = data + to;
    uint64_t chars = 0;
    while (p < end) {
        if (end - p >= 8 && asciiWord(p)) {
            p += 8;
            chars += 8;
            continue;
        }
        p += charLength(p, end);
        ++chars;
    }
    return chars;
}

bool advanceChars(const uint8_t* data, size_t bytes, size_t from, uint64_t chars, size_t* reached) {
    const uint8_t* p = data + from;
    const uint8_t* end = data + bytes;
    while (chars > 0 && p < end) {
        if (chars >= 8 && end - p >= 8 && asciiWord(p)) {
            p += 8;
            chars -= 8;
            continue;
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
