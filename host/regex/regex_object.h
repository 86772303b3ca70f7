// The engine's regular-expression object behind zrRegex, and its operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "hx3/string.h"
#include "regex/engine_memory.h"
#include "regex/expression_syntax.h"
#include "regex/jit_stack.h"
#include "zr/regex.h"

namespace zrhost::regex {

struct RegexObject {
    zrRegex base;  // first member: the object's address is the zrRegex's

    // Made once with the object, in engine memory.
    pcre2_general_context* general = nullptr;
    pcre2_compile_context* compileContext = nullptr;
    pcre2_match_context* matchContext = nullptr;

    // The compiled expression; code is null when nothing is compiled.
    pcre2_code* code = nullptr;
    bool jitted = false;  // code has its machine-code form for every match option used
    pcre2_match_data* matchData = nullptr;
    PCRE2_SIZE* ovector = nullptr;  // matchData's offsets, where they stay while it lives
    pcre2_jit_stack* assignedJitStack = nullptr;  // the stack matchContext was last given
    int32_t cei = 0;          // encoding of the expression, and of every text searched
    uint32_t groups = 0;      // capture groups of the pattern
    bool substitution = false;
    bool global = false;
    Replacement replacement;

    // The last match, kept apart from the subject so that the group queries
    // need nothing of it: the subject bytes that hold every group, the byte
    // offsets of the groups in the subject, and the match's character position.
    bool matched = false;
    bool bytePositions = false;  // every character of the subject is one byte
    EngineBuffer span{};
    size_t spanStart = 0;
    int64_t matchStartChar = 0;
    std::vector<PCRE2_SIZE> offsets;  // 2 per group, group 0 first
    // Character positions of those offsets, counted when first asked for:
    // an entry holds for the match whose number its stamp carries.
    uint64_t matchNumber = 0;
    std::vector<int64_t> positions;
    std::vector<uint64_t> positionStamps;
    // The text a substitution builds, held here rather than on the stack so
    // that a fatal exit while it is stored into the subject loses nothing,
    // and kept from one substitution to the next so that its room is made once.
    EngineBuffer rewritten{};

    ~RegexObject();
};

static_assert(std::is_standard_layout_v<RegexObject>);
static_assert(offsetof(RegexObject, base) == 0);

inline RegexObject* objectOf(zrRegex* re) { return reinterpret_cast<RegexObject*>(re); }

// Forgets the compiled expression and the last match.
void discardCompiled(RegexObject* object);

// 0 for no match, or the engine code for a failed match's PCRE2 code rc <= 0.
int32_t matchFailure(int rc);

// One pcre2_match on text[0, bytes) from byte `start`: the match count (above 0),
// 0 for no match, or an engine code.
inline int32_t runMatch(RegexObject* object, const uint8_t* text, size_t bytes, size_t start, uint32_t options) {
    // The machine code needs none of the checks that pcre2_match makes before
    // it hands over: the options are ones it takes, and ill-formed UTF-8 was
    // compiled for.
    int rc;
    if (object->jitted) {
        bindThreadJitStack(object->matchContext, &object->assignedJitStack);
        rc = pcre2_jit_match(object->code, text, bytes, start, options, object->matchData, object->matchContext);
    } else {
        rc = pcre2_match(object->code, text, bytes, start, options, object->matchData, object->matchContext);
    }
    if (__builtin_expect(rc > 0, 1)) return rc;
    return matchFailure(rc);
}

// The subject's bytes when it fits the object: 0, or an engine code.
inline int32_t subjectText(const RegexObject* object, const _HX3String* subject, const uint8_t** text,
                           size_t* bytes) {
    static const uint8_t kEmptyText[1] = {0};
    if (object->code == nullptr) return ZREPCRE_NOT_COMPILED;
    if (subject == nullptr) return ZREPCRE_INTERNAL;
    if (subject->cei != object->cei) return ZREPCRE_WRONG_ENCODING;
    if (subject->curlen < 0) return ZREPCRE_BAD_TEXT;  // a missing value is no text
    *bytes = static_cast<size_t>(subject->curlen);
    if (*bytes > 0 && subject->s == nullptr) return ZREPCRE_INTERNAL;
    *text = *bytes ? subject->s : kEmptyText;
    return 0;
}

// The operations of the object's table.
int32_t regexCompile(zrRegex* re, const _HX3String* expression, uint32_t flags);
int32_t regexCompileSubst(zrRegex* re, const _HX3String* expression);
int64_t regexFind(zrRegex* re, const _HX3String* subject, int64_t start);
int32_t regexGroupText(zrRegex* re, _HX3String* result, int32_t group);
int64_t regexGroupStart(zrRegex* re, int32_t group);
int64_t regexGroupEnd(zrRegex* re, int32_t group);
int64_t regexGroupLength(zrRegex* re, int32_t group);
int32_t regexApply(zrRegex* re, _HX3String* subject, int32_t reserved);
int32_t regexApplyTimes(zrRegex* re, _HX3String* subject, int32_t times);

}  // namespace zrhost::regex
