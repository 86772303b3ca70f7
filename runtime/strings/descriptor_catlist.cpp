// Joins of lists of descriptors: whole items, stripped items, trimmed items
// and items with a separator, and the append steps they are built on.
#include <cstdarg>

#include "hx3/descriptor_catlist.h"
#include "strings/descriptor_text.h"

namespace {

using namespace hx3::desc;

// The item's run of units without its leading (when asked) and trailing
// blanks; empty for a null or all-blank item.
struct Run {
    int64_t at;
    int64_t units;
};

template <typename Descriptor>
Run strippedRun(const Descriptor* item, bool leading) {
    const int64_t length = lengthOf(item);
    const int64_t at = leading ? leadingBlanksOf(item, item->s, length) : 0;
    if (at == length) return {0, 0};
    return {at, trimmedLengthOf(item, item->s + at, length - at)};
}

// Appends the run; false when it was cut at the capacity.
template <typename Descriptor>
bool appendRun(Descriptor* target, const Descriptor* item, Run run) {
    return run.units <= 0 || appendUnits(target, item, run.at, run.units);
}

// Stores the first item's run; true when it was cut at the target's maxlen.
template <typename Descriptor>
bool storeFirst(Descriptor* target, const Descriptor* first, Run run) {
    return store(target, first, run.at, run.units) < run.units && atMaxlen(target);
}

enum class Member { Whole, Strip, Trim };

template <typename Descriptor>
Run runOf(const Descriptor* item, Member member) {
    switch (member) {
    case Member::Strip: return strippedRun(item, true);
    case Member::Trim: return strippedRun(item, false);
    case Member::Whole: break;
    }
    return {0, lengthOf(item)};
}

// The target built afresh from the first item and the n further ones. The
// first item is stored rather than appended to an emptied target: the same
// value, and the first item may be the target itself. Nothing is appended
// after a cut: a later character would stand where a dropped one was.
template <typename Descriptor>
Descriptor* joinList(Descriptor* target, int32_t n, Descriptor* first, va_list items, Member member) {
    Run run = runOf(first, member);
    bool full = storeFirst(target, first, run);
    for (int32_t i = 0; i < n; ++i) {
        const Descriptor* item = va_arg(items, Descriptor*);
        if (!full) full = !appendRun(target, item, runOf(item, member));
    }
    return target;
}

// Items stripped of their blanks, the whole separator between two appended
// ones; all-blank, empty and null items are skipped.
template <typename Descriptor>
Descriptor* joinListWithSeparator(Descriptor* target, int32_t n, const Descriptor* separator,
                                  Descriptor* first, va_list items) {
    Run run = strippedRun(first, true);
    bool full = storeFirst(target, first, run);
    bool appended = run.units > 0;
    for (int32_t i = 0; i < n && !full; ++i) {
        const Descriptor* item = va_arg(items, Descriptor*);
        run = strippedRun(item, true);
        if (run.units == 0) continue;
        if (appended && separator) full = !appendRun(target, separator, Run{0, lengthOf(separator)});
        if (!full) full = !appendRun(target, item, run);
        appended = true;
    }
    return target;
}

}  // namespace

extern "C" ZRHXC_STRING* zrhxNStrCatVA(ZRHXC_STRING* target, int32_t n, ZRHXC_STRING* first, ...) {
    va_list items;
    va_start(items, first);
    joinList(target, n, first, items, Member::Whole);
    va_end(items);
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrCatVA(ZRHXC_CHARSTRING* target, int32_t n, ZRHXC_CHARSTRING* first, ...) {
    va_list items;
    va_start(items, first);
    joinList(target, n, first, items, Member::Whole);
    va_end(items);
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrCatStripVA(ZRHXC_STRING* target, int32_t n, ZRHXC_STRING* first, ...) {
    va_list items;
    va_start(items, first);
    joinList(target, n, first, items, Member::Strip);
    va_end(items);
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrCatStripVA(ZRHXC_CHARSTRING* target, int32_t n, ZRHXC_CHARSTRING* first, ...) {
    va_list items;
    va_start(items, first);
    joinList(target, n, first, items, Member::Strip);
    va_end(items);
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrCatTrimVA(ZRHXC_STRING* target, int32_t n, ZRHXC_STRING* first, ...) {
    va_list items;
    va_start(items, first);
    joinList(target, n, first, items, Member::Trim);
    va_end(items);
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrCatTrimVA(ZRHXC_CHARSTRING* target, int32_t n, ZRHXC_CHARSTRING* first, ...) {
    va_list items;
    va_start(items, first);
    joinList(target, n, first, items, Member::Trim);
    va_end(items);
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrCatSepVA(ZRHXC_STRING* target, int32_t n, ZRHXC_STRING* separator,
                                          ZRHXC_STRING* first, ...) {
    va_list items;
    va_start(items, first);
    joinListWithSeparator(target, n, separator, first, items);
    va_end(items);
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrCatSepVA(ZRHXC_CHARSTRING* target, int32_t n, ZRHXC_CHARSTRING* separator,
                                              ZRHXC_CHARSTRING* first, ...) {
    va_list items;
    va_start(items, first);
    joinListWithSeparator(target, n, separator, first, items);
    va_end(items);
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrAppendStrip(ZRHXC_STRING* target, const ZRHXC_STRING* item) {
    appendRun(target, item, strippedRun(item, true));
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrAppendStrip(ZRHXC_CHARSTRING* target, const ZRHXC_CHARSTRING* item) {
    appendRun(target, item, strippedRun(item, true));
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrAppendTrim(ZRHXC_STRING* target, const ZRHXC_STRING* item) {
    appendRun(target, item, strippedRun(item, false));
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrAppendTrim(ZRHXC_CHARSTRING* target, const ZRHXC_CHARSTRING* item) {
    appendRun(target, item, strippedRun(item, false));
    return target;
}
