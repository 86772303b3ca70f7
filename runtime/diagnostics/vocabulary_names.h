// Names of the runtime's vocabulary for diagnostics: value types, symbol
// kinds, column types, variable moves, table types, the single bits of the
// statement, expression, symbol and array flag words, and the SQL-style name
// of a type descriptor. Every text is a constant NUL-terminated UTF-16 text
// that the caller never frees; nothing here allocates, reports or keeps state.
#pragma once

#include <cstdint>

#include "hx3/codegen.h"

extern "C" {

// The value type's name without "ZRHX_Type" ("TinyInt"); "Type_BADVALUE"
// above 34.
const char16_t* zrhxTypeEnumName(uint64_t type);
// The symbol kind's name without "ZRHX_Sym" ("Var"); "Kind_BADVALUE" for 84
// and outside 75 to 89.
const char16_t* zrhxSymKindName(uint64_t kind);
// The whole name of a column type code ("ZRRK_INTEGER"), compared as a signed
// 32-bit code; "unknown" for any other code.
const char16_t* zrhxColumnTypeName(uint32_t code);
// The variable move's name without "ZRHX_VAR" ("MOVE_DATA8");
// "MOVE_BADVALUE" for any other code.
const char16_t* zrhxVarMoveName(uint64_t move);
// The table type's name without "ZRHX_TableType_" ("Package"); "BADVALUE"
// for any other code.
const char16_t* zrhxTableTypeName(uint64_t tableType);

// The name of one flag bit, given as its value (exactly one bit set); null
// for an unnamed bit and for any value that is not a single bit.
const char16_t* zrhxStmtFlagName(uint64_t bit);
const char16_t* zrhxExprFlagName(uint64_t bit);
const char16_t* zrhxSymFlagName(uint64_t bit);
const char16_t* zrhxArrFlagName(uint64_t bit);

// The names of the program options and states by bit number (bit 0 of byte 0
// is number 0, bit 0 of byte 1 number 8, ...); null for an unnamed bit or a
// number out of range (64 options, 32 states).
const char16_t* zrhxOptionFlagName(uint32_t number);
const char16_t* zrhxStateFlagName(uint32_t number);

// The SQL-style name of the descriptor's type ("varchar", "decimal", ...),
// taking VARYING and NATIONAL into account for strings and binary values;
// "unknown" for other types and for a null descriptor.
const char16_t* zrhxTypeSqlName(const zrhxTypeDesc* desc);

}  // extern "C"
