/* The runtime's interface for C code generated from HX3 programs: the
 * functions that generated code calls, declared for C (C11 or later) and C++
 * alike. The records they take are opaque here; generated code receives them
 * from the host or from these functions and passes them on. Texts are UTF-16
 * (char16_t) with their lengths in units.
 *
 * Generated code that links the runtime library into itself hands it the
 * kernel's function table with zrhxSetKernelTable before any other call.
 * The other headers of include/hx3 and include/zr describe the records for
 * C++ (the host and the runtime itself). */
#ifndef HX3_RUNTIME_H
#define HX3_RUNTIME_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

struct zrKernelTable;
struct zrPool;
struct zrhxGcb;
struct zrhxSymbol;
struct zrhxSymbolTable;
struct zrhxCallArgs;
struct ZRHXC_OBJ_EXEC;
struct ZRHXC_STRING;
struct ZRHXC_CHARSTRING;
struct _HX3String;

/* The one-byte indicator of a value: 0 present, -1 null, the special missing
 * values -89 to -62. */
typedef int8_t zrhxIndicator;

/* The kernel's function table for this copy of the runtime; 0. */
uint32_t zrhxSetKernelTable(const struct zrKernelTable* table);

/* Keywords of the language. A text of 20 units or more, or one whose first
 * unit is no ASCII letter or "_", is no keyword. */
int32_t zrhxKeywordToken(const char16_t* text, int32_t length);       /* token, or 0 */
int32_t zrhxNameIsKeyword(const char16_t* text, int32_t length);      /* 1 or 0 */
const char16_t* zrhxKeywordText(const char16_t* text, int32_t length); /* lower-case text, or null */
const char16_t* zrhxTokenKeyword(int32_t token);                       /* first keyword of the token, or null */
/* Every keyword joined by ",", in a block of the pool that the caller frees
 * through the pool; 0, or a status. */
uint32_t zrhxKeywordList(char16_t** text, uint64_t* length, struct zrPool* pool);

/* Names as C identifiers. The mangled form of n units needs 5 + 5n + 1 bytes
 * (zrhxNameQuote: n + q + 2 units, q the double quotes of the name). */
int32_t zrhxNameIsCReserved(const char16_t* name, int32_t length);
int32_t zrhxNameIsCIdent(const char16_t* name, int64_t length);
char* zrhxNameMangle(char* out, const char16_t* name, int32_t length);
char* zrhxNameEscapeC(char* out, const char16_t* name, int32_t length, int32_t unused);
char* zrhxNameEscapeFile(char* out, const char16_t* name, int32_t length);
int32_t zrhxNameNormalize(char16_t* name, int32_t length);
int32_t zrhxNameLowerUnquoted(char16_t* name, int32_t length);
int32_t zrhxNameQuote(char16_t* name, int32_t length);

/* The symbol of a name in a scope (and its enclosing scopes when outer is
 * not 0), or null. */
struct zrhxSymbol* zrhxSymLookup(struct zrhxSymbolTable* scope, const char16_t* name, int64_t count,
                                 int32_t outer);

/* Argument lists of native method calls. Out of memory ends the program
 * through the context's fatal exit. The appenders answer 0, or the status of
 * a failed signature append, which leaves the list as it was. Numbers by
 * reference or as arrays: the value pointer comes before the indicator
 * pointer. */
