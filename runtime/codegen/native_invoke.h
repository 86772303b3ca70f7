// The invokers of native methods: after a resolver gave the row of a method,
// they copy the list's argument values into the row's parameter slots and
// call the row's compiled "__mw" wrapper with the method's entry point. Each
// answers 0 after the call and -1 when the call was not made (a row number
// out of range, a row of another return type, no module, no "__mw" in it,
// no entry point for the method); on -1 no slot has been written.
#pragma once

#include <cstdint>

#include "codegen/native_resolve.h"
#include "hx3/runtime.h"  // the same functions as declared for generated C code

extern "C" {

int32_t zrhxCallArgsInvokeNone(zrhxCallArgs* list, int32_t row);
int32_t zrhxCallArgsInvokeDouble(zrhxCallArgs* list, int32_t row, double* result, zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeInt(zrhxCallArgs* list, int32_t row, int32_t* result, zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeBigInt(zrhxCallArgs* list, int32_t row, int64_t* result, zrhxIndicator* indicator);
// The object pointer at `object` goes to the method and is replaced by the
// one it returns.
int32_t zrhxCallArgsInvokeObj(zrhxCallArgs* list, int32_t row, ZRHXC_OBJ_EXEC** object);
// The method writes its result through the target.
int32_t zrhxCallArgsInvokeHX3String(zrhxCallArgs* list, int32_t row, void* target);
int32_t zrhxCallArgsInvokeString(zrhxCallArgs* list, int32_t row, void* target);
int32_t zrhxCallArgsInvokeBinary(zrhxCallArgs* list, int32_t row, void* target);
// The method writes its result through the target and the indicator.
int32_t zrhxCallArgsInvokeDate(zrhxCallArgs* list, int32_t row, void* target, zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeTime(zrhxCallArgs* list, int32_t row, void* target, zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeTimeStamp(zrhxCallArgs* list, int32_t row, void* target, zrhxIndicator* indicator);

}  // extern "C"
