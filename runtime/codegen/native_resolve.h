// The host's table of callable native methods and the resolvers that find
// the row of a method for a closed argument list. The first resolve of a row
// has the row's "__mw" wrapper written and compiled (wrapper_source.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "codegen/call_args.h"
#include "hx3/program.h"
#include "hx3/runtime.h"  // the same functions as declared for generated C code

extern "C" {

struct zrStringObject;

// One callable method: 56 bytes.
struct zrhxNativeMethodRow {
    zrStringObject* name;              // 0: the method's name
    void* method;                      // 8: the host's handle, for zrccMethodEntry
    zrhxCallSignature* signature;      // 16: full signature text and package classes
    int32_t returnType;                // 24: ZRHX_Type of the result
    int32_t paramCount;                // 28
    void* module;                      // 32: the compiled wrapper; null until built
    zrhxCallArg* params;               // 40: paramCount parameter slots, read by address by the wrapper
    zrhxNativeMethodRow* nextModule;   // 48: the row built before this one
};
static_assert(offsetof(zrhxNativeMethodRow, method) == 8);
static_assert(offsetof(zrhxNativeMethodRow, signature) == 16);
static_assert(offsetof(zrhxNativeMethodRow, returnType) == 24);
static_assert(offsetof(zrhxNativeMethodRow, paramCount) == 28);
static_assert(offsetof(zrhxNativeMethodRow, module) == 32);
static_assert(offsetof(zrhxNativeMethodRow, params) == 40);
static_assert(offsetof(zrhxNativeMethodRow, nextModule) == 48);
static_assert(sizeof(zrhxNativeMethodRow) == 56);

// The table's head; rowCount rows follow it directly (zrhxNativeMethodRowAt).
struct zrhxNativeMethodTable {
    void* reserved0;                   // 0
    void* resolver;                    // 8: zrccMethodResolver
    int32_t rowCount;                  // 16
    uint32_t reserved1;                // 20
    const char16_t* defaultClassText;  // 24: stands for a missing first class text
    void* reserved2;                   // 32
    zrhxGlobalBlock* zrhx;             // 40: ccService and wrapperModules
};
static_assert(offsetof(zrhxNativeMethodTable, resolver) == 8);
static_assert(offsetof(zrhxNativeMethodTable, rowCount) == 16);
static_assert(offsetof(zrhxNativeMethodTable, defaultClassText) == 24);
static_assert(offsetof(zrhxNativeMethodTable, zrhx) == 40);
static_assert(sizeof(zrhxNativeMethodTable) == 48);

// The resolvers: the row number of the method for the list (closed first
// with ")" and the return letter), its wrapper built; -1 when no row
// matches, a parameter's passing differs or the wrapper cannot be built.
int32_t zrhxCallArgsResolveNone(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveDouble(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveInt(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveBigInt(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveObj(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveHX3String(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveString(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveBinary(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveDate(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveTime(zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveTimeStamp(zrhxCallArgs* list, const char16_t* name);

}  // extern "C"

inline zrhxNativeMethodRow* zrhxNativeMethodRowAt(zrhxNativeMethodTable* table, int32_t row) {
    return reinterpret_cast<zrhxNativeMethodRow*>(reinterpret_cast<unsigned char*>(table) +
                                                  sizeof(zrhxNativeMethodTable)) +
           row;
}