struct zrhxCallArgs* zrhxCallArgsCreate(struct zrhxGcb* gcb);
void zrhxCallArgsReset(struct zrhxCallArgs* list);
void zrhxCallArgsDestroy(struct zrhxCallArgs* list);
void zrhxCallArgsAddPackage(struct zrhxCallArgs* list, struct ZRHXC_OBJ_EXEC* object);
uint32_t zrhxCallArgsAddHX3String(struct zrhxCallArgs* list, struct _HX3String* value);
uint32_t zrhxCallArgsAddHX3StringRef(struct zrhxCallArgs* list, struct _HX3String* value);
uint32_t zrhxCallArgsAddHX3StringArray(struct zrhxCallArgs* list, struct _HX3String* values, int32_t count);
uint32_t zrhxCallArgsAddBinary(struct zrhxCallArgs* list, struct ZRHXC_CHARSTRING* value);
uint32_t zrhxCallArgsAddBinaryRef(struct zrhxCallArgs* list, struct ZRHXC_CHARSTRING* value);
uint32_t zrhxCallArgsAddBinaryArray(struct zrhxCallArgs* list, struct ZRHXC_CHARSTRING* values, int32_t count);
uint32_t zrhxCallArgsAddString(struct zrhxCallArgs* list, struct ZRHXC_STRING* value);
uint32_t zrhxCallArgsAddStringRef(struct zrhxCallArgs* list, struct ZRHXC_STRING* value);
uint32_t zrhxCallArgsAddStringArray(struct zrhxCallArgs* list, struct ZRHXC_STRING* values, int32_t count);
uint32_t zrhxCallArgsAddCharString(struct zrhxCallArgs* list, struct ZRHXC_CHARSTRING* value);
uint32_t zrhxCallArgsAddCharStringRef(struct zrhxCallArgs* list, struct ZRHXC_CHARSTRING* value);
uint32_t zrhxCallArgsAddCharStringArray(struct zrhxCallArgs* list, struct ZRHXC_CHARSTRING* values,
                                        int32_t count);
uint32_t zrhxCallArgsAddDouble(struct zrhxCallArgs* list, double value, zrhxIndicator indicator);
uint32_t zrhxCallArgsAddDoubleRef(struct zrhxCallArgs* list, double* value, zrhxIndicator* indicator);
uint32_t zrhxCallArgsAddDoubleArray(struct zrhxCallArgs* list, double* values, zrhxIndicator* indicators,
                                    int32_t count);
uint32_t zrhxCallArgsAddInt(struct zrhxCallArgs* list, int32_t value, zrhxIndicator indicator);
uint32_t zrhxCallArgsAddIntRef(struct zrhxCallArgs* list, int32_t* value, zrhxIndicator* indicator);
uint32_t zrhxCallArgsAddIntArray(struct zrhxCallArgs* list, int32_t* values, zrhxIndicator* indicators,
                                 int32_t count);
uint32_t zrhxCallArgsAddBigInt(struct zrhxCallArgs* list, int64_t value, zrhxIndicator indicator);
uint32_t zrhxCallArgsAddBigIntRef(struct zrhxCallArgs* list, int64_t* value, zrhxIndicator* indicator);
uint32_t zrhxCallArgsAddBigIntArray(struct zrhxCallArgs* list, int64_t* values, zrhxIndicator* indicators,
                                    int32_t count);

/* Resolving a method by name for a list (closed with ")" and the return
 * letter): the row number, or -1. */
int32_t zrhxCallArgsResolveNone(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveDouble(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveInt(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveBigInt(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveObj(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveHX3String(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveString(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveBinary(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveDate(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveTime(struct zrhxCallArgs* list, const char16_t* name);
int32_t zrhxCallArgsResolveTimeStamp(struct zrhxCallArgs* list, const char16_t* name);

/* Invoking a resolved row: 0 after the call, -1 when no call was made. */
int32_t zrhxCallArgsInvokeNone(struct zrhxCallArgs* list, int32_t row);
int32_t zrhxCallArgsInvokeDouble(struct zrhxCallArgs* list, int32_t row, double* result, zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeInt(struct zrhxCallArgs* list, int32_t row, int32_t* result, zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeBigInt(struct zrhxCallArgs* list, int32_t row, int64_t* result,
                                 zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeObj(struct zrhxCallArgs* list, int32_t row, struct ZRHXC_OBJ_EXEC** object);
int32_t zrhxCallArgsInvokeHX3String(struct zrhxCallArgs* list, int32_t row, void* target);
int32_t zrhxCallArgsInvokeString(struct zrhxCallArgs* list, int32_t row, void* target);
int32_t zrhxCallArgsInvokeBinary(struct zrhxCallArgs* list, int32_t row, void* target);
int32_t zrhxCallArgsInvokeDate(struct zrhxCallArgs* list, int32_t row, void* target, zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeTime(struct zrhxCallArgs* list, int32_t row, void* target, zrhxIndicator* indicator);
int32_t zrhxCallArgsInvokeTimeStamp(struct zrhxCallArgs* list, int32_t row, void* target,
                                    zrhxIndicator* indicator);

#ifdef __cplusplus
}
#endif

#endif
