// Queries on the expression trees of generated code: skipping transparent
// wrappers, the symbol an expression refers to or produces, the literal and
// constant-numeric tests, the type descriptor of an expression and the last
// node of a chain. They only read the trees; nothing allocates or reports.
#pragma once

#include <cstdint>

#include "hx3/codegen.h"

extern "C" {

// The node with every wrapper (kind 34) skipped; null stays null.
zrhxExprNode* zrhxExprUnwrap(zrhxExprNode* node);
// After unwrapping: the symbol of a symbol reference (kind 31), else null.
zrhxSymbol* zrhxExprRefSym(zrhxExprNode* node);
// After unwrapping: the result symbol of a node that is no symbol reference,
// else null.
zrhxSymbol* zrhxExprResultSym(zrhxExprNode* node);
// After unwrapping: the node a kind-37 node points to, else null.
zrhxExprNode* zrhxExprLinkedNode(zrhxExprNode* node);
// The symbol of an expression: a symbol reference gives its symbol (which may
// be null), any other node its result symbol; null gives null.
zrhxSymbol* zrhxExprSym(zrhxExprNode* node);

// 1 when every leaf of the expression is a literal symbol (a null expression
// counts as such); the left operand of an assignment is not looked at.
int32_t zrhxExprIsLiteralOnly(zrhxExprNode* node);
// 1 when the expression is built from numeric constant literals only; with
// the program option DBZ_IGNORE set in the owner's global block a division is
// never constant.
int32_t zrhxExprIsConstNumeric(const zrhxExprOwner* owner, zrhxExprNode* node);

// Fills the descriptor with the type of the expression: the type of its
// symbol when it has one, else the node's own type and length (flags 0,
// scale 0, attributes 1, 0, 0). A null node is described as type 0 of length
// 0 that way. Returns the descriptor (null when it is null).
zrhxTypeDesc* zrhxExprTypeDesc(zrhxExprNode* node, zrhxTypeDesc* desc);

// The last node of a chain linked through the nodes' link field, whatever
// their kinds; null stays null.
zrhxExprNode* zrhxChainLast(zrhxExprNode* node);

}  // extern "C"
