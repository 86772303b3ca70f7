// The delimited forms of expressions: /pattern/flags or m<d>pattern<d>flags
// for finding, s<d>pattern<d>replacement<d>flags for substituting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zrhost::regex {

enum class SyntaxResult {
    ok,
    malformed,         // no valid delimited form, or an unknown flag
    notSubstitution,   // a substitution was asked for and this is none
};

struct Section {
    size_t start;
    size_t length;
    uint8_t open;    // the delimiters around it
    uint8_t close;
};

struct ParsedExpression {
    Section pattern;
    Section replacement;     // only for a substitution
    uint32_t compileOptions; // PCRE2 options from the flags i, m, s, x
    bool global;             // flag g
};

SyntaxResult parseExpression(const uint8_t* text, size_t bytes, bool substitution,
                             ParsedExpression* out);

// One piece of a replacement: literal text or a group's text.
struct ReplacementPiece {
    static constexpr uint32_t kLiteral = UINT32_MAX;
    uint32_t group;  // kLiteral for text
    size_t offset;   // of the text in the literal store
    size_t length;
};

struct Replacement {
    std::string literals;
    std::vector<ReplacementPiece> pieces;
    uint32_t highestGroup = 0;
};

// Parses a replacement: $n and ${n} name groups, $$ is a dollar sign; a
// backslash before a delimiter, a backslash or a dollar sign stands for that
// character, before anything else it is itself. False when malformed.
bool parseReplacement(const uint8_t* text, const Section& section, Replacement* out);

}  // namespace zrhost::regex
