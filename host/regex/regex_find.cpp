// Finding a match and answering the group queries about it.
#include <cstring>

#include "hx3/string.h"
#include "regex/forced_results.h"
#include "regex/position_cache.h"
#include "regex/regex_object.h"
#include "regex/string_writer.h"
#include "regex/utf8_text.h"

namespace zrhost::regex {
namespace {

// Subject positions from this byte on are worth remembering for the next
// search of the same value; nearer ones are walked to faster than recalled.
constexpr size_t kFarByte = 256;

// Copies a span, short ones (most matches) without a call.
inline void copySpan(uint8_t* to, const uint8_t* from, size_t bytes) {
    if (bytes >= 8 && bytes <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + bytes - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + bytes - 8, &tail, 8);
    } else {
        std::memcpy(to, from, bytes);
    }
}

// Keeps the match that runMatch left in the match data: the group offsets and
// a copy of the subject bytes that span every group that took part.
int32_t keepMatch(RegexObject* object, const uint8_t* text, size_t bytes, size_t start, int64_t startChar,
                  int64_t knownChars, bool bytePositions) {
    const PCRE2_SIZE* vector = object->ovector;
    size_t count = object->offsets.size();
    PCRE2_SIZE* offsets = object->offsets.data();
    size_t low = vector[0];
    size_t high = vector[1];
    offsets[0] = low;
    offsets[1] = high;
    for (size_t i = 2; i < count; i += 2) {
        offsets[i] = vector[i];
        offsets[i + 1] = vector[i + 1];
        if (vector[i] == PCRE2_UNSET) continue;
        if (vector[i] < low) low = vector[i];
        if (vector[i + 1] > high) high = vector[i + 1];
    }
    size_t spanBytes = high - low;
    if (spanBytes >= object->span.capacity && !object->span.reserve(spanBytes + 1)) return ZREPCRE_NO_MEMORY;
    copySpan(object->span.data, text + low, spanBytes);
    object->span.size = spanBytes;
    object->spanStart = low;
    // Only the stretch between the start offset and the match is counted now,
    // or, when the value's count is known and the end is nearer, the stretch
    // from the match to the end; the groups' positions are counted when they
    // are asked for.
    size_t matchStart = vector[0];
    object->bytePositions = bytePositions;
    if (bytePositions)
        object->matchStartChar = static_cast<int64_t>(matchStart);
    else if (knownChars >= 0 && matchStart >= start && bytes - matchStart < matchStart - start)
        object->matchStartChar = knownChars - static_cast<int64_t>(utf8::countChars(text, matchStart, bytes));
    else if (matchStart >= start)
        object->matchStartChar = startChar + static_cast<int64_t>(utf8::countChars(text, start, matchStart));
    else
        object->matchStartChar = startChar - static_cast<int64_t>(utf8::countChars(text, matchStart, start));
    ++object->matchNumber;
    object->matched = true;
    return 0;
}

// The number of characters of the value when the string's own cached facts
// hold a current one, else -1. A count of as many characters as bytes means
// that no character needs counting.
int64_t knownCharCount(const _HX3String* subject) {
    constexpr uint32_t kCountCached = HX3STR_CHARCNT | HX3STR_OWNPOOL;
    return (subject->flags & kCountCached) == kCountCached ? subject->charCount : -1;
}

// After a match far into a UTF-8 subject: when the count from its first
// character covered at least half of it and found only ASCII, the rest is
// counted too, and a value of one byte a character is noted as a count fact
// (later searches of it then count nothing); otherwise the match's position
// is remembered for a search from a later offset.
void learnFromMatch(_HX3String* subject, const RegexObject* object, const uint8_t* text, size_t bytes,
                    size_t byteStart) {
    size_t matchStart = object->offsets[0];
    if (matchStart < kFarByte) return;
    if (byteStart == 0 && static_cast<int64_t>(matchStart) == object->matchStartChar &&
        matchStart >= bytes - matchStart && !(subject->flags & HX3STR_CHARCNT)) {
        uint64_t rest = utf8::countChars(text, matchStart, bytes);
        if (rest == bytes - matchStart) {
            subject->charCount = static_cast<int64_t>(bytes);
            subject->flags |= HX3STR_CHARCNT;
            return;
        }
    }
    notePosition(subject, {matchStart, object->matchStartChar});
}

// Character position of entry i of the last match's offsets.
int64_t charPosition(RegexObject* object, size_t i) {
    size_t offset = object->offsets[i];
    if (i % 2 == 1 && offset < object->offsets[i - 1]) offset = object->offsets[i - 1];
    if (object->bytePositions) return static_cast<int64_t>(offset);
    if (object->positionStamps[i] == object->matchNumber) return object->positions[i];
    size_t matchStart = object->offsets[0];
    const uint8_t* span = object->span.data;
    size_t base = object->spanStart;
    int64_t position =
        offset >= matchStart
            ? object->matchStartChar +
                  static_cast<int64_t>(utf8::countChars(span, matchStart - base, offset - base))
            : object->matchStartChar -
                  static_cast<int64_t>(utf8::countChars(span, offset - base, matchStart - base));
    object->positions[i] = position;
    object->positionStamps[i] = object->matchNumber;
    return position;
}

// Checks a group query: 0 with the group's byte offsets, or an engine code.
int32_t groupOffsets(const RegexObject* object, int32_t group, size_t* start, size_t* end) {
    if (object->code == nullptr) return ZREPCRE_NOT_COMPILED;
    if (!object->matched) return ZREPCRE_NO_MATCH_STATE;
    if (group < 0 || static_cast<uint32_t>(group) > object->groups) return ZREPCRE_GROUP_RANGE;
    size_t i = 2 * static_cast<size_t>(group);
    if (object->offsets[i] == PCRE2_UNSET) return ZREPCRE_GROUP_UNSET;
    *start = object->offsets[i];
    *end = object->offsets[i + 1];
    if (*end < *start) *end = *start;  // only \K in a lookaround could do this
    return 0;
}

}  // namespace

