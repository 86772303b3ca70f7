/*
 * Calls a native method through a wrapper function found in the method's module. Each entry point
 * first resolves the row, wrapper and method entry, then copies the caller's arguments into the
 * row's parameter slots, and last calls the wrapper with the signature that fits the return type.
 * The wrapper call itself passes no argument list, so the slots must be filled before it. When
 * resolving fails, the result is -1, and neither the slots nor the caller's result have been
 * touched.
 */
#include "codegen/native_invoke.h"

#include <cstring>

#include "zr/cc.h"

namespace {

// What one call needs: the wrapper, the method's entry point and the row.
struct Call {
    void* wrapper;
    void* entry;
    zrhxNativeMethodRow* row;
};

// Makes all the checks before anything is written, and fills the call only on success. The row's
// declared return type must equal the one asked for, since that choice also fixes the function
// type the wrapper is called through.
bool prepare(const zrhxCallArgs* list, int32_t number, int32_t returnType, Call* call) {
    if (!list || !list->gcb) return false;
    auto* table = static_cast<zrhxNativeMethodTable*>(list->gcb->nativeMethods);
    if (!table || number < 0 || number >= table->rowCount) return false;
    zrhxNativeMethodRow* row = zrhxNativeMethodRowAt(table, number);
    if (row->returnType != returnType || !row->module) return false;
    void* wrapper = zrccLookup(row->module, "__mw");
    if (!wrapper) return false;
    // Without a resolver the entry stays null and the call is refused, just as for a method the
    // resolver does not find.
    void* entry = table->resolver ? zrccMethodEntry(table->resolver, row->method) : nullptr;
    if (!entry) return false;
    *call = {wrapper, entry, row};
    return true;
}

// The same offset is used on both sides, so a slot and an item must share one layout, and bytes
// outside the copied range keep what the slot held.
void copyBytes(zrhxCallArg* slot, const zrhxCallArg* item, size_t offset, size_t bytes) {
    std::memcpy(reinterpret_cast<unsigned char*>(slot) + offset,
                reinterpret_cast<const unsigned char*>(item) + offset, bytes);
}

// The value part of the item into the slot, as the slot's type and passing
// say; the slot's type and flags stay.
void fill(zrhxCallArg* slot, const zrhxCallArg* item) {
    // Taken from the slot, not from the item: the row decides how an argument is read, and the
    // item's own type and flags are not compared with it. The caller must therefore lay out each
    // item as the row declares it.
    bool indirect = (slot->flags & (ZRHX_CALLARG_ARRAY | ZRHX_CALLARG_BYREF)) != 0;
    switch (slot->type) {
        case ZRHX_TypeInt:
        case ZRHX_TypeBigInt:
        case ZRHX_TypeDouble:
            if (indirect) {
                copyBytes(slot, item, 8, 8);
                copyBytes(slot, item, 16, 8);
                copyBytes(slot, item, 24, 4);
            } else {
                // A direct number is one byte at offset 8 and its value further on: four bytes at
                // 12 for an Int, eight at 16 for a BigInt or Double.
                copyBytes(slot, item, 8, 1);
                if (slot->type == ZRHX_TypeInt)
                    copyBytes(slot, item, 12, 4);
                else
                    copyBytes(slot, item, 16, 8);
            }
            break;
        case ZRHX_TypeHX3String:
        case ZRHX_TypeCharString:
        case ZRHX_TypeString:
        case ZRHX_TypeBinary:
            copyBytes(slot, item, 8, 8);
            if (indirect) copyBytes(slot, item, 16, 4);
            break;
        // The flags make no difference here; eight bytes are copied either way.
        case ZRHX_TypeObj: copyBytes(slot, item, 8, 8); break;
        case ZRHX_TypeDate: copyBytes(slot, item, 8, indirect ? 24 : 8); break;
        case ZRHX_TypeTime:
        case ZRHX_TypeTimeStamp: copyBytes(slot, item, 8, indirect ? 24 : 20); break;
        // A slot of another type is left exactly as it was, without an error.
        default: break;
    }
}

void fillSlots(const zrhxCallArgs* list, zrhxNativeMethodRow* row) {
    // Only the pairs both sides have are copied. With three parameters and two items, slots 0 and
    // 1 are filled and slot 2 keeps its earlier content; surplus items are ignored.
    int32_t count = row->paramCount < list->count ? row->paramCount : list->count;
    for (int32_t i = 0; i < count; ++i) fill(&row->params[i], &list->items[i]);
}

template <typename F>
F as(void* function) {
    // The bits of the object pointer are copied into a function pointer, which avoids a direct
    // cast between the two kinds. The size check guards the copy, but nothing here checks the
    // signature, so F must match the wrapper's real one.
    F typed;
    static_assert(sizeof typed == sizeof function);
    std::memcpy(&typed, &function, sizeof typed);
    return typed;
}

using NoneWrapper = void (*)(void*, void*);
using TargetWrapper = void (*)(void*, void*, void*);
using TargetIndicatorWrapper = void (*)(void*, void*, void*, zrhxIndicator*);
using ObjWrapper = ZRHXC_OBJ_EXEC* (*)(void*, void*, void*);
// For results returned by value; R has to be the C++ type that belongs to the row's return type.
template <typename R>
using IndicatorWrapper = R (*)(void*, void*, zrhxIndicator*);

// The type code and R must be passed as a matching pair, such as ZRHX_TypeInt with int32_t,
// because prepare compares only the code.
template <typename R>
int32_t invokeNumber(zrhxCallArgs* list, int32_t number, int32_t type, R* result, zrhxIndicator* indicator) {
    Call call{};
    if (!prepare(list, number, type, &call)) return -1;
    fillSlots(list, call.row);
    // The returned value is stored whatever the wrapper does with the indicator, so result must
    // not be null.
    R value = as<IndicatorWrapper<R>>(call.wrapper)(list->gcb, call.entry, indicator);
    *result = value;
    return 0;
}

// For results the wrapper delivers through the target pointer, which is handed on without being
// read or checked here.
int32_t invokeTarget(zrhxCallArgs* list, int32_t number, int32_t type, void* target) {
    Call call{};
    if (!prepare(list, number, type, &call)) return -1;
    fillSlots(list, call.row);
    as<TargetWrapper>(call.wrapper)(list->gcb, call.entry, target);
    return 0;
}

int32_t invokeTargetIndicator(zrhxCallArgs* list, int32_t number, int32_t type, void* target,
                              zrhxIndicator* indicator) {
    Call call{};
    if (!prepare(list, number, type, &call)) return -1;
    fillSlots(list, call.row);
    as<TargetIndicatorWrapper>(call.wrapper)(list->gcb, call.entry, target, indicator);
    return 0;
}

}  // namespace

