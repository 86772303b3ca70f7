// The text of descriptors as the string functions see it: lengths, blanks,
// storing a run of units into a target and appending one to it. Shared by
// the descriptor string functions and the list joins.
#pragma once

#include <cstdint>
#include <type_traits>

#include "hx3/descriptor.h"
#include "primitives/mem.h"
#include "strings/descriptor_core.h"

namespace hx3::desc {

template <typename Descriptor>
using UnitOf = std::remove_pointer_t<decltype(Descriptor::s)>;

template <typename Descriptor>
inline bool isNull(const Descriptor* d) {
    return d->curlen < 0;
}

// The units of a value: 0 for a null value and for one without a buffer.
template <typename Descriptor>
inline int64_t lengthOf(const Descriptor* d) {
    return d->curlen > 0 && d->s ? d->curlen : 0;
}

// Units of the text before its run of trailing blanks.
template <typename Unit>
inline int64_t trimmedLength(const Unit* text, int64_t n, uint32_t blank) {
    while (n > 0 && text[n - 1] == blank) --n;
    return n;
}

// Units of the text's leading run of blanks (n when all are blanks).
template <typename Unit>
inline int64_t leadingBlanks(const Unit* text, int64_t n, uint32_t blank) {
    int64_t i = 0;
    while (i < n && text[i] == blank) ++i;
    return i;
}

template <typename Unit>
inline void fillUnits(Unit* text, uint32_t blank, int64_t n) {
    for (int64_t i = 0; i < n; ++i) text[i] = static_cast<Unit>(blank);
}

// The same over a descriptor's text, with the blank of its encoding in the
// encoding's own units (a UTF-16 or UTF-32 blank is a whole unit): leading
// blanks, the length before the trailing ones (by the fixed table's blank,
// or by the encoding properties' for `Properties`), and a fill.
enum class BlankSource { Table, Properties };

inline BlankChar blankCharOf(const ZRHXC_CHARSTRING* d, BlankSource from = BlankSource::Table) {
    const auto cei = static_cast<int32_t>(d->cei);
    return from == BlankSource::Table ? blankChar(nlsOf(d->zrhx), cei) : propertiesBlankChar(nlsOf(d->zrhx), cei);
}

inline int64_t leadingBlanksOf(const ZRHXC_STRING*, const char16_t* text, int64_t n) {
    return leadingBlanks(text, n, kWideBlank);
}
inline int64_t leadingBlanksOf(const ZRHXC_CHARSTRING* d, const uint8_t* text, int64_t n) {
    return leadingBlankChars(text, n, blankCharOf(d));
}
inline int64_t trimmedLengthOf(const ZRHXC_STRING*, const char16_t* text, int64_t n,
                               BlankSource = BlankSource::Table) {
    return trimmedLength(text, n, kWideBlank);
}
inline int64_t trimmedLengthOf(const ZRHXC_CHARSTRING* d, const uint8_t* text, int64_t n,
                               BlankSource from = BlankSource::Table) {
    return trimBlankChars(text, n, blankCharOf(d, from));
}
inline void fillBlanksOf(ZRHXC_STRING*, char16_t* text, int64_t n) {
    fillUnits(text, kWideBlank, n);
}
inline void fillBlanksOf(ZRHXC_CHARSTRING* d, uint8_t* text, int64_t n) {
    fillBlankChars(text, n, blankCharOf(d));
}

// Copies `units` units of the source's text from index `at` to index `to`
// of the target's buffer, within `room` units there, cut on a character
// boundary of the source's encoding. The units copied.
inline int64_t placeAt(ZRHXC_STRING* target, int64_t to, const ZRHXC_STRING* source, int64_t at, int64_t units,
                       int64_t room) {
    return placeWhole(source->s + at, units, target->s + to, room);
}
inline int64_t placeAt(ZRHXC_CHARSTRING* target, int64_t to, const ZRHXC_CHARSTRING* source, int64_t at,
                       int64_t units, int64_t room) {
    return placeWhole(nlsOf(source->zrhx), static_cast<int32_t>(source->cei), source->s + at, units, target->s + to,
                      room);
}

// Moves n units from `from` (index `at` of the source's buffer, read after
// any growth of the target) to index `to` of the target; the areas may
// overlap.
template <typename Descriptor>
inline void moveUnits(const Descriptor* source, int64_t at, Descriptor* target, int64_t to, int64_t n) {
    if (n > 0) zrMemMove(source->s + at, target->s + to, n * static_cast<int64_t>(sizeof(UnitOf<Descriptor>)));
}

// Stores `units` units of the source's text from index `at`: grows a varying
// target to them, copies what its capacity holds of whole characters and
// sets curlen to that; a fixed target is not padded. The source may be the target. The units
// stored.
template <typename Descriptor>
int64_t store(Descriptor* target, const Descriptor* source, int64_t at, int64_t units) {
    if (units < 0) units = 0;
    int64_t room = capacity(target, units);
    int64_t count = target->s ? placeAt(target, 0, source, at, units, room) : 0;
    target->curlen = count;
    return count;
}

// Appends `units` units of the item's text from index `at` to the target's
// value (a null target counting as empty), cut at the capacity on a
// character boundary. False when it was cut at the target's maxlen (a
// buffer that could not grow drops the text and is no such cut).
template <typename Descriptor>
bool appendUnits(Descriptor* target, const Descriptor* item, int64_t at, int64_t units) {
    int64_t length = target->curlen < 0 ? 0 : target->curlen;
    int64_t room = capacity(target, length + units);
    int64_t n = 0;
    if (length < room && target->s) n = placeAt(target, length, item, at, units, room - length);
    target->curlen = length < room ? length + n : room;
    return n == units || !atMaxlen(target);
}

// The target as the one-source functions start: null for a null source,
// empty for an empty source or one without a buffer. True when that has
// settled the result.
template <typename Descriptor>
inline bool settledBySource(Descriptor* target, const Descriptor* source) {
    if (isNull(source)) {
        target->curlen = -1;
        return true;
    }
    if (lengthOf(source) == 0) {
        target->curlen = 0;
        return true;
    }
    return false;
}

}  // namespace hx3::desc
