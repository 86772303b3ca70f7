// Doubles and 64-bit integers as descriptor text, formatted by the locale of
// the global block. Each conversion has an AVX build and a generic build,
// which differ only in how the formatted units are copied.
#include "hx3/values.h"
#include "primitives/wide.h"
#include "primitives/wide_trim.h"
#include "strings/values_text.h"
#include "zr/nls.h"

namespace {

using namespace hx3::values;

// Integers may fill the whole buffer of a Text, 40 units, while doubles use the first 32 of them.
// Neither width may exceed kTextUnits, because both fillBlanks and the locale write that many
// units into the buffer.
constexpr int32_t kIntegerField = kTextUnits;
constexpr uint32_t kDoubleOptions = 0x800;
constexpr uint32_t kIntegerOptions = 0x40000;

// A null global block is turned into a null locale, so the two text builders need only one test
// for both cases.
zrnlsLocale* localeOf(const zrhxGlobalBlock* zrhx) {
    return zrhx ? zrhx->locale : nullptr;
}

// The caller must keep units within kTextUnits, as nothing is checked here.
void fillBlanks(Text& text, int32_t units) {
    for (int32_t i = 0; i < units; ++i) text.buffer[i] = u' ';
}

// Keeps a length reported by the locale inside the field before the buffer is scanned: with a
// capacity of 32, -1 becomes 0 and 40 becomes 32.
int32_t clampLength(int32_t length, int32_t capacity) {
    return length < 0 ? 0 : (length > capacity ? capacity : length);
}

// A locale that cannot format (or is absent) leaves the value missing.
Text doubleText(zrhxGlobalBlock* zrhx, double value, zrhxIndicator indicator) {
    // The null indicator has to be tested before the general negative test, which would otherwise
    // hand it to nameText. Zero and positive indicators go on to be formatted.
    if (indicator == ZRHX_IND_NULL) return missingText();
    if (indicator < 0) return nameText(indicator);
    zrnlsLocale* locale = localeOf(zrhx);
    if (!locale || !locale->vt->doubleFormat) return missingText();
    Text text;
    // A new Text has an indeterminate buffer, so it is blanked first; units the locale leaves
    // unwritten then read as blanks.
    fillBlanks(text, kDoubleField);
    int32_t length = 0;
    if (locale->vt->doubleFormat(locale, value, kDoubleField, ZRNLS_FORMAT_RIGHT, kDoubleOptions, text.buffer,
                                 kDoubleField, &length) != 0)
        return missingText();
    // The number stands right-justified in its field: its leading blanks go.
    int64_t start = zrWSkip(text.buffer, clampLength(length, kDoubleField), u' ');
    // A text of three units such as "3.5" ends at unit 32, so start is 29 and length 3. A negative
    // result of the search keeps the field from unit 0. The length runs to the end of the field;
    // the length reported by the locale only limits the search.
    text.start = start < 0 ? 0 : static_cast<int32_t>(start);
    text.length = kDoubleField - text.start;
    return text;
}

// Follows the same order of tests as doubleText, but asks for a left-justified field, so the
// blanks to drop stand behind the number and not in front of it.
Text integerText(zrhxGlobalBlock* zrhx, int64_t value, zrhxIndicator indicator) {
    if (indicator == ZRHX_IND_NULL) return missingText();
    if (indicator < 0) return nameText(indicator);
    zrnlsLocale* locale = localeOf(zrhx);
    if (!locale || !locale->vt->intmaxFormat) return missingText();
    Text text;
    fillBlanks(text, kIntegerField);
    int32_t length = 0;
    if (locale->vt->intmaxFormat(locale, value, kIntegerField, ZRNLS_FORMAT_LEFT, kIntegerOptions, text.buffer,
                                 kIntegerField, &length) != 0)
        return missingText();
    text.start = 0;
    // The text starts at unit 0 and only its end moves: "-42" in the field of 40 gives length 3.
    text.length = static_cast<int32_t>(zrWTrimLenBlanks(text.buffer, clampLength(length, kIntegerField)));
    return text;
}

}  // namespace

