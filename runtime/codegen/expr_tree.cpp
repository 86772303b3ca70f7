/*
 * Looks behind an expression's wrappers for the symbol, linked node or type that describes it, so
 * a caller may pass a wrapped or a bare node alike. The symbol lookup feeds the type query, which
 * falls back to the node's own fields. The chain walk alone does not unwrap.
 */
#include "codegen/expr_tree.h"

#include "codegen/symbols.h"

extern "C" {

zrhxExprNode* zrhxExprUnwrap(zrhxExprNode* node) {
    while (node && node->kind == ZRHXC_ExprParen) node = node->link.node;
    return node;
}

zrhxSymbol* zrhxExprRefSym(zrhxExprNode* node) {
    node = zrhxExprUnwrap(node);
    return node && node->kind == ZRHXC_ExprScalar ? node->link.symbol : nullptr;
}

zrhxSymbol* zrhxExprResultSym(zrhxExprNode* node) {
    node = zrhxExprUnwrap(node);
    return node && node->kind != ZRHXC_ExprScalar ? node->result : nullptr;
}

zrhxExprNode* zrhxExprLinkedNode(zrhxExprNode* node) {
    node = zrhxExprUnwrap(node);
    return node && node->kind == ZRHXC_ExprArr ? node->link.node : nullptr;
}

zrhxSymbol* zrhxExprSym(zrhxExprNode* node) {
    node = zrhxExprUnwrap(node);
    if (!node) return nullptr;
    return node->kind == ZRHXC_ExprScalar ? node->link.symbol : node->result;
}

zrhxTypeDesc* zrhxExprTypeDesc(zrhxExprNode* node, zrhxTypeDesc* desc) {
    if (!desc) return nullptr;
    // The lookup sees through wrappers, so a wrapped reference is typed by its symbol.
    if (const zrhxSymbol* symbol = zrhxExprSym(node)) return zrhxSymTypeDesc(symbol, desc);
    // No symbol types the expression: the given node's own fields, not those
    // of the node under its wrappers.
    *desc = zrhxTypeDesc{};
    desc->type = node ? node->type : 0;
    desc->length = node ? node->length : 0;
    desc->attribute1 = 1;
    return desc;
}

// The link is followed without a look at the kind, so pass only nodes whose link holds a node or
// null; a chain that loops back never ends.
zrhxExprNode* zrhxChainLast(zrhxExprNode* node) {
    if (!node) return nullptr;
    while (node->link.node) node = node->link.node;
    return node;
}

}  // extern "C"
