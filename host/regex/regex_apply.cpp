// Rewriting a subject with a substitution expression.
#include <cstring>

#include "hx3/string.h"
#include "regex/forced_results.h"
#include "regex/regex_object.h"
#include "regex/string_writer.h"
#include "regex/utf8_text.h"

namespace zrhost::regex {
namespace {

constexpr int64_t kEveryMatch = -1;

// Appends the replacement for the match in the match data.
bool appendReplacement(RegexObject* object, const uint8_t* text, EngineBuffer* out, size_t cap) {
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(object->matchData);
    const auto* literals = reinterpret_cast<const uint8_t*>(object->replacement.literals.data());
    for (const ReplacementPiece& piece : object->replacement.pieces) {
        if (piece.group == ReplacementPiece::kLiteral) {
            if (!out->append(literals + piece.offset, piece.length, cap)) return false;
            continue;
        }
        size_t start = vector[2 * piece.group];
        size_t end = vector[2 * piece.group + 1];
        if (start == PCRE2_UNSET || end <= start) continue;  // an unset group gives nothing
        if (!out->append(text + start, end - start, cap)) return false;
    }
    return true;
}

// Replaces up to `limit` matches (every one for kEveryMatch), from the left.
int32_t substitute(RegexObject* object, _HX3String* subject, int64_t limit) {
    object->matched = false;
    const uint8_t* text;
    size_t bytes;
    if (int32_t rc = subjectText(object, subject, &text, &bytes)) return rc;
    if (!object->substitution) return ZREPCRE_NOT_SUBSTITUTION;
    if (limit == 0) return 0;

    // The rewritten text is built apart and cut a little past the maximum, so
    // that the cut can still find a character boundary.
    size_t maximum = subject->maxlen > 0 ? static_cast<size_t>(subject->maxlen) : 0;
    size_t cap = maximum + 4;
    EngineBuffer& out = object->rewritten;
    out.size = 0;
    int64_t replaced = 0;
    size_t copied = 0;  // subject bytes before this have been handled
    size_t position = 0;
    uint32_t options = 0;
    int32_t failure = 0;
    while (limit == kEveryMatch || replaced < limit) {
        int32_t rc = runMatch(object, text, bytes, position, options);
        if (rc == 0) break;
        if (rc < 0) {
            failure = rc;
            break;
        }
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(object->matchData);
        // A match never starts before where the search did (no \K in a lookbehind).
        size_t start = vector[0] < copied ? copied : vector[0];
        size_t end = vector[1] < start ? start : vector[1];
        if (!out.append(text + copied, start - copied, cap) ||
            !appendReplacement(object, text, &out, cap)) {
            failure = ZREPCRE_NO_MEMORY;
            break;
        }
        ++replaced;
        copied = end;
        position = end;
        // After an empty match the next one may not be empty at the same place.
        options = start == end ? PCRE2_NOTEMPTY_ATSTART : 0;
    }
    if (failure == 0 && replaced > 0 && !out.append(text + copied, bytes - copied, cap))
        failure = ZREPCRE_NO_MEMORY;
    if (failure == 0 && replaced > 0) {
        int64_t stored = storeText(subject, out.data, out.size, object->cei);
        if (stored < 0) failure = static_cast<int32_t>(stored);
    }
    if (failure) return failure;
    return replaced > INT32_MAX ? INT32_MAX : static_cast<int32_t>(replaced);
}

}  // namespace

int32_t regexApply(zrRegex* re, _HX3String* subject, int32_t) {
    int64_t forced;
    if (takeForcedResult("apply", &forced)) return static_cast<int32_t>(forced);
    RegexObject* object = objectOf(re);
    return substitute(object, subject, object->global ? kEveryMatch : 1);
}

int32_t regexApplyTimes(zrRegex* re, _HX3String* subject, int32_t times) {
    int64_t forced;
    if (takeForcedResult("applyTimes", &forced)) return static_cast<int32_t>(forced);
    RegexObject* object = objectOf(re);
    if (times < -1) {
        object->matched = false;
        if (object->code == nullptr) return ZREPCRE_NOT_COMPILED;
        return ZREPCRE_BAD_TIMES;
    }
    return substitute(object, subject, times == -1 ? kEveryMatch : times);
}

}  // namespace zrhost::regex
