// HX3's string functions over the descriptors of generated code: join,
// trimming, justification, strip-and-join, the blank-padded compare,
// SUBSTR and case conversion.
//
// Every function but the compares writes the target (given first, but for
// the joins) and returns it. A null source makes the target null (curlen -1),
// never blank; an empty one, or one without a buffer, makes it empty. Stored
// values are cut at the target's capacity without a message, and a fixed
// target is not padded: its curlen is the length stored. A varying target
// grows from its pool; out of memory ends the program on the target's
// runtime context.
#pragma once

#include <cstdint>

#include "hx3/descriptor.h"
#include "hx3/string.h"

extern "C" {

// a || b into the target; a null operand counts as empty, so the result is
// never null. The character join copies the bytes as they stand, whatever
// the encodings. The target may be either operand.
ZRHXC_STRING* zrhxNStrCat(const ZRHXC_STRING* a, const ZRHXC_STRING* b, ZRHXC_STRING* target);
ZRHXC_CHARSTRING* zrhxCStrCat(const ZRHXC_CHARSTRING* a, const ZRHXC_CHARSTRING* b,
                              ZRHXC_CHARSTRING* target);

// The source without its trailing white space (national), or without its
// trailing blank bytes (character: the blank of the source's encoding
// properties). The target may be the source, as in all one-source functions.
ZRHXC_STRING* zrhxNStrTrim(ZRHXC_STRING* target, const ZRHXC_STRING* source);
ZRHXC_CHARSTRING* zrhxCStrTrim(ZRHXC_CHARSTRING* target, const ZRHXC_CHARSTRING* source);

// The length of the bytes less their trailing pad bytes (each byte taken as
// unsigned and compared with the pad). A negative length: the text ends with
// a NUL. Null bytes give 0.
int32_t zrhxMemTrimLen(const void* bytes, int32_t length, int32_t pad);

// Left justification: the value keeps its length and its leading blanks move
// to its end. The character form searches with the blank of the source's
// encoding and fills with the blank of the target's.
ZRHXC_STRING* zrhxNStrLeft(ZRHXC_STRING* target, const ZRHXC_STRING* source);
ZRHXC_CHARSTRING* zrhxCStrLeft(ZRHXC_CHARSTRING* target, const ZRHXC_CHARSTRING* source);
// Right justification of the stored value: its trailing blanks move to its
// start.
ZRHXC_STRING* zrhxNStrRight(ZRHXC_STRING* target, const ZRHXC_STRING* source);

// Strip-and-join: a without leading and trailing blanks, then b without
// leading blanks, padded with blanks to the joined length of both and cut at
// the capacity. Both operands are left-justified in place on the way. The
// target may be either operand; the result is the same as with a separate
// target.
ZRHXC_STRING* zrhxNStrCatLeft(ZRHXC_STRING* a, ZRHXC_STRING* b, ZRHXC_STRING* target);
ZRHXC_CHARSTRING* zrhxCStrCatLeft(ZRHXC_CHARSTRING* a, ZRHXC_CHARSTRING* b, ZRHXC_CHARSTRING* target);

// Blank-padded compare: -1, 0 or 1, the units compared as unsigned values;
// the shorter operand counts as padded with U+0020. A null operand gives 1
// and the indicator -1; otherwise the indicator becomes 4.
int32_t zrhxNStrCompare(const ZRHXC_STRING* a, const ZRHXC_STRING* b, zrhxIndicator* indicator);
int32_t zrhxNStrCompareIndFirst(zrhxIndicator* indicator, const ZRHXC_STRING* a, const ZRHXC_STRING* b);

// SUBSTR(source, position, length) and SUBSTR(source, position), positions
// counted from 1; the doubles are truncated toward zero. A missing position
// or length, and a negative length, are reported (0x817FF1A1) and replaced.
ZRHXC_STRING* zrhxNStrSubstr(ZRHXC_STRING* target, const ZRHXC_STRING* source, double position,
                             double length);
ZRHXC_STRING* zrhxNStrSubstrFrom(ZRHXC_STRING* target, const ZRHXC_STRING* source, double position);

// The source in lower or upper case (a unit at a time; the length stays).
ZRHXC_STRING* zrhxNStrLower(ZRHXC_STRING* target, const ZRHXC_STRING* source);
ZRHXC_STRING* zrhxNStrUpper(ZRHXC_STRING* target, const ZRHXC_STRING* source);

}  // extern "C"
