// Compile-time structures of an HX3 program as generated code and the runtime
// diagnostics read them: expression-tree nodes, symbols, scopes (symbol
// tables), type descriptors, part lists of objects and the scope frames of a
// runtime context. The compiler and generated code build them; the runtime
// only reads them (the binding lists also reset a frame's binding fields).
#pragma once

#include <cstddef>
#include <cstdint>

#include "zr/kernel.h"

extern "C" {

struct zrStringObject;
struct zrhxGlobalBlock;
struct zrhxBindNode;
struct zrhxSymbol;

// Expression node kinds.
inline constexpr uint32_t ZRHXC_ExprScalar = 31;    // reference to a symbol (link.symbol)
inline constexpr uint32_t ZRHXC_ExprUnOp = 32;      // unary operator (link.op, operand1)
inline constexpr uint32_t ZRHXC_ExprBinOp = 33;     // two operands (link.op, operand1, operand2)
inline constexpr uint32_t ZRHXC_ExprParen = 34;     // transparent wrapper (link.node)
inline constexpr uint32_t ZRHXC_ExprConvert = 35;
inline constexpr uint32_t ZRHXC_ExprFunc = 36;
inline constexpr uint32_t ZRHXC_ExprArr = 37;       // points to another node (link.node)
inline constexpr uint32_t ZRHXC_ExprConsList = 38;
inline constexpr uint32_t ZRHXC_ExprMeth = 39;
inline constexpr uint32_t ZRHXC_ExprIn = 40;
inline constexpr uint32_t ZRHXC_ExprFormat = 41;
inline constexpr uint32_t ZRHXC_ExprThread = 42;
inline constexpr uint32_t ZRHXC_ExprNew = 43;
inline constexpr uint32_t ZRHXC_ExprDelete = 44;
inline constexpr uint32_t ZRHXC_ExprCond = 45;
inline constexpr uint32_t ZRHXC_ExprSel = 46;

// Operator codes of unary and two-operand nodes.
inline constexpr int32_t ZRHXC_ExprPlus = 47;
inline constexpr int32_t ZRHXC_ExprMinus = 48;
inline constexpr int32_t ZRHXC_ExprNot = 49;
inline constexpr int32_t ZRHXC_ExprAdd = 50;
inline constexpr int32_t ZRHXC_ExprSub = 51;
inline constexpr int32_t ZRHXC_ExprMult = 52;
inline constexpr int32_t ZRHXC_ExprDiv = 53;
inline constexpr int32_t ZRHXC_ExprSumAdd = 54;
inline constexpr int32_t ZRHXC_ExprSumSub = 55;
inline constexpr int32_t ZRHXC_ExprAsgn = 56;
inline constexpr int32_t ZRHXC_ExprGt = 57;
inline constexpr int32_t ZRHXC_ExprLt = 58;
inline constexpr int32_t ZRHXC_ExprLe = 59;
inline constexpr int32_t ZRHXC_ExprGe = 60;
inline constexpr int32_t ZRHXC_ExprNe = 61;
inline constexpr int32_t ZRHXC_ExprEqEq = 62;
inline constexpr int32_t ZRHXC_ExprOr = 63;
inline constexpr int32_t ZRHXC_ExprAnd = 64;
inline constexpr int32_t ZRHXC_ExprPow = 65;
inline constexpr int32_t ZRHXC_ExprMin = 66;
inline constexpr int32_t ZRHXC_ExprMax = 67;
inline constexpr int32_t ZRHXC_ExprConcat = 68;
inline constexpr int32_t ZRHXC_ExprTrimcat = 69;
inline constexpr int32_t ZRHXC_ExprPlusPlus = 70;
inline constexpr int32_t ZRHXC_ExprMinusMinus = 71;
inline constexpr int32_t ZRHXC_ExprComma = 72;
inline constexpr int32_t ZRHXC_ExprDeref = 73;
inline constexpr int32_t ZRHXC_ExprSDeref = 74;

struct zrhxExprNode;

// The link field of a node: what it holds depends on the node's kind.
union zrhxExprLink {
    void* any;
    zrhxSymbol* symbol;   // kind 31
    zrhxExprNode* node;   // kinds 34 and 37 (and any chain linked through it)
    int32_t op;           // kinds 32 and 33
};
static_assert(sizeof(zrhxExprLink) == 8);

// One node of an expression tree: 64 bytes.
struct zrhxExprNode {
    uint32_t kind;            // 0
    uint32_t reserved0;       // 4
    uint64_t flags;           // 8: the expression flag word
    uint64_t length;          // 16: own length or precision (when no symbol types the node)
    uint32_t type;            // 24: own ZRHX_Type
    uint32_t reserved1;       // 28
    zrhxSymbol* result;       // 32: result symbol of a node that is no symbol reference
    zrhxExprLink link;        // 40
    zrhxExprNode* operand1;   // 48: operand of a unary node, left operand of a two-operand node
    zrhxExprNode* operand2;   // 56: right operand of a two-operand node
};
static_assert(offsetof(zrhxExprNode, kind) == 0);
static_assert(offsetof(zrhxExprNode, flags) == 8);
static_assert(offsetof(zrhxExprNode, length) == 16);
static_assert(offsetof(zrhxExprNode, type) == 24);
static_assert(offsetof(zrhxExprNode, result) == 32);
static_assert(offsetof(zrhxExprNode, link) == 40);
static_assert(offsetof(zrhxExprNode, operand1) == 48);
static_assert(offsetof(zrhxExprNode, operand2) == 56);
static_assert(sizeof(zrhxExprNode) == 64);

// One symbol: 88 bytes. The stored name is normalised (see zrhxSymLookup) and
// `hash` is zrhxSymNameHash of it.
struct zrhxSymbol {
    const char16_t* name;     // 0: UTF-16, nameLength units
    int32_t nameLength;       // 8
    int32_t columnType;       // 12: ZRRK column type code
    uint64_t length;          // 16: character length, column size or precision
    int32_t scale;            // 24
    uint32_t attribute1;      // 28: the three further attributes go into type descriptors unchanged
    uint32_t attribute2;      // 32
    uint32_t attribute3;      // 36
    zrhxSymbol* nextInBucket; // 40
    // For a string or binary symbol: another zrhxSymbol whose flags count as
    // this symbol's own; for an array symbol: a zrhxArrayInfo.
    void* base;               // 48
    uint64_t flags;           // 56: the symbol flag word
    uint32_t type;            // 64: ZRHX_Type
    uint32_t kind;            // 68: ZRHX_Sym
    uint32_t hash;            // 72
    uint32_t indicatorFlag;   // 76
    int32_t seenCount;        // 80
    uint32_t reserved0;       // 84
};
static_assert(offsetof(zrhxSymbol, name) == 0);
static_assert(offsetof(zrhxSymbol, nameLength) == 8);
static_assert(offsetof(zrhxSymbol, columnType) == 12);
static_assert(offsetof(zrhxSymbol, length) == 16);
static_assert(offsetof(zrhxSymbol, scale) == 24);
static_assert(offsetof(zrhxSymbol, attribute1) == 28);
static_assert(offsetof(zrhxSymbol, attribute2) == 32);
static_assert(offsetof(zrhxSymbol, attribute3) == 36);
static_assert(offsetof(zrhxSymbol, nextInBucket) == 40);
static_assert(offsetof(zrhxSymbol, base) == 48);
static_assert(offsetof(zrhxSymbol, flags) == 56);
static_assert(offsetof(zrhxSymbol, type) == 64);
static_assert(offsetof(zrhxSymbol, kind) == 68);
static_assert(offsetof(zrhxSymbol, hash) == 72);
static_assert(offsetof(zrhxSymbol, indicatorFlag) == 76);
static_assert(offsetof(zrhxSymbol, seenCount) == 80);
static_assert(sizeof(zrhxSymbol) == 88);

// The base record of an array symbol: its fourth 64-bit field points to the
// element symbol.
struct zrhxArrayInfo {
    uint64_t flags;           // 0: the array flag word
    uint64_t reserved[2];     // 8
    zrhxSymbol* element;      // 24
};
static_assert(offsetof(zrhxArrayInfo, element) == 24);
static_assert(sizeof(zrhxArrayInfo) == 32);

// A scope: its symbols hashed into a power-of-two number of buckets.
struct zrhxSymbolTable {
    zrhxSymbolTable* enclosing;   // 0: null for the outermost scope
    zrhxSymbol** buckets;         // 8: first symbol of each bucket
    zrPool* allocator;            // 16
    uint32_t bucketCount;         // 24: a power of two
    uint32_t symbolCount;         // 28
};
static_assert(offsetof(zrhxSymbolTable, enclosing) == 0);
static_assert(offsetof(zrhxSymbolTable, buckets) == 8);
static_assert(offsetof(zrhxSymbolTable, allocator) == 16);
static_assert(offsetof(zrhxSymbolTable, bucketCount) == 24);
static_assert(sizeof(zrhxSymbolTable) == 32);

// The type of a symbol or an expression, as the type-text functions print it.
struct zrhxTypeDesc {
    uint64_t flags;           // 0: VARYING, IDENTITY, CHARSET and NATIONAL only
    uint32_t type;            // 8: ZRHX_Type
    uint32_t reserved0;       // 12
    uint64_t length;          // 16: length of strings and binary values, precision of decimals
    int32_t scale;            // 24: scale of decimals, times and timestamps
    uint32_t attribute1;      // 28
    uint32_t attribute2;      // 32
    uint32_t attribute3;      // 36
};
static_assert(offsetof(zrhxTypeDesc, flags) == 0);
static_assert(offsetof(zrhxTypeDesc, type) == 8);
static_assert(offsetof(zrhxTypeDesc, length) == 16);
static_assert(offsetof(zrhxTypeDesc, scale) == 24);
static_assert(offsetof(zrhxTypeDesc, attribute1) == 28);
static_assert(offsetof(zrhxTypeDesc, attribute2) == 32);
static_assert(offsetof(zrhxTypeDesc, attribute3) == 36);
static_assert(sizeof(zrhxTypeDesc) == 40);

// The symbol flags that a type descriptor keeps: VARYING, IDENTITY, CHARSET
// and NATIONAL.
inline constexpr uint64_t ZRHX_TYPEDESC_FLAGS = 0x802080200ull;

// The caller's record handed to zrhxExprIsConstNumeric: only its global
// block is read.
struct zrhxExprOwner {
    zrhxGlobalBlock* zrhx;    // 0
};

// Part lists: an object handle points to the object's record, whose first
// field is the head of its list of parts.
struct zrhxPartNode {
    zrhxPartNode* next;       // 0
    int32_t kind;             // 8
    uint32_t reserved0;       // 12
    zrStringObject* part;     // 16: a host string object (text and length are read)
};
static_assert(offsetof(zrhxPartNode, kind) == 8);
static_assert(offsetof(zrhxPartNode, part) == 16);
static_assert(sizeof(zrhxPartNode) == 24);

struct zrhxPartObject {
    zrhxPartNode* parts;      // 0
};
struct zrhxObjectHandle {
    zrhxPartObject* object;   // 0
};

// One scope frame of a runtime context: 72 bytes. The binding-list free
// clears scopeData, scopeLink, scopeValue1, scopeValue2, bindList and
// bindState when it pops the frame; boundCount and symbols stay.
struct zrhxFrame {
    void* scopeData;          // 0
    zrhxSymbolTable* symbols; // 8: the scope's symbol table
    void* scopeLink;          // 16
    int32_t scopeValue1;      // 24
    int32_t scopeValue2;      // 28
    zrhxBindNode* bindList;   // 32: head of the scope's variable binding list
    uint8_t bindState;        // 40
    uint8_t reserved0[3];     // 41
    int32_t boundCount;       // 44: nodes made by the last binding-list build
    uint64_t reserved1[3];    // 48
};
static_assert(offsetof(zrhxFrame, scopeData) == 0);
static_assert(offsetof(zrhxFrame, symbols) == 8);
static_assert(offsetof(zrhxFrame, scopeLink) == 16);
static_assert(offsetof(zrhxFrame, scopeValue1) == 24);
static_assert(offsetof(zrhxFrame, scopeValue2) == 28);
static_assert(offsetof(zrhxFrame, bindList) == 32);
static_assert(offsetof(zrhxFrame, bindState) == 40);
static_assert(offsetof(zrhxFrame, boundCount) == 44);
static_assert(sizeof(zrhxFrame) == 72);

}  // extern "C"