extern "C" {

// Can be called directly on a processor without AVX, since copyUnitsAvx tests the processor itself
// and falls back to the generic copy.
ZRHXC_STRING* zrhxNStrAssignDoubleAvx(zrhxGlobalBlock* zrhx, double value, zrhxIndicator indicator,
                                      ZRHXC_STRING* target) {
    return storeNational(zrhx, doubleText(zrhx, value, indicator), target, copyUnitsAvx);
}

ZRHXC_STRING* zrhxNStrAssignDoubleGeneric(zrhxGlobalBlock* zrhx, double value, zrhxIndicator indicator,
                                          ZRHXC_STRING* target) {
    return storeNational(zrhx, doubleText(zrhx, value, indicator), target, copyUnitsGeneric);
}

// Picks the build at each call; both give the same target for the same arguments.
ZRHXC_STRING* zrhxNStrAssignDouble(zrhxGlobalBlock* zrhx, double value, zrhxIndicator indicator,
                                   ZRHXC_STRING* target) {
    return processorHasAvx() ? zrhxNStrAssignDoubleAvx(zrhx, value, indicator, target)
                             : zrhxNStrAssignDoubleGeneric(zrhx, value, indicator, target);
}

ZRHXC_STRING* zrhxNStrAssignInt64Avx(zrhxGlobalBlock* zrhx, int64_t value, zrhxIndicator indicator,
                                     ZRHXC_STRING* target) {
    return storeNational(zrhx, integerText(zrhx, value, indicator), target, copyUnitsAvx);
}

ZRHXC_STRING* zrhxNStrAssignInt64Generic(zrhxGlobalBlock* zrhx, int64_t value, zrhxIndicator indicator,
                                         ZRHXC_STRING* target) {
    return storeNational(zrhx, integerText(zrhx, value, indicator), target, copyUnitsGeneric);
}

ZRHXC_STRING* zrhxNStrAssignInt64(zrhxGlobalBlock* zrhx, int64_t value, zrhxIndicator indicator,
                                  ZRHXC_STRING* target) {
    return processorHasAvx() ? zrhxNStrAssignInt64Avx(zrhx, value, indicator, target)
                             : zrhxNStrAssignInt64Generic(zrhx, value, indicator, target);
}

// The character forms also need the program context, from which storeCharacter takes the work
// descriptor. The Text is a temporary that lives until the call returns, so pointers into its
// buffer hold for the whole store.
ZRHXC_CHARSTRING* zrhxCStrAssignDoubleAvx(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, double value,
                                          zrhxIndicator indicator, ZRHXC_CHARSTRING* target) {
    return storeCharacter(gcb, zrhx, doubleText(zrhx, value, indicator), target, copyUnitsAvx);
}

ZRHXC_CHARSTRING* zrhxCStrAssignDoubleGeneric(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, double value,
                                              zrhxIndicator indicator, ZRHXC_CHARSTRING* target) {
    return storeCharacter(gcb, zrhx, doubleText(zrhx, value, indicator), target, copyUnitsGeneric);
}

ZRHXC_CHARSTRING* zrhxCStrAssignInt64Avx(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, int64_t value,
                                         zrhxIndicator indicator, ZRHXC_CHARSTRING* target) {
    return storeCharacter(gcb, zrhx, integerText(zrhx, value, indicator), target, copyUnitsAvx);
}

ZRHXC_CHARSTRING* zrhxCStrAssignInt64Generic(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, int64_t value,
                                             zrhxIndicator indicator, ZRHXC_CHARSTRING* target) {
    return storeCharacter(gcb, zrhx, integerText(zrhx, value, indicator), target, copyUnitsGeneric);
}

}  // extern "C"
