// The reserved words of the HX3 language: one constant table of lower-case
// keywords with their parser token codes, in 27 buckets ("_", then "a" to
// "z"), and the lookups over it. The token codes are the numbers that the
// program kinds use as well.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx3/runtime.h"  // the same functions as declared for generated C code
#include "zr/kernel.h"

extern "C" {

// One keyword: its length in UTF-16 units (1 to 19), its lower-case text
// padded with zero units, and its token code (never 0). A bucket ends with an
// entry that is all zero.
struct zrhxKeywordEntry {
    int32_t length;
    char16_t text[20];
    int32_t token;
};
static_assert(sizeof(zrhxKeywordEntry) == 48);
static_assert(offsetof(zrhxKeywordEntry, text) == 4);
static_assert(offsetof(zrhxKeywordEntry, token) == 44);

inline constexpr int32_t ZRHX_KEYWORD_BUCKETS = 27;
// Texts of this many units or more are never keywords.
inline constexpr int32_t ZRHX_KEYWORD_TEXT_UNITS = 20;

// The buckets in order "_", "a" .. "z"; within a bucket the entries are sorted
// by their units (unsigned), a word before any longer word that it begins.
extern const zrhxKeywordEntry* const zrhxKeywordTable[ZRHX_KEYWORD_BUCKETS];

// Lookups by text: the text need not be NUL-terminated and is not changed;
// case does not matter. A negative length, a length of 20 or more, or a null
// text is no keyword.
// The keyword's token code, or 0.
int32_t zrhxKeywordToken(const char16_t* text, int32_t length);
// 1 when the text is a keyword (with a non-zero token), else 0.
int32_t zrhxNameIsKeyword(const char16_t* text, int32_t length);
// The table's lower-case, NUL-terminated text of the keyword, or null.
const char16_t* zrhxKeywordText(const char16_t* text, int32_t length);

// The text of the first keyword in table order with this token, or null.
const char16_t* zrhxTokenKeyword(int32_t token);

// The whole vocabulary in table order, the keywords joined by ",", without a
// terminator, in a block from the pool that the caller frees through the same
// pool. Returns 0, or 0x803FC002 when the pool is null or gives no memory (or
// an out argument is null); on failure *text is null and *length 0.
uint32_t zrhxKeywordList(char16_t** text, uint64_t* length, zrPool* pool);

}  // extern "C"
