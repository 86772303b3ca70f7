// Records of the column-description builder and of the variable binding
// lists: the caller's column source entries, the column and sub-item
// descriptions made from them, the owner that receives the list, and one
// bound variable of a scope frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx3/codegen.h"
#include "hx3/descriptor.h"
#include "zr/kernel.h"

extern "C" {

struct zrStringObject;

// Kinds of column source entries; any other kind is skipped.
inline constexpr uint32_t ZRHX_COLSRC_END = 0;
inline constexpr uint32_t ZRHX_COLSRC_COLUMN = 2;
inline constexpr uint32_t ZRHX_COLSRC_SUBITEM = 3;

// Column kind codes matched with SQL types (ZRRK).
using zrhxColumnKind = int32_t;
inline constexpr zrhxColumnKind ZRHX_COLKIND_NONE = 0;
inline constexpr zrhxColumnKind ZRHX_COLKIND_REAL = 4;
inline constexpr zrhxColumnKind ZRHX_COLKIND_DOUBLE = 6;
inline constexpr zrhxColumnKind ZRHX_COLKIND_BIGINT = 8;
inline constexpr zrhxColumnKind ZRHX_COLKIND_INTEGER = 10;
inline constexpr zrhxColumnKind ZRHX_COLKIND_SMALLINT = 12;
inline constexpr zrhxColumnKind ZRHX_COLKIND_TINYINT = 14;
inline constexpr zrhxColumnKind ZRHX_COLKIND_DATE = 17;
inline constexpr zrhxColumnKind ZRHX_COLKIND_TIMESTAMP = 19;
inline constexpr zrhxColumnKind ZRHX_COLKIND_DECIMAL = 20;
inline constexpr zrhxColumnKind ZRHX_COLKIND_HX3STRING = 50;
inline constexpr zrhxColumnKind ZRHX_COLKIND_VARCHAR = 51;
inline constexpr zrhxColumnKind ZRHX_COLKIND_WVARCHAR = 52;

// One source entry of the caller's list, which ends with an entry of kind 0.
struct zrhxColumnSource {
    uint32_t kind;              // 0
    uint32_t reserved0;         // 4
    const char16_t* name;       // 8: nameLength units, not necessarily terminated
    int32_t nameLength;         // 16
    int32_t sqlType;            // 20: ZRRK; 0 = from columnKind
    int64_t size;               // 24: copied unchanged
    int32_t extra;              // 32: copied unchanged
    uint32_t reserved1;         // 36
    const char16_t* label;      // 40: NUL-terminated (columns only)
    void* userPointer;          // 48: columns only
    int32_t columnKind;         // 56: zrhxColumnKind; 0 = from sqlType
    uint32_t reserved2;         // 60
};
static_assert(offsetof(zrhxColumnSource, kind) == 0);
static_assert(offsetof(zrhxColumnSource, name) == 8);
static_assert(offsetof(zrhxColumnSource, nameLength) == 16);
static_assert(offsetof(zrhxColumnSource, sqlType) == 20);
static_assert(offsetof(zrhxColumnSource, size) == 24);
static_assert(offsetof(zrhxColumnSource, extra) == 32);
static_assert(offsetof(zrhxColumnSource, label) == 40);
static_assert(offsetof(zrhxColumnSource, userPointer) == 48);
static_assert(offsetof(zrhxColumnSource, columnKind) == 56);
static_assert(sizeof(zrhxColumnSource) == 64);

// One sub-item of a column.
struct zrhxColumnSubDesc {
    zrhxColumnSubDesc* next;    // 0: null for the last
    char16_t* name;             // 8: NUL-terminated copy, normalised
    int32_t nameLength;         // 16: after normalising
    int32_t sqlType;            // 20
    int32_t columnKind;         // 24
    uint32_t reserved0;         // 28
    uint64_t size;              // 32
    uint64_t reserved1[2];      // 40: left at zero
    uint32_t extra;             // 56
    uint32_t reserved2;         // 60
};
static_assert(offsetof(zrhxColumnSubDesc, next) == 0);
static_assert(offsetof(zrhxColumnSubDesc, name) == 8);
static_assert(offsetof(zrhxColumnSubDesc, nameLength) == 16);
static_assert(offsetof(zrhxColumnSubDesc, sqlType) == 20);
static_assert(offsetof(zrhxColumnSubDesc, columnKind) == 24);
static_assert(offsetof(zrhxColumnSubDesc, size) == 32);
static_assert(offsetof(zrhxColumnSubDesc, extra) == 56);
static_assert(sizeof(zrhxColumnSubDesc) == 64);

// One column.
struct zrhxColumnDesc {
    zrhxColumnDesc* next;       // 0: null for the last
    char16_t* name;             // 8: NUL-terminated copy, normalised
    int32_t nameLength;         // 16: after normalising
    int32_t index;              // 20: 0-based position among the columns
    int32_t sqlType;            // 24
    int32_t columnKind;         // 28
    uint64_t size;              // 32
    uint64_t reserved0[2];      // 40: left at zero
    uint32_t extra;             // 56
    uint32_t reserved1;         // 60
    uint64_t reserved2;         // 64: left at zero
    char16_t* label;            // 72: NUL-terminated copy, normalised
    int32_t subCount;           // 80
    uint32_t reserved3;         // 84
    zrhxColumnSubDesc* subItems;  // 88: the first sub-item
};
static_assert(offsetof(zrhxColumnDesc, next) == 0);
static_assert(offsetof(zrhxColumnDesc, name) == 8);
static_assert(offsetof(zrhxColumnDesc, nameLength) == 16);
static_assert(offsetof(zrhxColumnDesc, index) == 20);
static_assert(offsetof(zrhxColumnDesc, sqlType) == 24);
static_assert(offsetof(zrhxColumnDesc, columnKind) == 28);
static_assert(offsetof(zrhxColumnDesc, size) == 32);
static_assert(offsetof(zrhxColumnDesc, extra) == 56);
static_assert(offsetof(zrhxColumnDesc, label) == 72);
static_assert(offsetof(zrhxColumnDesc, subCount) == 80);
static_assert(offsetof(zrhxColumnDesc, subItems) == 88);
static_assert(sizeof(zrhxColumnDesc) == 96);

// The leading fields of the caller's record that receives the list; the
// caller's own fields may follow.
struct zrhxColumnOwner {
    zrPool* pool;               // 0: every record of the list comes from it
    int32_t columnCount;        // 8
    uint32_t reserved0;         // 12
    zrhxColumnDesc* columns;    // 16: the first column
    void** userPointers;        // 24: one per column, in order
};
static_assert(offsetof(zrhxColumnOwner, pool) == 0);
static_assert(offsetof(zrhxColumnOwner, columnCount) == 8);
static_assert(offsetof(zrhxColumnOwner, columns) == 16);
static_assert(offsetof(zrhxColumnOwner, userPointers) == 24);
static_assert(sizeof(zrhxColumnOwner) == 32);

// One bound variable of a scope frame, from the global block's pool.
struct zrhxBindNode {
    zrStringObject* name;       // 0: a copy of the variable's name
    int32_t type;               // 8: ZRHX_Type
    uint32_t reserved0;         // 12
    zrhxSymbol* symbol;         // 16
    zrhxBindNode* next;         // 24
    ZRHXC_CHARSTRING value;     // 32: varying, from the global block's pool
    uint64_t reserved1;         // 104: left at zero
};
static_assert(offsetof(zrhxBindNode, name) == 0);
static_assert(offsetof(zrhxBindNode, type) == 8);
static_assert(offsetof(zrhxBindNode, symbol) == 16);
static_assert(offsetof(zrhxBindNode, next) == 24);
static_assert(offsetof(zrhxBindNode, value) == 32);
static_assert(offsetof(zrhxBindNode, reserved1) == 104);
static_assert(sizeof(zrhxBindNode) == 112);

// The declared length of a bound value.
inline constexpr int64_t ZRHX_BIND_VALUE_MAXLEN = 0xFFFF;

}  // extern "C"
