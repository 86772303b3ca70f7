/*
 * Turns each typed argument of a native call into one list item and its signature letters. Dates,
 * times and numbers passed by value are copied into the item; strings, references and arrays leave
 * only addresses there, so what they point to must stay alive until the items have been used.
 * nextItem and commit work as a pair: the first hands out the slot at count without counting it,
 * and the second counts it once the signature has taken the letters. The order of the calls is
 * therefore the order of the arguments.
 */
#include "codegen/call_args_internal.h"

// Each appender fills the next item's value part, then its type and mode, and
// appends its letters to the signature.

using hx3::callargs::commit;
using hx3::callargs::nextItem;

namespace {

uint32_t addReference(zrhxCallArgs* list, uint32_t type, uint32_t mode, const zrhxValueRef* ref,
                      const char16_t* letters) {
    zrhxCallArg* item = nextItem(list);
    // This copies the reference record, not the data behind its pointers. The record itself may be
    // a temporary, as it is when addNumbers calls.
    item->value.ref = *ref;
    // By reference means exactly one element, whatever count the caller's record holds: a count of
    // 7 is stored as 1.
    if (mode == ZRHX_CALLARG_BYREF) item->value.ref.count = 1;
    item->type = type;
    item->flags |= mode;
    return commit(list, letters);
}

// Strings of every type go in by address, even by value, where mode is 0 and the count keeps the
// zero that nextItem left.
uint32_t addHandle(zrhxCallArgs* list, uint32_t type, uint32_t mode, void* address, int32_t count,
                   const char16_t* letters) {
    zrhxCallArg* item = nextItem(list);
    item->value.handle.address = address;
    if (mode != 0) item->value.handle.count = count;
    item->type = type;
    item->flags |= mode;
    return commit(list, letters);
}

// Numbers by reference or as arrays: the item holds the indicator pointer
// first.
uint32_t addNumbers(zrhxCallArgs* list, uint32_t type, uint32_t mode, void* values, zrhxIndicator* indicators,
                    int32_t count, const char16_t* letters) {
    // The record takes the indicators first although the parameters bring the values first. Both
    // fit a void pointer, so the compiler would not notice a swap here.
    const zrhxValueRef ref{indicators, values, mode == ZRHX_CALLARG_BYREF ? 1 : count, 0};
    return addReference(list, type, mode, &ref, letters);
}

}  // namespace

