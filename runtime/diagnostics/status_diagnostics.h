// Status diagnostics of generated code: the host statuses raised while a
// variable is set become runtime messages or deferred warning counts, the
// deferred counts are reported when the program ends, and SQLSTATE texts are
// told apart by class.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx3/program.h"

extern "C" {

// The variable a status was raised for. A name that ends in "#" is reported
// without that last unit.
struct zrhxStatusVariable {
    const char16_t* name;     // 0: UTF-16, nameLength units
    int32_t nameLength;       // 8
    int32_t warningCount;     // 12: warnings deferred so far
};
static_assert(offsetof(zrhxStatusVariable, nameLength) == 8);
static_assert(offsetof(zrhxStatusVariable, warningCount) == 12);
static_assert(sizeof(zrhxStatusVariable) == 16);

// The flags of the arguments given with statuses 1 and 0x1D804: `count`
// entries of 16 bytes follow the header at offset 8; bit 0 of byte 1 of an
// entry marks that argument (numbered from 1) as the one in error.
struct zrhxArgFlagEntry {
    uint8_t bytes[16];
};
struct zrhxArgFlags {
    int32_t count;            // 0
    uint32_t reserved0;       // 4
};
static_assert(sizeof(zrhxArgFlagEntry) == 16);
static_assert(sizeof(zrhxArgFlags) == 8);
inline constexpr uint8_t ZRHX_ARGFLAG_IN_ERROR = 0x01;  // in byte 1 of an entry

inline zrhxArgFlagEntry* zrhxArgFlagEntries(zrhxArgFlags* flags) {
    return reinterpret_cast<zrhxArgFlagEntry*>(flags + 1);
}

// The global block's table of deferred warnings, hashed like a scope's
// symbol table: each bucket heads a chain of entries, each entry refers to a
// variable.
struct zrhxDeferredEntry {
    zrhxDeferredEntry* next;         // 0
    zrhxStatusVariable* variable;    // 8
};
struct zrhxDeferredTable {
    void* reserved0;                 // 0
    zrhxDeferredEntry** buckets;     // 8
    zrPool* allocator;               // 16
    int32_t bucketCount;             // 24
    uint32_t entryCount;             // 28
};
static_assert(sizeof(zrhxDeferredEntry) == 16);
static_assert(offsetof(zrhxDeferredTable, buckets) == 8);
static_assert(offsetof(zrhxDeferredTable, bucketCount) == 24);
static_assert(offsetof(zrhxDeferredTable, entryCount) == 28);
static_assert(sizeof(zrhxDeferredTable) == 32);

// The SQLSTATE prefix table: rows in order, ended by a row of length 0.
struct zrhxSqlStateClassRow {
    int64_t length;           // 0: units of the prefix
    const char16_t* prefix;   // 8
    int32_t sqlClass;         // 16
    uint32_t reserved0;       // 20
};
static_assert(sizeof(zrhxSqlStateClassRow) == 24);
extern const zrhxSqlStateClassRow zrhxSqlStateClasses[5];

// At program end, when warnings are deferred (bit 0 of byte 7 of the
// options) and the table holds entries: one message per variable in bucket
// and chain order, 0x817FF14E in a package or thread program, else
// 0x817FF14D.
void zrhxReportDeferredWarnings(zrhxGlobalBlock* zrhx, zrhxGcb* gcb);

// Turns a host status raised for the variable into a message, or counts it
// as a deferred warning. Returns the status it was given, except 0 for
// 0x8001D84A (and for 0, which reports nothing).
uint32_t zrhxReportVariableStatus(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, uint32_t status,
                                  zrhxStatusVariable* variable, zrhxArgFlags* argFlags);

// The class of an SQLSTATE text (NUL-terminated UTF-16; null or empty counts
// as "00000"): 0, 2, 3 or 4.
int32_t zrhxSqlStateClass(zrhxGlobalBlock* zrhx, const char16_t* sqlState, uint32_t code, uint32_t flags);

}  // extern "C"
