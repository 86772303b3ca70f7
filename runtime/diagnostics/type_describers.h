// Types and variables as bounded UTF-16 texts for log lines: the SQL-style
// type name of a symbol, the type with its parameters ("decimal(10,2)",
// "nvarchar(20)", "timestamp(6)") of a symbol or an expression, and one line
// describing a variable. Each text is cut at the capacity by the bounded-text
// rule (a text that reaches the end ends in "..." and the terminator); the
// capacity must be at least 4 units (nothing is written for 0 or less).
#pragma once

#include <cstdint>

#include "hx3/codegen.h"

extern "C" {

char16_t* zrhxSymTypeNameText(char16_t* buffer, int32_t capacity, const zrhxSymbol* symbol);
char16_t* zrhxSymTypeText(char16_t* buffer, int32_t capacity, const zrhxSymbol* symbol);
char16_t* zrhxExprTypeText(char16_t* buffer, int32_t capacity, zrhxExprNode* node);

// name:{type=...,zrrktype=...,colsize=...,indflag=...,seen=...}
char16_t* zrhxVarText(char16_t* buffer, int32_t capacity, const zrhxSymbol* symbol);

}  // extern "C"
