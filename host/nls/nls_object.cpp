/*
 * Supplies the function table behind zrNls. Each service finds the enclosing NlsObject from the
 * pointer it is given, reaches the shared state through it and asks the fault plan before it looks
 * at any argument. Encodings are looked up by number, and the objects made from them are counted
 * in the same state.
 */
#include "nls/nls_object.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "nls/char_class.h"
#include "nls/conversion.h"
#include "nls/encodings.h"
#include "nls/locale_format.h"
#include "nls/string_manager.h"
#include "nls/transcoder.h"

namespace zrhost {
namespace {

// The cast holds only for a zrNls that is the first member of an NlsObject.
NlsState& stateOf(zrNls* nls) {
    return *reinterpret_cast<NlsObject*>(nls)->state;
}

// The object belongs to the host, which releases it; callers' releases do nothing.
uint32_t releaseNothing(void*) {
    return 0;
}

uint32_t smCreate(zrNls* nls, int32_t cei, uint32_t, zrnlsSM** sm) {
    NlsState& state = stateOf(nls);
    if (auto injected = state.faults.enter("zrnlsSMCreate")) return *injected;
    if (!sm) return ZRNLS_S_BAD_ARGUMENT;
    // An unknown encoding also writes null to the result, so the caller is not left with an old
    // pointer; an injected fault leaves it untouched.
    const Encoding* encoding = findEncoding(cei);
    *sm = encoding ? makeStringManager(*encoding, state) : nullptr;
    return encoding ? 0 : ZRNLS_S_NO_ENCODING;
}

uint32_t getEncodingProperties(zrNls* nls, int32_t cei, const zrnlsEncodingProps** props) {
    if (auto injected = stateOf(nls).faults.enter("zrnlsGetEncodingProperties")) return *injected;
    if (!props) return ZRNLS_S_BAD_ARGUMENT;
    *props = encodingProperties(cei);
    return *props ? 0 : ZRNLS_S_NO_ENCODING;
}

zrnlsLocale* getLocale(zrNls* nls) {
    if (stateOf(nls).faults.enter("zrnlsGetLocale")) return nullptr;
    return &reinterpret_cast<NlsObject*>(nls)->locale;
}

uint32_t needTP(zrNls* nls, int32_t sourceCei, int32_t targetCei, uint32_t) {
    if (auto injected = stateOf(nls).faults.enter("zrnlsNeedTP")) return *injected;
    // Equal numbers are not enough: an encoding that is not found answers 1 even against itself.
    return sourceCei == targetCei && findEncoding(sourceCei) ? 0 : 1;
}

uint32_t byteEstimate(zrNls* nls, int32_t sourceCei, const void* text, int64_t bytes,
                      int32_t targetCei, int64_t* needed) {
    if (auto injected = stateOf(nls).faults.enter("zrnlsByteEstimate")) return *injected;
    if (!needed) return ZRNLS_S_BAD_ARGUMENT;
    const Encoding* source = findEncoding(sourceCei);
    const Encoding* target = findEncoding(targetCei);
    if (!source || !target) return ZRNLS_S_NO_ENCODING;
    // Tested before the text pointer, so a null text of no bytes is a valid question with the
    // answer 0.
    if (bytes <= 0) {
        *needed = 0;
        return 0;
    }
    if (!text) return ZRNLS_S_BAD_ARGUMENT;
    // Same encoding: the size is known without reading the text, so malformed bytes go unnoticed
    // here.
    if (source == target) {
        *needed = bytes;
        return 0;
    }
    size_t length = 0;
    if (!convertedLength(*source, *target, static_cast<const uint8_t*>(text), static_cast<size_t>(bytes), length))
        return ZRNLS_S_FAILED;
    *needed = static_cast<int64_t>(length);
    return 0;
}

zrnlsTP* tpCreate(zrNls* nls, int32_t sourceCei, int32_t targetCei, const void*, void*) {
    NlsState& state = stateOf(nls);
    // This service answers a pointer, so an injected status and an unknown encoding both come out
    // as null.
    if (state.faults.enter("zrnlsTPCreate")) return nullptr;
    const Encoding* source = findEncoding(sourceCei);
    const Encoding* target = findEncoding(targetCei);
    return source && target ? makeTranscoder(*source, *target, state) : nullptr;
}

// A unit maps only to a single unit: surrogates and units whose mapping
// lies outside the BMP stay as they are.
char16_t mapUnit(char16_t unit, UChar32 (*map)(UChar32)) {
    if (U16_IS_SURROGATE(unit)) return unit;
    // ICU's simple mappings give one code point for one: U+00DF has no such upper case and stays,
    // rather than becoming "SS".
    UChar32 mapped = map(unit);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

char16_t charUpper(zrNls* nls, char16_t unit, uint32_t) {
    // Only the low 16 bits of an injected status survive: 0x803FE80A arrives as 0xE80A.
    if (auto injected = stateOf(nls).faults.enter("zrnlsCharUpper")) return static_cast<char16_t>(*injected);
    return mapUnit(unit, u_toupper);
}

char16_t charLower(zrNls* nls, char16_t unit, uint32_t) {
    if (auto injected = stateOf(nls).faults.enter("zrnlsCharLower")) return static_cast<char16_t>(*injected);
    return mapUnit(unit, u_tolower);
}

// Needs the Unicode-database extension: 0 while none is loaded.
uint32_t charIsClass(zrNls* nls, char16_t unit, uint32_t classMask) {
    if (auto injected = stateOf(nls).faults.enter("zrnlsCharIsClass")) return *injected;
    if (!nls->udb) return 0;
    return (classBitOf(unit) & classMask) ? 1 : 0;
}

// Entries are matched by position. charUpper and charLower have the same signature, so swapping
// them would still compile.
constexpr zrNlsVt kNlsVt = {
    {releaseNothing}, smCreate, getEncodingProperties, getLocale, needTP, byteEstimate,
    tpCreate, charUpper, charLower, charIsClass,
};

}  // namespace

// Keeps a plain pointer to the state, which must outlive the object. The null udb makes
// charIsClass answer 0 until one is set.
void initNlsObject(NlsObject& object, NlsState& state, const zrKernelTable* kernel) {
    object.base.vt = &kNlsVt;
    object.base.kernel = kernel;
    object.base.udb = nullptr;
    object.locale.vt = localeVt();
    object.state = &state;
}

}  // namespace zrhost
