/*
 * Finds the row of the host's method table that fits an argument list, and has the row's wrapper
 * compiled the first time. Each entry point gives its own return letter to one shared search,
 * which appends ")" and that letter to the list's signature text, then compares name, signature
 * and package classes row by row. The first row that agrees in all three decides: if its slots are
 * passed differently from the list's items, the search ends with -1.
 */
#include "codegen/native_resolve.h"

#include "codegen/wrapper_source.h"
#include "primitives/char_case.h"
#include "primitives/text_nul.h"
#include "zr/zrstring.h"

namespace {

constexpr char16_t kClose = u')';

// Class texts: both empty (or null), or the same units (case counts).
bool sameText(const char16_t* a, const char16_t* b) {
    int64_t lengthA = a ? zrWStrLen(a) : 0;
    int64_t lengthB = b ? zrWStrLen(b) : 0;
    if (lengthA == 0 && lengthB == 0) return true;
    if (lengthA != lengthB) return false;
    for (int64_t i = 0; i < lengthA; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

const char16_t* thirdText(const zrhxClassInfo* info) {
    return info->third ? info->third : info->thirdAlt;
}

bool sameClass(const zrhxClassInfo* a, const zrhxClassInfo* b, const char16_t* defaultText) {
    // A node without class info matches nothing, not even another node without it.
    if (!a || !b) return false;
    if (!sameText(thirdText(a), thirdText(b))) return false;
    if (!sameText(a->second, b->second)) return false;
    // The default stands in on both sides, so a class without a first text equals one that spells
    // the default out.
    return sameText(a->first ? a->first : defaultText, b->first ? b->first : defaultText);
}

// The first pair of the walk that differs decides; either list ending first
// is a match (only the common prefix counts).
bool sameClasses(const zrhxCallSignature* list, const zrhxCallSignature* row, const char16_t* defaultText) {
    const zrhxClassNode* a = list->firstClass;
    const zrhxClassNode* b = row ? row->firstClass : nullptr;
    for (; a && b; a = a->next, b = b->next)
        if (!sameClass(a->classInfo, b->classInfo, defaultText)) return false;
    return true;
}

bool sameSignature(const zrStringObject* a, const zrStringObject* b) {
    return a && b && zrWEqualNoCaseStatic(a->text, a->length, b->text, b->length) == 1;
}

bool matches(const zrhxNativeMethodTable* table, const zrhxNativeMethodRow* row, const zrhxCallArgs* list,
             const char16_t* name, int64_t nameLength) {
    if (!row->name || zrWEqualNoCaseStatic(name, nameLength, row->name->text, row->name->length) != 1)
        return false;
    // The list's text ends with the return letter by now, so the letter picks the return type
    // here; the row's returnType is not compared. The list's signature and text were tested for
    // null by resolve.
    if (!row->signature || !sameSignature(list->signature->text, row->signature->text)) return false;
    return sameClasses(list->signature, row->signature, table->defaultClassText);
}

// The slots must be passed as the list passes its items; a row with more
// parameters than the list has items never matches.
bool samePassing(const zrhxNativeMethodRow* row, const zrhxCallArgs* list) {
    // Tested before the loop so that items is not read past count. A row with 2 parameters still
    // passes for a list of 3 items; the third is not compared.
    if (row->paramCount > list->count) return false;
    for (int32_t i = 0; i < row->paramCount; ++i)
        if (row->params[i].flags != list->items[i].flags) return false;
    return true;
}

void close(zrhxCallArgs* list, char16_t letter) {
    // A text is closed just once: a list closed with ")I" keeps that ending, and a later resolve
    // for a double still searches with ")I".
    if (list->state & ZRHX_CALLARGS_CLOSED) return;
    zrStringObject* text = list->signature ? list->signature->text : nullptr;
    if (text) {
        zrstringAppend(text, &kClose, 1, 25);
        zrstringAppend(text, &letter, 1, 25);
    }
    list->state |= ZRHX_CALLARGS_CLOSED;
}

int32_t resolve(zrhxCallArgs* list, const char16_t* name, char16_t letter) {
    if (!list || !name) return -1;
    // Done before the table is tested, so the list stays closed even when no row is found.
    close(list, letter);
    auto* table = list->gcb ? static_cast<zrhxNativeMethodTable*>(list->gcb->nativeMethods) : nullptr;
    if (!table || !list->signature || !list->signature->text) return -1;
    int64_t nameLength = zrWStrLen(name);
    for (int32_t number = 0; number < table->rowCount; ++number) {
        zrhxNativeMethodRow* row = zrhxNativeMethodRowAt(table, number);
        if (!matches(table, row, list, name, nameLength)) continue;
        if (!samePassing(row, list)) return -1;
        // A built row must not be built again, since each build links the row into the list of
        // wrapper modules. After a failed compile module is null, and the next resolve tries
        // again.
        if (row->module) return number;
        return zrhxBuildMethodWrapper(table, number) < 0 ? -1 : number;
    }
    return -1;
}

}  // namespace

extern "C" int32_t zrhxCallArgsResolveNone(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'V');
}
extern "C" int32_t zrhxCallArgsResolveDouble(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'F');
}
extern "C" int32_t zrhxCallArgsResolveInt(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'I');
}
extern "C" int32_t zrhxCallArgsResolveBigInt(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'J');
}
extern "C" int32_t zrhxCallArgsResolveObj(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'P');
}
extern "C" int32_t zrhxCallArgsResolveHX3String(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'X');
}
extern "C" int32_t zrhxCallArgsResolveString(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'N');
}
extern "C" int32_t zrhxCallArgsResolveBinary(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'B');
}
extern "C" int32_t zrhxCallArgsResolveDate(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'D');
}
// The wrappers of times and timestamps are written alike; the letters T and S keep their methods
// apart in the search.
extern "C" int32_t zrhxCallArgsResolveTime(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'T');
}
extern "C" int32_t zrhxCallArgsResolveTimeStamp(zrhxCallArgs* list, const char16_t* name) {
    return resolve(list, name, u'S');
}
