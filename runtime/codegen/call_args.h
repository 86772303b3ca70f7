// The argument list of a native method call from generated code: its items,
// the signature text that grows by one letter per argument ("[" before the
// letter of an array argument), and the package classes of its object
// arguments. A resolver closes the signature and finds the method's row; the
// invoker copies the items' values into the row's parameter slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx3/descriptor.h"
#include "hx3/program.h"
#include "hx3/string.h"
#include "hx3/values.h"
#include "hx3/vocabulary.h"
#include "hx3/runtime.h"  // the same functions as declared for generated C code

extern "C" {

struct zrStringObject;

// The type code of a package object in an argument list (ZRHX_TypeObj in a
// method table row).
inline constexpr uint32_t ZRHX_CALLARG_PACKAGE = 501;

// Item flags; 0 means by value.
inline constexpr uint32_t ZRHX_CALLARG_ARRAY = 0x1;
inline constexpr uint32_t ZRHX_CALLARG_BYREF = 0x2;

// The list's state: a resolver has closed the signature.
inline constexpr uint32_t ZRHX_CALLARGS_CLOSED = 0x1;

// A package object as generated code holds it: its first field points to the
// object's instance record.
struct ZRHXC_OBJ_EXEC {
    void* instance;
};

// The host's class identity of a package object: three identifying UTF-16
// NUL-terminated texts, each may be null; the third is at thirdAlt when
// third is null.
struct zrhxClassInfo {
    void* reserved0;              // 0
    const char16_t* first;        // 8
    const char16_t* second;       // 16
    const char16_t* third;        // 24
    const char16_t* thirdAlt;     // 32
};
static_assert(offsetof(zrhxClassInfo, first) == 8);
static_assert(offsetof(zrhxClassInfo, third) == 24);
static_assert(offsetof(zrhxClassInfo, thirdAlt) == 32);

// How the class identity is reached from a package object: the instance
// record's field at this offset points to a record whose field at the second
// offset is the zrhxClassInfo pointer.
inline constexpr size_t ZRHX_OBJ_CLASS_HOLDER_OFFSET = 120;
inline constexpr size_t ZRHX_OBJ_CLASS_INFO_OFFSET = 32;

struct zrhxClassNode {
    zrhxClassInfo* classInfo;     // 0: null when it could not be reached
    zrhxClassNode* next;          // 8
};
static_assert(sizeof(zrhxClassNode) == 16);

// The signature holder; the rows of the native method table hold the same.
struct zrhxCallSignature {
    zrStringObject* text;         // 0: UTF-16 signature text
    zrhxClassNode* firstClass;    // 8
    zrhxClassNode* lastClass;     // 16
};
static_assert(offsetof(zrhxCallSignature, firstClass) == 8);
static_assert(offsetof(zrhxCallSignature, lastClass) == 16);
static_assert(sizeof(zrhxCallSignature) == 24);

// The value records that the date, time and timestamp appenders copy.
struct zrhxDateValue {
    zrhxIndicator indicator;      // 0
    uint8_t reserved0;            // 1
    tagZRRK_DATE_STRUCT date;     // 2
};
static_assert(offsetof(zrhxDateValue, date) == 2);
static_assert(sizeof(zrhxDateValue) == 8);

struct zrhxTimeValue {
    zrhxIndicator indicator;            // 0
    uint8_t reserved0[3];               // 1
    tagZRRK_TIMESTAMP_STRUCT time;      // 4
};
static_assert(offsetof(zrhxTimeValue, time) == 4);
static_assert(sizeof(zrhxTimeValue) == 20);

// A value passed by reference or as an array: the indicators, the values and
// the element count.
struct zrhxValueRef {
    void* indicators;             // 0
    void* values;                 // 8
    int32_t count;                // 16
    uint32_t reserved0;           // 20
};
static_assert(offsetof(zrhxValueRef, values) == 8);
static_assert(offsetof(zrhxValueRef, count) == 16);
static_assert(sizeof(zrhxValueRef) == 24);

// A string value, descriptor or package object: its address (of the array
// for an array argument) and the element count (1 by reference).
struct zrhxHandleRef {
    void* address;                // 0
    int32_t count;                // 8
    uint32_t reserved0;           // 12
    uint64_t reserved1;           // 16
};
static_assert(offsetof(zrhxHandleRef, count) == 8);
static_assert(sizeof(zrhxHandleRef) == 24);

struct zrhxIntValue {
    zrhxIndicator indicator;      // 0
    uint8_t reserved0[3];         // 1
    int32_t value;                // 4
};
struct zrhxBigIntValue {
    zrhxIndicator indicator;      // 0
    uint8_t reserved0[7];         // 1
    int64_t value;                // 8
};
struct zrhxDoubleValue {
    zrhxIndicator indicator;      // 0
    uint8_t reserved0[7];         // 1
    double value;                 // 8
};
static_assert(offsetof(zrhxIntValue, value) == 4);
static_assert(offsetof(zrhxBigIntValue, value) == 8);
static_assert(offsetof(zrhxDoubleValue, value) == 8);

// One argument: 32 bytes. The rows of the native method table hold arrays of
// the same record as their parameter slots, read by address by the compiled
// wrappers.
union zrhxCallArgValue {
    uint8_t bytes[24];
    zrhxIntValue asInt;
    zrhxBigIntValue asBigInt;
    zrhxDoubleValue asDouble;
    zrhxDateValue asDate;
    zrhxTimeValue asTime;
    zrhxValueRef ref;
    zrhxHandleRef handle;
};
static_assert(sizeof(zrhxCallArgValue) == 24);

struct zrhxCallArg {
    uint32_t type;                // 0: ZRHX_Type, or ZRHX_CALLARG_PACKAGE
    uint32_t flags;               // 4: ZRHX_CALLARG_ARRAY, ZRHX_CALLARG_BYREF
    zrhxCallArgValue value;       // 8
};
static_assert(offsetof(zrhxCallArg, value) == 8);
static_assert(sizeof(zrhxCallArg) == 32);

struct zrhxCallArgs {
    uint32_t state;               // 0: ZRHX_CALLARGS_CLOSED
    uint32_t reserved0;           // 4
    zrhxGcb* gcb;                 // 8
    zrPool* allocator;            // 16: the context's allocator
    zrhxCallSignature* signature; // 24
    zrhxCallArg* items;           // 32: capacity entries; from count on type and flags are 0
    int32_t count;                // 40
    int32_t capacity;             // 44: grows by 5
};
static_assert(offsetof(zrhxCallArgs, gcb) == 8);
static_assert(offsetof(zrhxCallArgs, allocator) == 16);
static_assert(offsetof(zrhxCallArgs, signature) == 24);
static_assert(offsetof(zrhxCallArgs, items) == 32);
static_assert(offsetof(zrhxCallArgs, count) == 40);
static_assert(offsetof(zrhxCallArgs, capacity) == 44);
static_assert(sizeof(zrhxCallArgs) == 48);

// Lists. Out of memory (for the list, its signature holder and text, a class
// node or more items) ends the program through the fatal exit of the
// context with 0x817FF30A; nothing is reported first.
zrhxCallArgs* zrhxCallArgsCreate(zrhxGcb* gcb);
// Empties the list: no items (their array stays), no classes, signature "(",
// state 0.
void zrhxCallArgsReset(zrhxCallArgs* list);
void zrhxCallArgsDestroy(zrhxCallArgs* list);

// Appends a package object (letter P) and a node of its class identity
// (null when the object or its instance record is null).
void zrhxCallArgsAddPackage(zrhxCallArgs* list, ZRHXC_OBJ_EXEC* object);

// The typed appenders answer 0 when the argument and its letters were added.
// When the signature append fails they answer its status and leave the list
// as it was (no item, no letter). By reference and array: the numeric appenders take
// the value pointer before the indicator pointer.
uint32_t zrhxCallArgsAddDate(zrhxCallArgs* list, const zrhxDateValue* value);
uint32_t zrhxCallArgsAddDateRef(zrhxCallArgs* list, const zrhxValueRef* ref);
uint32_t zrhxCallArgsAddDateArray(zrhxCallArgs* list, const zrhxValueRef* ref);
uint32_t zrhxCallArgsAddTime(zrhxCallArgs* list, const zrhxTimeValue* value);
uint32_t zrhxCallArgsAddTimeRef(zrhxCallArgs* list, const zrhxValueRef* ref);
uint32_t zrhxCallArgsAddTimeArray(zrhxCallArgs* list, const zrhxValueRef* ref);
uint32_t zrhxCallArgsAddTimeStamp(zrhxCallArgs* list, const zrhxTimeValue* value);
uint32_t zrhxCallArgsAddTimeStampRef(zrhxCallArgs* list, const zrhxValueRef* ref);
uint32_t zrhxCallArgsAddTimeStampArray(zrhxCallArgs* list, const zrhxValueRef* ref);

uint32_t zrhxCallArgsAddHX3String(zrhxCallArgs* list, _HX3String* value);
uint32_t zrhxCallArgsAddHX3StringRef(zrhxCallArgs* list, _HX3String* value);
uint32_t zrhxCallArgsAddHX3StringArray(zrhxCallArgs* list, _HX3String* values, int32_t count);
uint32_t zrhxCallArgsAddBinary(zrhxCallArgs* list, ZRHXC_CHARSTRING* value);
uint32_t zrhxCallArgsAddBinaryRef(zrhxCallArgs* list, ZRHXC_CHARSTRING* value);
uint32_t zrhxCallArgsAddBinaryArray(zrhxCallArgs* list, ZRHXC_CHARSTRING* values, int32_t count);
uint32_t zrhxCallArgsAddString(zrhxCallArgs* list, ZRHXC_STRING* value);
uint32_t zrhxCallArgsAddStringRef(zrhxCallArgs* list, ZRHXC_STRING* value);
uint32_t zrhxCallArgsAddStringArray(zrhxCallArgs* list, ZRHXC_STRING* values, int32_t count);
uint32_t zrhxCallArgsAddCharString(zrhxCallArgs* list, ZRHXC_CHARSTRING* value);
uint32_t zrhxCallArgsAddCharStringRef(zrhxCallArgs* list, ZRHXC_CHARSTRING* value);
uint32_t zrhxCallArgsAddCharStringArray(zrhxCallArgs* list, ZRHXC_CHARSTRING* values, int32_t count);

uint32_t zrhxCallArgsAddDouble(zrhxCallArgs* list, double value, zrhxIndicator indicator);
uint32_t zrhxCallArgsAddDoubleRef(zrhxCallArgs* list, double* value, zrhxIndicator* indicator);
uint32_t zrhxCallArgsAddDoubleArray(zrhxCallArgs* list, double* values, zrhxIndicator* indicators,
                                    int32_t count);
uint32_t zrhxCallArgsAddInt(zrhxCallArgs* list, int32_t value, zrhxIndicator indicator);
uint32_t zrhxCallArgsAddIntRef(zrhxCallArgs* list, int32_t* value, zrhxIndicator* indicator);
uint32_t zrhxCallArgsAddIntArray(zrhxCallArgs* list, int32_t* values, zrhxIndicator* indicators, int32_t count);
uint32_t zrhxCallArgsAddBigInt(zrhxCallArgs* list, int64_t value, zrhxIndicator indicator);
uint32_t zrhxCallArgsAddBigIntRef(zrhxCallArgs* list, int64_t* value, zrhxIndicator* indicator);
uint32_t zrhxCallArgsAddBigIntArray(zrhxCallArgs* list, int64_t* values, zrhxIndicator* indicators,
                                    int32_t count);

}  // extern "C"
