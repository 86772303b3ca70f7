// The LIKE match of a text against a pattern, character by character: "%"
// stands for any run of characters (none included), "_" for one character,
// and the escape character makes the "%", "_" or escape after it literal.
// Case and trailing blanks count. Malformed bytes, which read as a
// substitute, match only the same bytes, as the compare treats them.
#include <cstring>
#include <string_view>
#include <vector>

#include "nls/string_manager.h"
#include "nls/string_manager_ops.h"
#include "nls/text_chars.h"

namespace zrhost {
namespace {

// One character of a text: its code point, or, for malformed bytes, the
// bytes themselves.
struct Char {
    char32_t c;
    bool malformed;
    std::string_view bytes;

    bool is(char32_t plain) const { return !malformed && c == plain; }
    bool operator==(const Char& other) const {
        return malformed == other.malformed && (malformed ? bytes == other.bytes : c == other.c);
    }
};

enum class Kind : uint8_t { Literal, One, Run };
struct Token {
    Kind kind;
    Char c;
};

// Bytes that read as a substitute without being the substitute's own
// encoding are malformed.
bool substituted(const Encoding& encoding, const TextChar& c, std::string_view bytes) {
    if (c.codePoints.size() != 1 || (c.codePoints[0] != 0xFFFD && c.codePoints[0] != 0x1A)) return false;
    std::string own;
    return !encodeCodePoint(encoding, c.codePoints[0], own) || own != bytes;
}

bool readCodePoints(const Encoding& encoding, const void* text, int64_t bytes, std::vector<Char>& out) {
    out.clear();
    if (bytes <= 0) return true;
    const auto* start = static_cast<const uint8_t*>(text);
    std::vector<TextChar> chars;
    if (!readChars(encoding, start, bytes, chars)) return false;
    for (const TextChar& c : chars) {
        std::string_view own(reinterpret_cast<const char*>(start + c.offset), static_cast<size_t>(c.bytes));
        const bool malformed = substituted(encoding, c, own);
        for (char32_t cp : c.codePoints) out.push_back({cp, malformed, own});
    }
    // A part of a unit at the end is malformed bytes too.
    const int64_t whole = bytes - bytes % encoding.unitWidth();
    if (whole < bytes)
        out.push_back({0xFFFD, true,
                       std::string_view(reinterpret_cast<const char*>(start + whole), static_cast<size_t>(bytes - whole))});
    return true;
}

uint32_t tokenize(const std::vector<Char>& pattern, const Char* escape, std::vector<Token>& out) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        const Char& c = pattern[i];
        if (escape && c == *escape) {
            if (i + 1 == pattern.size()) return ZRNLS_S_BAD_PATTERN;
            const Char& next = pattern[++i];
            if (!next.is(u'%') && !next.is(u'_') && !(next == *escape)) return ZRNLS_S_BAD_PATTERN;
            out.push_back({Kind::Literal, next});
        } else if (c.is(u'%')) {
            if (out.empty() || out.back().kind != Kind::Run) out.push_back({Kind::Run, c});
        } else {
            out.push_back({c.is(u'_') ? Kind::One : Kind::Literal, c});
        }
    }
    return 0;
}

// Backtracks only to the last run: enough, since a later run can take
// whatever an earlier one would have left over.
bool matches(const std::vector<Char>& text, const std::vector<Token>& pattern) {
    size_t t = 0, p = 0;
    size_t run = static_cast<size_t>(-1), resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == Kind::Run) {
            run = p++;
            resume = t;
        } else if (p < pattern.size() &&
                   (pattern[p].kind == Kind::One || pattern[p].c == text[t])) {
            ++p;
            ++t;
        } else if (run != static_cast<size_t>(-1)) {
            p = run + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == Kind::Run) ++p;
    return p == pattern.size();
}

}  // namespace

uint32_t smStringLike(zrnlsSM* sm, const void* text, int64_t textBytes, const void* pattern, int64_t patternBytes,
                      uint32_t, uint32_t, uint32_t, const void* escape, int64_t escapeBytes, uint8_t* match) {
    StringManager* m = StringManager::of(sm);
    if (auto injected = m->state->faults.enter("zrnlsStringLike")) return *injected;
    if (!match) return ZRNLS_S_BAD_ARGUMENT;
    if ((textBytes > 0 && !text) || (patternBytes > 0 && !pattern) || (escapeBytes > 0 && !escape))
        return ZRNLS_S_BAD_ARGUMENT;
    const Encoding& encoding = *m->encoding;
    std::vector<Char> t, p, e;
    if (!readCodePoints(encoding, text, textBytes, t) || !readCodePoints(encoding, pattern, patternBytes, p) ||
        !readCodePoints(encoding, escape, escapeBytes, e))
        return ZRNLS_S_FAILED;
    if (escapeBytes > 0 && e.size() != 1) return ZRNLS_S_BAD_PATTERN;
    std::vector<Token> tokens;
    if (uint32_t status = tokenize(p, e.empty() ? nullptr : &e[0], tokens)) return status;
    *match = matches(t, tokens) ? 1 : 0;
    return 0;
}

}  // namespace zrhost