int32_t matchFailure(int rc) {
    switch (rc) {
    case PCRE2_ERROR_NOMATCH:
        return 0;
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
        return ZREPCRE_LIMIT;
    case PCRE2_ERROR_NOMEMORY:
        return ZREPCRE_NO_MEMORY;
    default:
        return ZREPCRE_INTERNAL;  // 0 (a too short vector) is one of these
    }
}

int64_t regexFind(zrRegex* re, const _HX3String* subject, int64_t start) {
    int64_t forced;
    if (takeForcedResult("find", &forced)) return forced;
    RegexObject* object = objectOf(re);
    object->matched = false;
    const uint8_t* text;
    size_t bytes;
    if (int32_t rc = subjectText(object, subject, &text, &bytes)) return rc;
    if (start < 0) return ZREPCRE_NEGATIVE_OFFSET;

    size_t byteStart = 0;
    int64_t knownChars = object->cei == HX3_CEI_COMMON ? knownCharCount(subject) : -1;
    bool bytePositions = object->cei != HX3_CEI_COMMON || knownChars == subject->curlen;
    if (!bytePositions) {
        // Walk to the start from the last position noted for this value when
        // it lies before the start, else from the first character.
        Position from{0, 0};
        if (static_cast<uint64_t>(start) >= kFarByte / 4 && (!recallPosition(subject, &from) || from.character > start))
            from = {0, 0};
        if (start > from.character &&
            !utf8::advanceChars(text, bytes, from.byte, static_cast<uint64_t>(start - from.character), &byteStart))
            return ZREPCRE_OFFSET_PAST_END;
        if (start == from.character) byteStart = from.byte;
    } else {
        if (static_cast<uint64_t>(start) > bytes) return ZREPCRE_OFFSET_PAST_END;
        byteStart = static_cast<size_t>(start);
    }
    int32_t rc = runMatch(object, text, bytes, byteStart, 0);
    if (rc == 0) return ZREPCRE_NO_MATCH;
    if (rc < 0) return rc;
    if (int32_t kept = keepMatch(object, text, bytes, byteStart, start, knownChars, bytePositions)) return kept;
    // The value is the caller's and stays as it is; only its cached facts
    // learn from the search.
    if (!bytePositions) learnFromMatch(const_cast<_HX3String*>(subject), object, text, bytes, byteStart);
    return object->matchStartChar;
}

int32_t regexGroupText(zrRegex* re, _HX3String* result, int32_t group) {
    int64_t forced;
    if (takeForcedResult("groupText", &forced)) return static_cast<int32_t>(forced);
    RegexObject* object = objectOf(re);
    size_t start, end;
    if (int32_t rc = groupOffsets(object, group, &start, &end)) return rc;
    if (result == nullptr) return ZREPCRE_INTERNAL;
    // Only the string runtime can move a string to another encoding (its
    // table and flags go with it); the caller hands over one in ours.
    if (result->cei != object->cei) return ZREPCRE_WRONG_ENCODING;
    const uint8_t* text = object->span.data + (start - object->spanStart);
    int64_t stored = storeText(result, text, end - start, object->cei);
    if (stored < 0) return static_cast<int32_t>(stored);
    uint64_t chars;
    if (object->bytePositions)
        chars = static_cast<uint64_t>(stored);
    else if (static_cast<size_t>(stored) == end - start)
        chars = static_cast<uint64_t>(charPosition(object, 2 * static_cast<size_t>(group) + 1) -
                                      charPosition(object, 2 * static_cast<size_t>(group)));
    else
        chars = utf8::countChars(text, 0, static_cast<size_t>(stored));
    // The answer has 32 bits, and a negative one would read as an engine code.
    return chars > INT32_MAX ? INT32_MAX : static_cast<int32_t>(chars);
}

int64_t regexGroupStart(zrRegex* re, int32_t group) {
    int64_t forced;
    if (takeForcedResult("groupStart", &forced)) return forced;
    RegexObject* object = objectOf(re);
    size_t start, end;
    if (int32_t rc = groupOffsets(object, group, &start, &end)) return rc;
    return charPosition(object, 2 * static_cast<size_t>(group));
}

int64_t regexGroupEnd(zrRegex* re, int32_t group) {
    int64_t forced;
    if (takeForcedResult("groupEnd", &forced)) return forced;
    RegexObject* object = objectOf(re);
    size_t start, end;
    if (int32_t rc = groupOffsets(object, group, &start, &end)) return rc;
    return charPosition(object, 2 * static_cast<size_t>(group) + 1);
}

int64_t regexGroupLength(zrRegex* re, int32_t group) {
    int64_t forced;
    if (takeForcedResult("groupLength", &forced)) return forced;
    RegexObject* object = objectOf(re);
    size_t start, end;
    if (int32_t rc = groupOffsets(object, group, &start, &end)) return rc;
    size_t i = 2 * static_cast<size_t>(group);
    return charPosition(object, i + 1) - charPosition(object, i);
}

}  // namespace zrhost::regex
