// The two recursive tests on expressions. Both loop through wrappers and
// unary nodes (and the literal test through the value side of an
// assignment) and recurse only into the operands of two-operand nodes.
#include "codegen/expr_tree.h"
#include "hx3/program.h"
#include "hx3/vocabulary.h"

namespace {

bool isLiteralSymbol(const zrhxSymbol* symbol) {
    return symbol && symbol->kind == ZRHX_SymLiteral;
}

// A literal of type TinyInt to Double, a constant and no pseudo-literal.
bool isNumericConstant(const zrhxSymbol* symbol) {
    return isLiteralSymbol(symbol) && symbol->type >= ZRHX_TypeTinyInt &&
           symbol->type <= ZRHX_TypeDouble && (symbol->flags & ZRHX_SYM_CONS) != 0 &&
           (symbol->flags & ZRHX_SYM_PSEUDOLIT) == 0;
}

bool divisionByZeroIgnored(const zrhxExprOwner* owner) {
    return owner && owner->zrhx && (owner->zrhx->options[6] & ZRHX_OPT6_DBZ_IGNORE) != 0;
}

}  // namespace

extern "C" {

int32_t zrhxExprIsLiteralOnly(zrhxExprNode* node) {
    for (;;) {
        if (!node) return 1;
        switch (node->kind) {
        case ZRHXC_ExprParen:
            node = node->link.node;
            break;
        case ZRHXC_ExprScalar:
            return isLiteralSymbol(node->link.symbol) ? 1 : 0;
        case ZRHXC_ExprUnOp:
            node = node->operand1;
            break;
        case ZRHXC_ExprBinOp:
            if (node->link.op == ZRHXC_ExprAsgn) {
                node = node->operand2;
                break;
            }
            if (!zrhxExprIsLiteralOnly(node->operand1)) return 0;
            node = node->operand2;
            break;
        default:
            return 0;
        }
    }
}

int32_t zrhxExprIsConstNumeric(const zrhxExprOwner* owner, zrhxExprNode* node) {
    for (;;) {
        if (!node) return 1;
        switch (node->kind) {
        case ZRHXC_ExprParen:
            node = node->link.node;
            break;
        case ZRHXC_ExprScalar:
            return isNumericConstant(node->link.symbol) ? 1 : 0;
        case ZRHXC_ExprUnOp:
            node = node->operand1;
            break;
        case ZRHXC_ExprBinOp:
            if (node->link.op == ZRHXC_ExprDiv && divisionByZeroIgnored(owner)) return 0;
            if (!zrhxExprIsConstNumeric(owner, node->operand1)) return 0;
            node = node->operand2;
            break;
        default:
            return 0;
        }
    }
}

}  // extern "C"
