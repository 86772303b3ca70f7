/*
 * Builds small expression trees and checks two predicates on them: whether an expression consists
 * of literals, and whether it is a numeric constant. The table pairs a builder for each tree shape
 * with both expected answers, and one parameterised test runs each row with a fresh set of leaves.
 * The separate tests cover what a row can't express: the option that changes the answer for
 * divisions, operands that must not be followed, and chains too deep for recursion.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "codegen/expr_tree.h"
#include "hx3/program.h"
#include "symbols_fixture.h"

namespace {

using codegentest::Symbols;
using codegentest::Tree;

// Leaves the cases combine.
struct Leaves {
    Tree tree;
    Symbols symbols;
    zrhxExprNode* lit() { return tree.scalar(symbols.literal(ZRHX_TypeInt)); }
    zrhxExprNode* dbl() { return tree.scalar(symbols.literal(ZRHX_TypeDouble)); }
    zrhxExprNode* var() { return tree.scalar(symbols.variable()); }
};

struct Case {
    const char* name;
    // Takes the leaves by reference, so a tree is built inside the running test and not while the
    // static table is initialised.
    std::function<zrhxExprNode*(Leaves&)> build;
    // Expected result of zrhxExprIsLiteralOnly, 1 or 0.
    int32_t literalOnly;
    // Expected result of zrhxExprIsConstNumeric. It differs from literalOnly where a literal is
    // not a usable number, as with strings and dates, or where an assignment's target is a
    // variable.
    int32_t constNumeric;
};

// A missing expression counts as 1 for both predicates, with or without a wrapper around it, while
// a reference without a symbol counts as 0. Case names also become test names, so two of them must
// not become equal once their punctuation is replaced.
const Case kCases[] = {
    {"null expression", [](Leaves&) { return nullptr; }, 1, 1},
    {"integer literal", [](Leaves& l) { return l.lit(); }, 1, 1},
    {"variable", [](Leaves& l) { return l.var(); }, 0, 0},
    {"reference without symbol", [](Leaves& l) { return l.tree.scalar(nullptr); }, 0, 0},
    {"wrapped literal", [](Leaves& l) { return l.tree.paren(l.tree.paren(l.lit())); }, 1, 1},
    {"wrapper of nothing", [](Leaves& l) { return l.tree.paren(nullptr); }, 1, 1},
    {"negated literal", [](Leaves& l) { return l.tree.unary(ZRHXC_ExprMinus, l.dbl()); }, 1, 1},
    {"negated variable", [](Leaves& l) { return l.tree.unary(ZRHXC_ExprMinus, l.var()); }, 0, 0},
    {"sum of literals", [](Leaves& l) { return l.tree.binary(ZRHXC_ExprAdd, l.lit(), l.dbl()); }, 1, 1},
    {"sum with a variable on the left",
     [](Leaves& l) { return l.tree.binary(ZRHXC_ExprAdd, l.var(), l.lit()); }, 0, 0},
    {"sum with a variable on the right",
     [](Leaves& l) { return l.tree.binary(ZRHXC_ExprAdd, l.lit(), l.var()); }, 0, 0},
    // The assignment's target is not part of the literal test, but it is of
    // the numeric one.
    {"assignment of a literal to a variable",
     [](Leaves& l) { return l.tree.binary(ZRHXC_ExprAsgn, l.var(), l.lit()); }, 1, 0},
    {"assignment of a variable",
     [](Leaves& l) { return l.tree.binary(ZRHXC_ExprAsgn, l.lit(), l.var()); }, 0, 0},
    {"assignment of literals",
     [](Leaves& l) { return l.tree.binary(ZRHXC_ExprAsgn, l.lit(), l.lit()); }, 1, 1},
    {"division of literals", [](Leaves& l) { return l.tree.binary(ZRHXC_ExprDiv, l.lit(), l.lit()); }, 1, 1},
    {"nested operators",
     [](Leaves& l) {
         // Mixes a wrapper, a unary node and two levels of binary nodes; each path ends in a
         // numeric literal, so both answers stay 1.
         return l.tree.paren(l.tree.binary(ZRHXC_ExprMult, l.tree.unary(ZRHXC_ExprPlus, l.lit()),
                                           l.tree.binary(ZRHXC_ExprSub, l.dbl(), l.lit())));
     },
     1, 1},
    {"deep variable",
     [](Leaves& l) {
         // The variable sits two levels down on the right, behind literals, so a walk that stopped
         // after the first level would wrongly answer 1.
         return l.tree.binary(ZRHXC_ExprMult, l.lit(), l.tree.binary(ZRHXC_ExprSub, l.lit(), l.var()));
     },
     0, 0},
    {"function call", [](Leaves& l) { return l.tree.make(ZRHXC_ExprFunc); }, 0, 0},
    {"array node over a literal", [](Leaves& l) { return l.tree.arr(l.lit()); }, 0, 0},
    // Literals that are no numeric constants.
    {"string literal",
     [](Leaves& l) { return l.tree.scalar(l.symbols.literal(ZRHX_TypeHX3String)); }, 1, 0},
    {"decimal literal", [](Leaves& l) { return l.tree.scalar(l.symbols.literal(ZRHX_TypeDec)); }, 1, 1},
    {"date literal", [](Leaves& l) { return l.tree.scalar(l.symbols.literal(ZRHX_TypeDate)); }, 1, 0},
    {"character literal",
     [](Leaves& l) { return l.tree.scalar(l.symbols.literal(ZRHX_TypeCharString)); }, 1, 0},
    {"tinyint literal", [](Leaves& l) { return l.tree.scalar(l.symbols.literal(ZRHX_TypeTinyInt)); }, 1, 1},
    {"literal of type 0", [](Leaves& l) { return l.tree.scalar(l.symbols.literal(ZRHX_TypeInvalid)); }, 1, 0},
    {"literal without CONS", [](Leaves& l) { return l.tree.scalar(l.symbols.literal(ZRHX_TypeInt, 0)); }, 1, 0},
    {"pseudo-literal",
     [](Leaves& l) {
         // CONS is set here, unlike in the row above, so it is the PSEUDOLIT flag that makes the
         // numeric answer 0. The literal test still gives 1.
         return l.tree.scalar(l.symbols.literal(ZRHX_TypeInt, ZRHX_SYM_CONS | ZRHX_SYM_PSEUDOLIT));
     },
     1, 0},
    {"constant variable",
     [](Leaves& l) { return l.tree.scalar(l.symbols.make(ZRHX_SymVar, ZRHX_TypeInt, ZRHX_SYM_CONS)); }, 0, 0},
};

class ExprPredicates : public ::testing::TestWithParam<Case> {};

TEST_P(ExprPredicates, LiteralOnlyAndConstNumeric) {
    Leaves leaves;
    zrhxExprNode* node = GetParam().build(leaves);
    // Zeroed, so the option to ignore division by zero is off, and the row dividing two literals
    // can expect 1.
    zrhxGlobalBlock zrhx{};
    const zrhxExprOwner owner{&zrhx};
    EXPECT_EQ(zrhxExprIsLiteralOnly(node), GetParam().literalOnly);
    EXPECT_EQ(zrhxExprIsConstNumeric(&owner, node), GetParam().constNumeric);
    // Without a global block no option is set.
    const zrhxExprOwner bare{nullptr};
    EXPECT_EQ(zrhxExprIsConstNumeric(&bare, node), GetParam().constNumeric);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExprPredicates, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold just letters, digits and underscores: "sum of
                             // literals" becomes sum_of_literals. The cast to unsigned char is
                             // needed because std::isalnum is undefined for negative char values.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ExprConstNumeric, DivisionIsNeverConstantWhenDivisionByZeroIsIgnored) {
    Leaves l;
    zrhxExprNode* division = l.tree.binary(ZRHXC_ExprDiv, l.lit(), l.lit());
    // Puts the division under a wrapper, a sum and a minus, so the option has to take effect at
    // depth and not just at the root.
    zrhxExprNode* nested = l.tree.unary(ZRHXC_ExprMinus,
                                        l.tree.binary(ZRHXC_ExprAdd, l.lit(), l.tree.paren(division)));
    zrhxExprNode* product = l.tree.binary(ZRHXC_ExprMult, l.lit(), l.lit());

    zrhxGlobalBlock zrhx{};
    const zrhxExprOwner owner{&zrhx};
    // Complementing gives an int, which the cast cuts back to one byte: all bits of this byte are
    // set except the tested one.
    zrhx.options[6] = static_cast<uint8_t>(~ZRHX_OPT6_DBZ_IGNORE);  // every other option
    zrhx.options[7] = 0xFF;
    // With the other bits of bytes 6 and 7 set, both trees are still constant, so none of those
    // bits may be mistaken for the division option.
    EXPECT_EQ(zrhxExprIsConstNumeric(&owner, division), 1);
    EXPECT_EQ(zrhxExprIsConstNumeric(&owner, nested), 1);

    zrhx.options[6] = ZRHX_OPT6_DBZ_IGNORE;
    EXPECT_EQ(zrhxExprIsConstNumeric(&owner, division), 0);
    EXPECT_EQ(zrhxExprIsConstNumeric(&owner, nested), 0);
    // There is no division in this tree, so the option leaves its answer at 1.
    EXPECT_EQ(zrhxExprIsConstNumeric(&owner, product), 1);
    // This predicate takes no owner and so can't depend on the option; the division remains
    // literal-only.
    EXPECT_EQ(zrhxExprIsLiteralOnly(division), 1);
}

TEST(ExprLiteralOnly, AssignmentTargetIsNeverLookedAt) {
    // A target that would crash if it were followed.
    Leaves l;
    zrhxExprNode* bogus = l.tree.make(ZRHXC_ExprScalar);
    // The node itself is valid but its symbol pointer is not, so reading the symbol's fields would
    // most likely crash the test.
    bogus->link.any = reinterpret_cast<void*>(uintptr_t{0x10});
    zrhxExprNode* assignment = l.tree.binary(ZRHXC_ExprAsgn, bogus, l.lit());
    EXPECT_EQ(zrhxExprIsLiteralOnly(assignment), 1);
    // The right operand of other operators is not looked at after a failing left.
    zrhxExprNode* sum = l.tree.binary(ZRHXC_ExprAdd, l.var(), bogus);
    // The variable on the left already settles the answer as 0, so the bad pointer on the right
    // must stay untouched.
    EXPECT_EQ(zrhxExprIsLiteralOnly(sum), 0);
}

// With one stack frame per level, 200000 levels could exhaust the stack, so the predicates have to
// loop along single-operand nodes and along the right sides of assignments.
TEST(ExprLiteralOnly, LongChainsOfWrappersAndUnaryNodesNeedNoRecursion) {
    Leaves l;
    zrhxExprNode* node = l.lit();
    for (int i = 0; i < 200000; ++i)
        node = (i % 2) ? l.tree.paren(node) : l.tree.unary(ZRHXC_ExprNot, node);
    // Wrappers and unary nodes alternate, so the loop must handle both kinds in turn; the literal
    // at the bottom decides the answer.
    EXPECT_EQ(zrhxExprIsLiteralOnly(node), 1);
    // Also shows that a null owner is accepted, not just an owner with a null global block.
    EXPECT_EQ(zrhxExprIsConstNumeric(nullptr, node), 1);
    // A long chain of assignments a = b = ... = literal runs through the right sides.
    zrhxExprNode* chain = l.lit();
    // Each round makes the chain so far the right operand of a new assignment. A variable is the
    // target at each level, so the answer 1 also depends on targets being left out.
    for (int i = 0; i < 200000; ++i) chain = l.tree.binary(ZRHXC_ExprAsgn, l.var(), chain);
    EXPECT_EQ(zrhxExprIsLiteralOnly(chain), 1);
}

}  // namespace
