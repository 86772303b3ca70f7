// The LIKE match of a text against a pattern, character by character: "%"
// stands for any run of characters (none included), "_" for one character,
// and the escape character makes the "%", "_" or escape after it literal.
// Case and trailing blanks count.
#include <cstring>
#include <vector>

#include "nls/string_manager.h"
#include "nls/string_manager_ops.h"
#include "nls/text_chars.h"

namespace zrhost {
namespace {

enum class Kind : uint8_t { Literal, One, Run };
struct Token {
    Kind kind;
    char32_t c;
};

bool readCodePoints(const Encoding& encoding, const void* text, int64_t bytes, std::u32string& out) {
    std::vector<TextChar> chars;
    if (!readChars(encoding, static_cast<const uint8_t*>(text), bytes, chars)) return false;
    out.clear();
    for (const TextChar& c : chars) out += c.codePoints;
    return true;
}

uint32_t tokenize(const std::u32string& pattern, bool escaped, char32_t escape, std::vector<Token>& out) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        char32_t c = pattern[i];
        if (escaped && c == escape) {
            if (i + 1 == pattern.size()) return ZRNLS_S_BAD_PATTERN;
            char32_t next = pattern[++i];
            if (next != u'%' && next != u'_' && next != escape) return ZRNLS_S_BAD_PATTERN;
            out.push_back({Kind::Literal, next});
        } else if (c == u'%') {
            if (out.empty() || out.back().kind != Kind::Run) out.push_back({Kind::Run, 0});
        } else {
            out.push_back({c == u'_' ? Kind::One : Kind::Literal, c});
        }
    }
    return 0;
}

// Backtracks only to the last run: enough, since a later run can take
// whatever an earlier one would have left over.
bool matches(const std::u32string& text, const std::vector<Token>& pattern) {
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
    std::u32string t, p, e;
    if (!readCodePoints(encoding, text, textBytes, t) || !readCodePoints(encoding, pattern, patternBytes, p) ||
        !readCodePoints(encoding, escape, escapeBytes, e))
        return ZRNLS_S_FAILED;
    if (escapeBytes > 0 && e.size() != 1) return ZRNLS_S_BAD_PATTERN;
    std::vector<Token> tokens;
    if (uint32_t status = tokenize(p, escapeBytes > 0, e.empty() ? 0 : e[0], tokens)) return status;
    *match = matches(t, tokens) ? 1 : 0;
    return 0;
}

}  // namespace zrhost
