/*
 * Checks the helpers that read an expression node: skipping wrappers, finding its symbol, result
 * or linked node, describing its type, and walking to the end of a chain. The nodes are built by
 * hand with conflicting values in neighbouring fields, so a helper that reads the wrong field
 * gives a visibly wrong answer. The symbol lookups see through wrappers, but the type description
 * falls back to the fields of the node it was given when there is no symbol.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "codegen/expr_tree.h"
#include "symbols_fixture.h"

namespace {

using codegentest::Symbols;
using codegentest::Tree;

class ExprTree : public ::testing::Test {
protected:
    Tree tree;
    Symbols symbols;
};

TEST_F(ExprTree, UnwrapSkipsEveryWrapperAndKeepsNull) {
    zrhxSymbol* x = symbols.variable();
    zrhxExprNode* leaf = tree.scalar(x);
    zrhxExprNode* wrapped = tree.paren(tree.paren(tree.paren(leaf)));

    EXPECT_EQ(zrhxExprUnwrap(wrapped), leaf);
    EXPECT_EQ(zrhxExprUnwrap(leaf), leaf);
    EXPECT_EQ(zrhxExprUnwrap(nullptr), nullptr);
    // A wrapper around nothing unwraps to null, not to the wrapper itself, so callers must check
    // the result even for a non-null argument.
    EXPECT_EQ(zrhxExprUnwrap(tree.paren(nullptr)), nullptr);
    EXPECT_EQ(zrhxExprRefSym(wrapped), x);
    EXPECT_EQ(zrhxExprSym(wrapped), x);
}

TEST_F(ExprTree, ReferenceResultAndLinkedNodeAnswerOnlyForTheirKinds) {
    zrhxSymbol* x = symbols.variable();
    zrhxSymbol* result = symbols.make(ZRHX_SymTemp, ZRHX_TypeInt);
    zrhxExprNode* ref = tree.scalar(x);
    ref->result = result;  // never read for a symbol reference
    zrhxExprNode* sum = tree.binary(ZRHXC_ExprAdd, ref, ref);
    sum->result = result;
    zrhxExprNode* target = tree.make(ZRHXC_ExprFunc);
    zrhxExprNode* arr = tree.arr(target);

    EXPECT_EQ(zrhxExprRefSym(ref), x);
    // The sum has a result symbol but is no reference, so it must not be reported here;
    // zrhxExprResultSym below is the one that returns it.
    EXPECT_EQ(zrhxExprRefSym(sum), nullptr);
    EXPECT_EQ(zrhxExprRefSym(nullptr), nullptr);

    EXPECT_EQ(zrhxExprResultSym(ref), nullptr);
    EXPECT_EQ(zrhxExprResultSym(tree.paren(sum)), result);
    EXPECT_EQ(zrhxExprResultSym(nullptr), nullptr);

    EXPECT_EQ(zrhxExprLinkedNode(tree.paren(arr)), target);
    EXPECT_EQ(zrhxExprLinkedNode(sum), nullptr);
    EXPECT_EQ(zrhxExprLinkedNode(nullptr), nullptr);
}

TEST_F(ExprTree, ExprSymOfAReferenceWithoutSymbolIsNullNotItsResult) {
    zrhxExprNode* ref = tree.scalar(nullptr);
    // Set so that a fallback from the missing symbol to the result would show up as a non-null
    // answer.
    ref->result = symbols.variable();
    EXPECT_EQ(zrhxExprSym(ref), nullptr);
    EXPECT_EQ(zrhxExprSym(nullptr), nullptr);

    zrhxExprNode* call = tree.make(ZRHXC_ExprMeth);
    EXPECT_EQ(zrhxExprSym(call), nullptr);
    call->result = symbols.variable();
    // For a node that is no reference, the symbol is its result, found through the wrapper as
    // well.
    EXPECT_EQ(zrhxExprSym(tree.paren(call)), call->result);
}

TEST_F(ExprTree, TypeDescOfAnExpressionWithASymbolIsTheSymbols) {
    // Two flags go in but the descriptor below holds IDENTITY alone, so CONS must be filtered out
    // and not copied along.
    zrhxSymbol* s = symbols.make(ZRHX_SymVar, ZRHX_TypeDec, ZRHX_SYM_IDENTITY | ZRHX_SYM_CONS);
    s->length = 12;
    s->scale = 3;
    s->attribute1 = 7;
    s->attribute2 = 8;
    s->attribute3 = 9;
    zrhxExprNode* ref = tree.paren(tree.scalar(s));
    ref->type = ZRHX_TypeDate;  // the node's own fields do not count
    ref->length = 99;

    zrhxTypeDesc desc;
    // Fills the descriptor with a nonzero pattern so that a field left unwritten can't pass for a
    // correct zero.
    std::memset(&desc, 0xAB, sizeof desc);
    EXPECT_EQ(zrhxExprTypeDesc(ref, &desc), &desc);
    EXPECT_EQ(desc.flags, ZRHX_SYM_IDENTITY);
    EXPECT_EQ(desc.type, ZRHX_TypeDec);
    EXPECT_EQ(desc.length, 12u);
    EXPECT_EQ(desc.scale, 3);
    EXPECT_EQ(desc.attribute1, 7u);
    EXPECT_EQ(desc.attribute2, 8u);
    EXPECT_EQ(desc.attribute3, 9u);
}

TEST_F(ExprTree, TypeDescWithoutSymbolReadsTheGivenNodeNotTheUnwrappedOne) {
    zrhxExprNode* inner = tree.make(ZRHXC_ExprConvert);
    inner->type = ZRHX_TypeDouble;
    inner->length = 8;
    // The wrapper and its content disagree on purpose: a CharString of length 40 outside, a Double
    // of length 8 inside. The descriptor must show 40.
    zrhxExprNode* outer = tree.paren(inner);
    outer->type = ZRHX_TypeCharString;
    outer->length = 40;

    zrhxTypeDesc desc;
    std::memset(&desc, 0xAB, sizeof desc);
    zrhxExprTypeDesc(outer, &desc);
    EXPECT_EQ(desc.flags, 0u);
    EXPECT_EQ(desc.type, ZRHX_TypeCharString);
    EXPECT_EQ(desc.length, 40u);
    EXPECT_EQ(desc.scale, 0);
    // Without a symbol attribute1 defaults to 1, whereas the other two attributes and the scale
    // default to 0.
    EXPECT_EQ(desc.attribute1, 1u);
    EXPECT_EQ(desc.attribute2, 0u);
    EXPECT_EQ(desc.attribute3, 0u);

    // A reference whose symbol is missing has no symbol either.
    zrhxExprNode* ref = tree.scalar(nullptr);
    ref->type = ZRHX_TypeInt;
    ref->length = 4;
    // The descriptor still holds the CharString of length 40 from above, so Int and 4 prove that
    // it was written again.
    zrhxExprTypeDesc(ref, &desc);
    EXPECT_EQ(desc.type, ZRHX_TypeInt);
    EXPECT_EQ(desc.length, 4u);
}

TEST_F(ExprTree, TypeDescOfNullNodeIsAnInvalidTypeAndNullDescriptorIsRefused) {
    zrhxTypeDesc desc;
    std::memset(&desc, 0xAB, sizeof desc);
    EXPECT_EQ(zrhxExprTypeDesc(nullptr, &desc), &desc);
    EXPECT_EQ(desc.flags, 0u);
    EXPECT_EQ(desc.type, ZRHX_TypeInvalid);
    EXPECT_EQ(desc.length, 0u);
    EXPECT_EQ(desc.attribute1, 1u);
    // With nowhere to write, the call returns null even though the node is valid.
    EXPECT_EQ(zrhxExprTypeDesc(tree.make(ZRHXC_ExprFunc), nullptr), nullptr);
}

TEST_F(ExprTree, ChainLastFollowsTheLinkFieldWhateverTheKinds) {
    EXPECT_EQ(zrhxChainLast(nullptr), nullptr);
    zrhxExprNode* last = tree.make(ZRHXC_ExprSel);
    zrhxExprNode* middle = tree.arr(last);
    // Three different kinds are linked here: wrapper, array node, selection. Unwrapping would stop
    // at the array node, while the chain walk goes on to the last.
    zrhxExprNode* first = tree.paren(middle);
    EXPECT_EQ(zrhxChainLast(first), last);
    EXPECT_EQ(zrhxChainLast(last), last);
}

}  // namespace
