// Joins of lists of descriptors into one target in a single call: the whole
// items, the items stripped of leading and trailing blanks, the items
// stripped of trailing blanks, and a join with a separator; with the
// single-item append steps they are built on.
//
// A list is a first item followed by n further items, each passed as the
// address of a descriptor of the target's kind. Null and empty items are
// skipped; the stripping members also skip all-blank ones. The blank is
// U+0020 in national items and the blank byte of each character item's own
// encoding; bytes are copied as they are, never transcoded. The joins build
// the target afresh (never null) and cut it at its capacity without a
// message; a fixed target is not padded. The target may be the first item
// (x = x || y), but no further one: a further item that is the target would
// be read as the join built so far.
#pragma once

#include <cstdint>

#include "hx3/descriptor.h"

extern "C" {

ZRHXC_STRING* zrhxNStrCatVA(ZRHXC_STRING* target, int32_t n, ZRHXC_STRING* first, ...);
ZRHXC_CHARSTRING* zrhxCStrCatVA(ZRHXC_CHARSTRING* target, int32_t n, ZRHXC_CHARSTRING* first, ...);

ZRHXC_STRING* zrhxNStrCatStripVA(ZRHXC_STRING* target, int32_t n, ZRHXC_STRING* first, ...);
ZRHXC_CHARSTRING* zrhxCStrCatStripVA(ZRHXC_CHARSTRING* target, int32_t n, ZRHXC_CHARSTRING* first, ...);

ZRHXC_STRING* zrhxNStrCatTrimVA(ZRHXC_STRING* target, int32_t n, ZRHXC_STRING* first, ...);
ZRHXC_CHARSTRING* zrhxCStrCatTrimVA(ZRHXC_CHARSTRING* target, int32_t n, ZRHXC_CHARSTRING* first, ...);

// The whole separator (blanks included) goes before every item appended
// after another; a null separator counts as empty.
ZRHXC_STRING* zrhxNStrCatSepVA(ZRHXC_STRING* target, int32_t n, ZRHXC_STRING* separator,
                               ZRHXC_STRING* first, ...);
ZRHXC_CHARSTRING* zrhxCStrCatSepVA(ZRHXC_CHARSTRING* target, int32_t n, ZRHXC_CHARSTRING* separator,
                                   ZRHXC_CHARSTRING* first, ...);

// Appends the item without its leading and trailing blanks (Strip) or
// without its trailing blanks (Trim) to the target's value, a null target
// counting as empty. An item that leaves nothing leaves the target as it is,
// null included. Here the item may be the target.
ZRHXC_STRING* zrhxNStrAppendStrip(ZRHXC_STRING* target, const ZRHXC_STRING* item);
ZRHXC_CHARSTRING* zrhxCStrAppendStrip(ZRHXC_CHARSTRING* target, const ZRHXC_CHARSTRING* item);
ZRHXC_STRING* zrhxNStrAppendTrim(ZRHXC_STRING* target, const ZRHXC_STRING* item);
ZRHXC_CHARSTRING* zrhxCStrAppendTrim(ZRHXC_CHARSTRING* target, const ZRHXC_CHARSTRING* item);

}  // extern "C"