extern "C" int32_t zrhxCallArgsInvokeNone(zrhxCallArgs* list, int32_t row) {
    Call call{};
    // A row that declares a return type other than none is refused, so this cannot be used to
    // discard a result.
    if (!prepare(list, row, ZRHX_TypeNone, &call)) return -1;
    fillSlots(list, call.row);
    as<NoneWrapper>(call.wrapper)(list->gcb, call.entry);
    return 0;
}
extern "C" int32_t zrhxCallArgsInvokeDouble(zrhxCallArgs* list, int32_t row, double* result,
                                            zrhxIndicator* indicator) {
    return invokeNumber(list, row, ZRHX_TypeDouble, result, indicator);
}
extern "C" int32_t zrhxCallArgsInvokeInt(zrhxCallArgs* list, int32_t row, int32_t* result,
                                         zrhxIndicator* indicator) {
    return invokeNumber(list, row, ZRHX_TypeInt, result, indicator);
}
extern "C" int32_t zrhxCallArgsInvokeBigInt(zrhxCallArgs* list, int32_t row, int64_t* result,
                                            zrhxIndicator* indicator) {
    return invokeNumber(list, row, ZRHX_TypeBigInt, result, indicator);
}
extern "C" int32_t zrhxCallArgsInvokeObj(zrhxCallArgs* list, int32_t row, ZRHXC_OBJ_EXEC** object) {
    Call call{};
    if (!prepare(list, row, ZRHX_TypeObj, &call)) return -1;
    // The current *object is passed in and then replaced by the returned pointer, so the caller
    // must initialise it before the call. On -1 it keeps its old value.
    fillSlots(list, call.row);
    *object = as<ObjWrapper>(call.wrapper)(list->gcb, call.entry, *object);
    return 0;
}
extern "C" int32_t zrhxCallArgsInvokeHX3String(zrhxCallArgs* list, int32_t row, void* target) {
    return invokeTarget(list, row, ZRHX_TypeHX3String, target);
}
extern "C" int32_t zrhxCallArgsInvokeString(zrhxCallArgs* list, int32_t row, void* target) {
    return invokeTarget(list, row, ZRHX_TypeString, target);
}
extern "C" int32_t zrhxCallArgsInvokeBinary(zrhxCallArgs* list, int32_t row, void* target) {
    return invokeTarget(list, row, ZRHX_TypeBinary, target);
}
// A return value of 0 says only that the wrapper was called; what it reports through the indicator
// is left for the caller to examine.
extern "C" int32_t zrhxCallArgsInvokeDate(zrhxCallArgs* list, int32_t row, void* target, zrhxIndicator* indicator) {
    return invokeTargetIndicator(list, row, ZRHX_TypeDate, target, indicator);
}
extern "C" int32_t zrhxCallArgsInvokeTime(zrhxCallArgs* list, int32_t row, void* target, zrhxIndicator* indicator) {
    return invokeTargetIndicator(list, row, ZRHX_TypeTime, target, indicator);
}
extern "C" int32_t zrhxCallArgsInvokeTimeStamp(zrhxCallArgs* list, int32_t row, void* target,
                                               zrhxIndicator* indicator) {
    return invokeTargetIndicator(list, row, ZRHX_TypeTimeStamp, target, indicator);
}