extern "C" {

// The whole record is copied with its indicator, so the caller may reuse its own at once.
uint32_t zrhxCallArgsAddDate(zrhxCallArgs* list, const zrhxDateValue* value) {
    zrhxCallArg* item = nextItem(list);
    item->value.asDate = *value;
    item->type = ZRHX_TypeDate;
    return commit(list, u"D");
}
// The letter is the same as by value. The signature does not show the difference; only the item's
// BYREF flag does.
uint32_t zrhxCallArgsAddDateRef(zrhxCallArgs* list, const zrhxValueRef* ref) {
    return addReference(list, ZRHX_TypeDate, ZRHX_CALLARG_BYREF, ref, u"D");
}
// Both letters belong to one argument: the signature grows by two units while the item count grows
// by one.
uint32_t zrhxCallArgsAddDateArray(zrhxCallArgs* list, const zrhxValueRef* ref) {
    return addReference(list, ZRHX_TypeDate, ZRHX_CALLARG_ARRAY, ref, u"[D");
}
uint32_t zrhxCallArgsAddTime(zrhxCallArgs* list, const zrhxTimeValue* value) {
    zrhxCallArg* item = nextItem(list);
    item->value.asTime = *value;
    item->type = ZRHX_TypeTime;
    return commit(list, u"T");
}
uint32_t zrhxCallArgsAddTimeRef(zrhxCallArgs* list, const zrhxValueRef* ref) {
    return addReference(list, ZRHX_TypeTime, ZRHX_CALLARG_BYREF, ref, u"T");
}
uint32_t zrhxCallArgsAddTimeArray(zrhxCallArgs* list, const zrhxValueRef* ref) {
    return addReference(list, ZRHX_TypeTime, ZRHX_CALLARG_ARRAY, ref, u"[T");
}
// Time and timestamp share the asTime layout, so only the item's type and the letter tell a reader
// which of them the value is.
uint32_t zrhxCallArgsAddTimeStamp(zrhxCallArgs* list, const zrhxTimeValue* value) {
    zrhxCallArg* item = nextItem(list);
    item->value.asTime = *value;
    item->type = ZRHX_TypeTimeStamp;
    return commit(list, u"S");
}
uint32_t zrhxCallArgsAddTimeStampRef(zrhxCallArgs* list, const zrhxValueRef* ref) {
    return addReference(list, ZRHX_TypeTimeStamp, ZRHX_CALLARG_BYREF, ref, u"S");
}
uint32_t zrhxCallArgsAddTimeStampArray(zrhxCallArgs* list, const zrhxValueRef* ref) {
    return addReference(list, ZRHX_TypeTimeStamp, ZRHX_CALLARG_ARRAY, ref, u"[S");
}
uint32_t zrhxCallArgsAddHX3String(zrhxCallArgs* list, _HX3String* value) {
    return addHandle(list, ZRHX_TypeHX3String, 0, value, 0, u"X");
}
uint32_t zrhxCallArgsAddHX3StringRef(zrhxCallArgs* list, _HX3String* value) {
    return addHandle(list, ZRHX_TypeHX3String, ZRHX_CALLARG_BYREF, value, 1, u"X");
}
uint32_t zrhxCallArgsAddHX3StringArray(zrhxCallArgs* list, _HX3String* values, int32_t count) {
    return addHandle(list, ZRHX_TypeHX3String, ZRHX_CALLARG_ARRAY, values, count, u"[X");
}
// Binary and character strings use the same descriptor struct. The type code and the letter, B
// here and C there, are the only things that keep them apart.
uint32_t zrhxCallArgsAddBinary(zrhxCallArgs* list, ZRHXC_CHARSTRING* value) {
    return addHandle(list, ZRHX_TypeBinary, 0, value, 0, u"B");
}
uint32_t zrhxCallArgsAddBinaryRef(zrhxCallArgs* list, ZRHXC_CHARSTRING* value) {
    return addHandle(list, ZRHX_TypeBinary, ZRHX_CALLARG_BYREF, value, 1, u"B");
}
uint32_t zrhxCallArgsAddBinaryArray(zrhxCallArgs* list, ZRHXC_CHARSTRING* values, int32_t count) {
    return addHandle(list, ZRHX_TypeBinary, ZRHX_CALLARG_ARRAY, values, count, u"[B");
}
uint32_t zrhxCallArgsAddString(zrhxCallArgs* list, ZRHXC_STRING* value) {
    return addHandle(list, ZRHX_TypeString, 0, value, 0, u"N");
}
uint32_t zrhxCallArgsAddStringRef(zrhxCallArgs* list, ZRHXC_STRING* value) {
    return addHandle(list, ZRHX_TypeString, ZRHX_CALLARG_BYREF, value, 1, u"N");
}
uint32_t zrhxCallArgsAddStringArray(zrhxCallArgs* list, ZRHXC_STRING* values, int32_t count) {
    return addHandle(list, ZRHX_TypeString, ZRHX_CALLARG_ARRAY, values, count, u"[N");
}
uint32_t zrhxCallArgsAddCharString(zrhxCallArgs* list, ZRHXC_CHARSTRING* value) {
    return addHandle(list, ZRHX_TypeCharString, 0, value, 0, u"C");
}
uint32_t zrhxCallArgsAddCharStringRef(zrhxCallArgs* list, ZRHXC_CHARSTRING* value) {
    return addHandle(list, ZRHX_TypeCharString, ZRHX_CALLARG_BYREF, value, 1, u"C");
}
// The count is in elements, and the address is that of the first descriptor. The descriptors are
// not copied, so the caller's array has to stay in place.
uint32_t zrhxCallArgsAddCharStringArray(zrhxCallArgs* list, ZRHXC_CHARSTRING* values, int32_t count) {
    return addHandle(list, ZRHX_TypeCharString, ZRHX_CALLARG_ARRAY, values, count, u"[C");
}
// The indicator is stored beside the number, not tested: the value is written even when the
// indicator marks it as something other than a plain number.
uint32_t zrhxCallArgsAddDouble(zrhxCallArgs* list, double value, zrhxIndicator indicator) {
    zrhxCallArg* item = nextItem(list);
    item->value.asDouble.indicator = indicator;
    item->value.asDouble.value = value;
    item->type = ZRHX_TypeDouble;
    return commit(list, u"F");
}
uint32_t zrhxCallArgsAddDoubleRef(zrhxCallArgs* list, double* value, zrhxIndicator* indicator) {
    return addNumbers(list, ZRHX_TypeDouble, ZRHX_CALLARG_BYREF, value, indicator, 1, u"F");
}
uint32_t zrhxCallArgsAddDoubleArray(zrhxCallArgs* list, double* values, zrhxIndicator* indicators, int32_t count) {
    return addNumbers(list, ZRHX_TypeDouble, ZRHX_CALLARG_ARRAY, values, indicators, count, u"[F");
}
// The integer lies at offset 4 of the value part, which is offset 12 of the item; a double or big
// integer lies at 8, which is offset 16. A reader must therefore pick the union member by the
// item's type.
uint32_t zrhxCallArgsAddInt(zrhxCallArgs* list, int32_t value, zrhxIndicator indicator) {
    zrhxCallArg* item = nextItem(list);
    item->value.asInt.indicator = indicator;
    item->value.asInt.value = value;
    item->type = ZRHX_TypeInt;
    return commit(list, u"I");
}
uint32_t zrhxCallArgsAddIntRef(zrhxCallArgs* list, int32_t* value, zrhxIndicator* indicator) {
    return addNumbers(list, ZRHX_TypeInt, ZRHX_CALLARG_BYREF, value, indicator, 1, u"I");
}
uint32_t zrhxCallArgsAddIntArray(zrhxCallArgs* list, int32_t* values, zrhxIndicator* indicators, int32_t count) {
    return addNumbers(list, ZRHX_TypeInt, ZRHX_CALLARG_ARRAY, values, indicators, count, u"[I");
}
// Big integers have a letter of their own, so a call with an int and one with a bigint ask for
// different signatures.
uint32_t zrhxCallArgsAddBigInt(zrhxCallArgs* list, int64_t value, zrhxIndicator indicator) {
    zrhxCallArg* item = nextItem(list);
    item->value.asBigInt.indicator = indicator;
    item->value.asBigInt.value = value;
    item->type = ZRHX_TypeBigInt;
    return commit(list, u"J");
}
uint32_t zrhxCallArgsAddBigIntRef(zrhxCallArgs* list, int64_t* value, zrhxIndicator* indicator) {
    return addNumbers(list, ZRHX_TypeBigInt, ZRHX_CALLARG_BYREF, value, indicator, 1, u"J");
}
// As an example, a new list that gets an int by value and then this array has the signature "(I[J"
// and two items.
uint32_t zrhxCallArgsAddBigIntArray(zrhxCallArgs* list, int64_t* values, zrhxIndicator* indicators, int32_t count) {
    return addNumbers(list, ZRHX_TypeBigInt, ZRHX_CALLARG_ARRAY, values, indicators, count, u"[J");
}
}  // extern "C"
