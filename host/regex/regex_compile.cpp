// Compiling find and substitution expressions.
#include <cstring>

#include "hx3/string.h"
#include "regex/forced_results.h"
#include "regex/jit_stack.h"
#include "regex/regex_object.h"
#include "regex/utf8_text.h"

namespace zrhost::regex {
namespace {

// PCRE2_MATCH_INVALID_UTF is needed because subjectText does not check that a subject is
// well-formed UTF-8. PCRE2_NEVER_BACKSLASH_C refuses \C, which could end a match inside a
// character and upset the character counts taken from the offsets.
constexpr uint32_t kUtf8Options =
    PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
// PCRE2_NEVER_UTF stops a pattern from switching itself to UTF-8 with (*UTF), so one byte stays
// one character.
constexpr uint32_t kSingleByteOptions = PCRE2_UCP | PCRE2_NEVER_UTF;

// Writes to the object only once nothing can fail any more, so an error return leaves it as
// discardCompiled did.
int32_t compileCode(RegexObject* object, const uint8_t* text, const Section& pattern,
                    uint32_t options) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    static const uint8_t empty[1] = {0};
    const uint8_t* start = pattern.length ? text + pattern.start : empty;
    pcre2_code* code = pcre2_compile(start, pattern.length, options, &error, &errorOffset,
                                     object->compileContext);
    if (code == nullptr) {
        // This code is a positive number like those for syntax errors, so it has to be picked out
        // before the sign is looked at.
        if (error == PCRE2_ERROR_HEAP_FAILED) return ZREPCRE_NO_MEMORY;
        if (error < 0) return ZREPCRE_BAD_TEXT;  // a UTF error in the pattern
        return ZREPCRE_BAD_EXPRESSION;
    }
    // Without JIT (not built in, or out of memory for it) the interpreter serves.
    // (*NO_JIT) in the pattern leaves no machine code behind a successful call.
    size_t jitSize = 0;
    // runMatch calls pcre2_jit_match directly when this is true; without machine code that call
    // would fail and every search would end in ZREPCRE_INTERNAL.
    bool jitted = jitAvailable() && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0 &&
                  pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &jitSize) == 0 && jitSize > 0;
    pcre2_match_data* matchData = pcre2_match_data_create_from_pattern(code, object->general);
    if (matchData == nullptr) {
        pcre2_code_free(code);
        return ZREPCRE_NO_MEMORY;
    }
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    // A start and an end for each group and for the whole match: two groups give 2 * (2 + 1) = 6.
    // keepMatch takes its loop bound from the size of offsets.
    size_t entries = 2 * (static_cast<size_t>(groups) + 1);
    object->offsets.assign(entries, PCRE2_UNSET);
    object->positions.assign(entries, 0);
    // keepMatch raises matchNumber before any position is asked for, so a stamp of 0 marks an
    // entry as not yet counted.
    object->positionStamps.assign(entries, 0);
    object->code = code;
    object->jitted = jitted;
    object->matchData = matchData;
    object->ovector = pcre2_get_ovector_pointer(matchData);
    object->groups = groups;
    return 0;
}

// The old expression goes first, so after any failure the object has nothing compiled and searches
// answer ZREPCRE_NOT_COMPILED.
int32_t compileExpression(RegexObject* object, const _HX3String* expression, bool substitution) {
    discardCompiled(object);
    if (expression == nullptr || expression->curlen < 0) return ZREPCRE_NOT_COMPILED;
    int32_t cei = expression->cei;
    if (cei != HX3_CEI_COMMON && cei != HX3_CEI_LATIN1) return ZREPCRE_WRONG_ENCODING;
    size_t bytes = static_cast<size_t>(expression->curlen);
    if (bytes > 0 && expression->s == nullptr) return ZREPCRE_INTERNAL;
    const uint8_t* text = expression->s;
    if (cei == HX3_CEI_COMMON && !utf8::isValid(text, bytes)) return ZREPCRE_BAD_TEXT;

    ParsedExpression parsed;
    switch (parseExpression(text, bytes, substitution, &parsed)) {
    case SyntaxResult::ok: break;
    case SyntaxResult::malformed: return ZREPCRE_BAD_EXPRESSION;
    case SyntaxResult::notSubstitution: return ZREPCRE_NOT_SUBSTITUTION;
    }
    Replacement replacement;
    if (substitution && !parseReplacement(text, parsed.replacement, &replacement))
        return ZREPCRE_BAD_EXPRESSION;

    uint32_t options = parsed.compileOptions |
                       (cei == HX3_CEI_COMMON ? kUtf8Options : kSingleByteOptions);
    int32_t rc = compileCode(object, text, parsed.pattern, options);
    if (rc != 0) return rc;
    // The group count is known only after compiling. appendReplacement indexes the offsets
    // unchecked: $3 with two groups would read entries 6 and 7 of 6.
    if (substitution && replacement.highestGroup > object->groups) {
        discardCompiled(object);
        return ZREPCRE_NOT_SUBSTITUTION;
    }
    object->cei = cei;
    object->substitution = substitution;
    object->global = parsed.global;
    object->replacement = std::move(replacement);
    return 0;
}

}  // namespace

// Also run by the destructor and on objects with nothing compiled, hence the null checks. The
// contexts stay for the next compile, and the old offsets and span are left in place, shut off by
// the null code and matched = false.
void discardCompiled(RegexObject* object) {
    if (object->matchData) pcre2_match_data_free(object->matchData);
    if (object->code) pcre2_code_free(object->code);
    object->matchData = nullptr;
    object->ovector = nullptr;
    object->code = nullptr;
    object->jitted = false;
    object->cei = 0;
    object->groups = 0;
    object->substitution = false;
    object->global = false;
    object->replacement = Replacement{};
    object->matched = false;
}

int32_t regexCompile(zrRegex* re, const _HX3String* expression, uint32_t) {
    int64_t forced;
    if (takeForcedResult("compile", &forced)) return static_cast<int32_t>(forced);
    return compileExpression(objectOf(re), expression, false);
}

int32_t regexCompileSubst(zrRegex* re, const _HX3String* expression) {
    int64_t forced;
    if (takeForcedResult("compileSubst", &forced)) return static_cast<int32_t>(forced);
    return compileExpression(objectOf(re), expression, true);
}

}  // namespace zrhost::regex
