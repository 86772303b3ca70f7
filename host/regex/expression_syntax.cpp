/*
 * Splits the delimited text of a find or substitute expression into sections and flags, and breaks
 * a replacement into literal and group pieces. One position moves from section to section and ends
 * in the flags, which must reach the end of the text. Sections are offsets, not copies, so
 * parseReplacement must be given the same text that parseExpression read. Backslashes stay in the
 * sections; for a replacement they are resolved when it is parsed.
 */
#include "regex/expression_syntax.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace zrhost::regex {
namespace {

bool isDelimiter(uint8_t c) {
    bool punctuation = (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
                       (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
    // A backslash is excluded because scanSection treats it as an escape and could never find it
    // as a closing delimiter.
    return punctuation && c != '\\';
}

uint8_t partnerOf(uint8_t open) {
    switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return open;
    }
}

bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Scans a section whose opening delimiter is at text[pos - 1]; answers the
// position of its closing delimiter, or `bytes` when it is not closed.
size_t scanSection(const uint8_t* text, size_t bytes, size_t pos, uint8_t open, uint8_t close) {
    // Counts nested brackets: in {a{2}b} the inner { raises it to 1 and the inner } lowers it to
    // 0, so the last } closes the section.
    int depth = 0;
    for (size_t i = pos; i < bytes; ++i) {
        uint8_t c = text[i];
        if (c == '\\') {
            // Skips the escaped byte, so an escaped delimiter does not close the section. A
            // backslash as the last byte just ends the loop, and the section counts as unclosed.
            ++i;
        } else if (c == close && depth == 0) {
            return i;
        } else if (open != close && c == open) {
            ++depth;
        } else if (open != close && c == close) {
            --depth;
        }
    }
    return bytes;
}

// Reads a delimited section from text[*pos] (its opening delimiter); moves
// *pos past the closing one.
bool readSection(const uint8_t* text, size_t bytes, size_t* pos, Section* out) {
    if (*pos >= bytes || !isDelimiter(text[*pos])) return false;
    uint8_t open = text[*pos];
    uint8_t close = partnerOf(open);
    size_t start = *pos + 1;
    size_t end = scanSection(text, bytes, start, open, close);
    // An unclosed section leaves both *pos and *out as they were.
    if (end >= bytes) return false;
    *out = {start, end - start, open, close};
    *pos = end + 1;
    return true;
}

bool readFlags(const uint8_t* text, size_t bytes, size_t pos, bool substitution,
               ParsedExpression* out) {
    out->compileOptions = 0;
    out->global = false;
    for (; pos < bytes; ++pos) {
        switch (text[pos]) {
        case 'i': out->compileOptions |= PCRE2_CASELESS; break;
        case 'm': out->compileOptions |= PCRE2_MULTILINE; break;
        case 's': out->compileOptions |= PCRE2_DOTALL; break;
        case 'x': out->compileOptions |= PCRE2_EXTENDED; break;
        case 'g':
            if (!substitution) return false;
            out->global = true;
            break;
        default:
            // Blanks may follow the flags (a fixed-length string is padded).
            while (pos < bytes && text[pos] == ' ') ++pos;
            return pos == bytes;
        }
    }
    return true;
}

}  // namespace

SyntaxResult parseExpression(const uint8_t* text, size_t bytes, bool substitution,
                             ParsedExpression* out) {
    *out = {};
    size_t pos = 0;
    if (substitution) {
        // Only the first two bytes decide that this is no substitution; faults found after them
        // are reported as malformed.
        if (bytes < 2 || text[0] != 's' || !isDelimiter(text[1])) return SyntaxResult::notSubstitution;
        pos = 1;
        if (!readSection(text, bytes, &pos, &out->pattern)) return SyntaxResult::malformed;
        if (out->pattern.open != out->pattern.close) {
            // A bracketed pattern: the replacement has delimiters of its own.
            while (pos < bytes && isSpace(text[pos])) ++pos;
            // The two sections may use different delimiters, as in s{a} /b/.
            if (!readSection(text, bytes, &pos, &out->replacement)) return SyntaxResult::malformed;
        } else {
            uint8_t delimiter = out->pattern.close;
            // The pattern's closing delimiter also opens the replacement. In s/a/b/ the position
            // is 4 here, the end is found at 5, and the replacement is one byte long.
            size_t end = scanSection(text, bytes, pos, delimiter, delimiter);
            if (end >= bytes) return SyntaxResult::malformed;
            out->replacement = {pos, end - pos, delimiter, delimiter};
            pos = end + 1;
        }
    } else {
        if (bytes == 0) return SyntaxResult::malformed;
        if (text[0] == 'm') {
            pos = 1;
            if (!readSection(text, bytes, &pos, &out->pattern)) return SyntaxResult::malformed;
        } else if (text[0] == '/') {
            if (!readSection(text, bytes, &pos, &out->pattern)) return SyntaxResult::malformed;
        } else {
            return SyntaxResult::malformed;
        }
    }
    return readFlags(text, bytes, pos, substitution, out) ? SyntaxResult::ok
                                                          : SyntaxResult::malformed;
}

bool parseReplacement(const uint8_t* text, const Section& section, Replacement* out) {
    out->literals.clear();
    out->pieces.clear();
    out->highestGroup = 0;
    const uint8_t* p = text + section.start;
    const uint8_t* end = p + section.length;

    auto addLiteral = [out](uint8_t c) {
        // Neighbouring literal bytes share one piece. "a$1b" gives a literal at offset 0, group 1
        // and a literal at offset 1, with "ab" in the store.
        if (out->pieces.empty() || out->pieces.back().group != ReplacementPiece::kLiteral)
            out->pieces.push_back({ReplacementPiece::kLiteral, out->literals.size(), 0});
        out->literals.push_back(static_cast<char>(c));
        ++out->pieces.back().length;
    };
    auto addGroup = [out](uint32_t group) {
        out->pieces.push_back({group, 0, 0});
        if (group > out->highestGroup) out->highestGroup = group;
    };
    // Reads digits at *q into a group number; numbers too large for any
    // pattern saturate so that they are refused as missing groups.
    auto readNumber = [end](const uint8_t** q, uint32_t* number) {
        if (*q >= end || **q < '0' || **q > '9') return false;
        uint64_t value = 0;
        while (*q < end && **q >= '0' && **q <= '9') {
            value = value * 10 + (**q - '0');
            // Applied after each digit, so the next multiplication cannot overflow 64 bits. The
            // limit is also below kLiteral, so no group number can pass for literal text.
            if (value > 0xFFFFFFF) value = 0xFFFFFFF;
            ++*q;
        }
        *number = static_cast<uint32_t>(value);
        return true;
    };

    while (p < end) {
        uint8_t c = *p;
        // A backslash at the very end, or before another character, falls through to the last
        // branch and is kept as text.
        if (c == '\\' && p + 1 < end &&
            (p[1] == section.open || p[1] == section.close || p[1] == '\\' || p[1] == '$')) {
            addLiteral(p[1]);
            p += 2;
        } else if (c == '$') {
            ++p;
            uint32_t group;
            if (p < end && *p == '$') {
                addLiteral('$');
                ++p;
            } else if (p < end && *p == '{') {
                ++p;
                if (!readNumber(&p, &group) || p >= end || *p != '}') return false;
                ++p;
                // Braces separate a number from digits that follow: ${1}2 is group 1 and then the
                // text 2, whereas $12 is group 12.
                addGroup(group);
            } else if (readNumber(&p, &group)) {
                addGroup(group);
            } else {
                // A dollar sign with no number, brace or second dollar sign after it makes the
                // whole replacement malformed.
                return false;
            }
        } else {
            addLiteral(c);
            ++p;
        }
    }
    return true;
}

}  // namespace zrhost::regex
