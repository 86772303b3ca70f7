// Names of HX3 programs as C identifiers and in their canonical HX3 form:
// the C reserved-word and identifier tests, mangling and escapes into
// NUL-terminated bytes, and in-place normalising, lower-casing and quoting.
// All work on counted UTF-16 text; nothing allocates or reports.
//
// Letters are ASCII a-z and A-Z only and digits ASCII 0-9 only; a plain
// identifier is a letter or an underscore followed by letters, digits and
// underscores.
#pragma once

#include <cstddef>
#include <cstdint>

// The functions below are declared for C and C++ alike in hx3/runtime.h.
#include "hx3/runtime.h"

extern "C" {

// One C reserved word, NUL-filled, and its length; the table ends with a row
// of length 0.
struct zrhxCReservedWord {
    char16_t word[10];
    int32_t length;
};
static_assert(sizeof(zrhxCReservedWord) == 24);
static_assert(offsetof(zrhxCReservedWord, length) == 20);

inline constexpr int32_t ZRHX_C_RESERVED_ROWS = 41;
// Names of this many units or more are never reserved words.
inline constexpr int32_t ZRHX_C_RESERVED_LIMIT = 9;

// The reserved words in sorted order (rows of one first letter adjacent),
// then the end row.
extern const zrhxCReservedWord zrhxCReservedWords[ZRHX_C_RESERVED_ROWS];

// zrhxNameIsCReserved: 1 when the name is a C reserved word, ignoring case; else 0 (also for a
// null name or a length outside 1 to 8).
// zrhxNameIsCIdent: 1 when the name is a plain identifier, else 0 (also for a null or empty name).

// Bytes a mangled name of n units may need: a prefix, five a unit, the NUL.
inline constexpr int64_t zrhxMangledBytes(int64_t units) { return 5 + 5 * units + 1; }

// zrhxNameMangle: mangles a name into a C identifier in the caller's buffer and returns the
// buffer. A name that starts with a double quote loses its first and last
// unit and gets the prefix "__q__"; a C reserved word gets "__r__"; a name
// that is not a plain identifier gets "__e__"; then the (rest of the) name is
// escaped as by zrhxNameEscapeC. A null or empty name gives an empty text.

// zrhxNameEscapeC: letters and digits as their ASCII bytes, an underscore as
// itself, any other unit as "_" and four upper-case hexadecimal digits; then
// a NUL. A length of 0 or less writes the NUL alone. The last argument has no
// effect. zrhxNameEscapeFile: the same, keeping the full stop, the hyphen and
// the comma as themselves.

// zrhxNameNormalize: normalises a name in place and returns its new length: names that start
// with an underscore or a letter (or a full stop followed by a letter, or a
// lone full stop) are lower-cased; a name in double quotes whose inside is a
// plain identifier not starting with two underscores loses its quotes (the
// two freed units at the end become 0) and is lower-cased; another name
// starting with a double quote is lower-cased whole. Any other name is left
// as it is. A null name or a length of 0 or less gives 0.

// zrhxNameLowerUnquoted: lower-cases the name outside double quotes, in place, for the names that
// zrhxNameNormalize would change (the same test of the first unit); returns
// the length (0 for a null name or a length of 0 or less).

// zrhxNameQuote: encloses the name in double quotes in place, doubling every double quote in
// it, unless it starts with a double quote already or is a plain identifier
// (a plain identifier of two or more units that starts with two underscores
// is quoted all the same). The buffer must hold n + q + 2 units, q being the
// number of double quotes. Returns the new length; a null name or a length of
// 0 or less gives the length unchanged.
}  // extern "C"
