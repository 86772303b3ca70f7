// Finding a method's row by name, signature and package classes, closing the
// list's signature once, the passing of every parameter and building each
// row's wrapper only once.
#include <gtest/gtest.h>

#include "native_fixture.h"

namespace nativetest {
namespace {

using NativeResolve = NativeTest;
using callargstest::show;

using Resolver = int32_t (*)(zrhxCallArgs*, const char16_t*);

// Every resolver with its return letter and a return type it can build.
struct ResolverCase {
    // The resolver under test. It appends the letter below to the list's signature, so the letter
    // must be the one belonging to this function or no row will match.
    Resolver resolve;
    char16_t letter;
    // Goes into the row and decides which wrapper is generated. The resolver does not compare it,
    // but an unbuildable type would make the resolve fail for a reason that this test is not
    // about.
    int32_t returnType;
};

class EveryResolver : public NativeTest, public ::testing::WithParamInterface<ResolverCase> {};

TEST_P(EveryResolver, ClosesWithItsLetterAndFindsTheRow) {
    const ResolverCase& c = GetParam();
    // A decoy with the same signature and slot under another name. It comes first, so a resolver
    // that ignored names would return 0 instead of 1.
    addRow(u"other", std::u16string(u"(I)") + c.letter, c.returnType, {{ZRHX_TypeInt}});
    addRow(u"Fetch", std::u16string(u"(I)") + c.letter, c.returnType, {{ZRHX_TypeInt}});
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddInt(l, 7, 0);
    EXPECT_EQ(c.resolve(l, u"fetch"), 1);
    EXPECT_EQ(signatureOf(l), std::u16string(u"(I)") + c.letter);
    EXPECT_EQ(l->state & ZRHX_CALLARGS_CLOSED, ZRHX_CALLARGS_CLOSED);
    // The resolve builds the wrapper of the row it returns and leaves the rejected one alone.
    EXPECT_NE(row(1)->module, nullptr);
    EXPECT_EQ(row(0)->module, nullptr);
}

// ZRHX_TypeCharString has no entry because a row with that return type is never built, as the test
// of failed builds shows.
INSTANTIATE_TEST_SUITE_P(
    Letters, EveryResolver,
    ::testing::Values(ResolverCase{zrhxCallArgsResolveNone, u'V', ZRHX_TypeNone},
                      ResolverCase{zrhxCallArgsResolveDouble, u'F', ZRHX_TypeDouble},
                      ResolverCase{zrhxCallArgsResolveInt, u'I', ZRHX_TypeInt},
                      ResolverCase{zrhxCallArgsResolveBigInt, u'J', ZRHX_TypeBigInt},
                      ResolverCase{zrhxCallArgsResolveObj, u'P', ZRHX_TypeObj},
                      ResolverCase{zrhxCallArgsResolveHX3String, u'X', ZRHX_TypeHX3String},
                      ResolverCase{zrhxCallArgsResolveString, u'N', ZRHX_TypeString},
                      ResolverCase{zrhxCallArgsResolveBinary, u'B', ZRHX_TypeBinary},
                      ResolverCase{zrhxCallArgsResolveDate, u'D', ZRHX_TypeDate},
                      ResolverCase{zrhxCallArgsResolveTime, u'T', ZRHX_TypeTime},
                      ResolverCase{zrhxCallArgsResolveTimeStamp, u'S', ZRHX_TypeTimeStamp}));

TEST_F(NativeResolve, ClosesTheSignatureOnlyOnce) {
    addRow(u"m", u"(I)I", ZRHX_TypeInt, {{ZRHX_TypeInt}});
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddInt(l, 1, 0);
    EXPECT_EQ(zrhxCallArgsResolveInt(l, u"m"), 0);
    EXPECT_EQ(zrhxCallArgsResolveInt(l, u"m"), 0);
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"m"), 0) << "a closed list keeps its letter";
    EXPECT_EQ(signatureOf(l), u"(I)I");
    EXPECT_EQ(cc.units().size(), 1u) << "the wrapper is built once";
}

TEST_F(NativeResolve, ReturnTypeOfTheRowIsNotCompared) {
    addRow(u"m", u"()I", ZRHX_TypeBigInt);
    table();
    EXPECT_EQ(zrhxCallArgsResolveInt(list(), u"m"), 0);
    EXPECT_NE(lastSource().find("int64_t __mw"), std::string::npos) << lastSource();
}

// Name and signature: case does not count; anything else does.
struct NameCase {
    const char16_t* name;
    const char16_t* rowSignature;
    int32_t expected;
};

class ResolveByName : public NativeTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ResolveByName, NameAndSignatureIgnoreCase) {
    // The slot is a big integer by value in every case, just like the list's item. A result of -1
    // therefore comes from the name or the signature text and never from the passing.
    addRow(u"GetValue", GetParam().rowSignature, ZRHX_TypeInt, {{ZRHX_TypeBigInt}});
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddBigInt(l, 1, 0);
    EXPECT_EQ(zrhxCallArgsResolveInt(l, GetParam().name), GetParam().expected) << show(GetParam().name);
}

// The misses cover a name one letter short, one letter long and empty, then a signature with
// another parameter, another return letter, one parameter too many and an array mark.
INSTANTIATE_TEST_SUITE_P(Names, ResolveByName,
                         ::testing::Values(NameCase{u"GetValue", u"(J)I", 0}, NameCase{u"getvalue", u"(J)I", 0},
                                           NameCase{u"GETVALUE", u"(j)i", 0}, NameCase{u"GetValu", u"(J)I", -1},
                                           NameCase{u"GetValues", u"(J)I", -1}, NameCase{u"", u"(J)I", -1},
                                           NameCase{u"GetValue", u"(I)I", -1}, NameCase{u"GetValue", u"(J)J", -1},
                                           NameCase{u"GetValue", u"(JJ)I", -1},
                                           NameCase{u"GetValue", u"([J)I", -1}));

TEST_F(NativeResolve, FirstMatchingRowWins) {
    addRow(u"m", u"(I)V", ZRHX_TypeNone, {{ZRHX_TypeInt}});
    addRow(u"m", u"()V", ZRHX_TypeNone);
    addRow(u"M", u"()V", ZRHX_TypeNone);
    table();
    // Row 0 has the right name but takes an integer. Rows 1 and 2 both fit, as case is ignored,
    // and the lower number is returned.
    EXPECT_EQ(zrhxCallArgsResolveNone(list(), u"m"), 1);
    EXPECT_EQ(zrhxCallArgsResolveNone(list(), u"nothing"), -1);
}

// Class identities: third (or its stand-in), second, first (or the table's
// default), compared exactly.
zrhxClassInfo ident(const char16_t* first, const char16_t* second, const char16_t* third,
                   const char16_t* thirdAlt = nullptr) {
    // The texts are stored as pointers, not copied. The cases below pass string literals, which
    // last for the whole program.
    return zrhxClassInfo{nullptr, first, second, third, thirdAlt};
}

struct ClassCase {
    const char* what;
    zrhxClassInfo call;
    zrhxClassInfo row;
    bool matches;
};

class ResolveByClass : public NativeTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ResolveByClass, ClassTextsAreComparedExactly) {
    // Copies, because the parameter is const while the row and the list take pointers to
    // modifiable class infos. They must stay alive until the resolve below has compared them.
    zrhxClassInfo rowInfo = GetParam().row;
    zrhxClassInfo callInfo = GetParam().call;
    addRow(u"m", u"(P)V", ZRHX_TypeNone, {{ZRHX_TypeObj}}, {&rowInfo});
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddPackage(l, nullptr);
    // Adding a null package still appends a class node, whose class info is null. The test fills
    // it in directly and so needs no real object of that class.
    l->signature->firstClass->classInfo = &callInfo;
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"m"), GetParam().matches ? 0 : -1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ResolveByClass,
    ::testing::Values(
        ClassCase{"same", ident(u"a", u"b", u"c"), ident(u"a", u"b", u"c"), true},
        ClassCase{"first in other case", ident(u"A", u"b", u"c"), ident(u"a", u"b", u"c"), false},
        ClassCase{"second differs", ident(u"a", u"x", u"c"), ident(u"a", u"b", u"c"), false},
        ClassCase{"third differs", ident(u"a", u"b", u"x"), ident(u"a", u"b", u"c"), false},
        ClassCase{"third longer", ident(u"a", u"b", u"cc"), ident(u"a", u"b", u"c"), false},
        ClassCase{"null and empty", ident(u"a", nullptr, u""), ident(u"a", u"", nullptr), true},
        ClassCase{"third from its stand-in", ident(u"a", u"b", nullptr, u"c"), ident(u"a", u"b", u"c"), true},
        ClassCase{"stand-in differs", ident(u"a", u"b", nullptr, u"x"), ident(u"a", u"b", u"c"), false},
        ClassCase{"first defaults on the call", ident(nullptr, u"b", u"c"), ident(u"DEFAULT", u"b", u"c"), true},
        ClassCase{"first defaults on the row", ident(u"DEFAULT", u"b", u"c"), ident(nullptr, u"b", u"c"), true},
        ClassCase{"first null against other", ident(nullptr, u"b", u"c"), ident(u"a", u"b", u"c"), false},
        ClassCase{"both first null", ident(nullptr, nullptr, nullptr), ident(nullptr, nullptr, nullptr), true}));

TEST_F(NativeResolve, OnlyTheCommonPrefixOfClassesCounts) {
    zrhxClassInfo one = ident(u"a", u"b", u"one");
    zrhxClassInfo two = ident(u"a", u"b", u"two");
    zrhxClassInfo other = ident(u"a", u"b", u"other");
    // Each of these rows has one class against two on the list, so a single pair is compared. Row
    // 0 fails on other against one; row 1 matches on one against one, and the list's second class,
    // two, has no partner and is not looked at.
    addRow(u"m", u"(PP)V", ZRHX_TypeNone, {{ZRHX_TypeObj}, {ZRHX_TypeObj}}, {&other});
    addRow(u"m", u"(PP)V", ZRHX_TypeNone, {{ZRHX_TypeObj}, {ZRHX_TypeObj}}, {&one});
    addRow(u"n", u"(PP)V", ZRHX_TypeNone, {{ZRHX_TypeObj}, {ZRHX_TypeObj}});
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddPackage(l, nullptr);
    zrhxCallArgsAddPackage(l, nullptr);
    // Two packages give two nodes, so the first and the last are different here and can carry
    // different classes.
    l->signature->firstClass->classInfo = &one;
    l->signature->lastClass->classInfo = &two;
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"m"), 1);
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"n"), 2) << "a row without classes matches any";
}

TEST_F(NativeResolve, NullClassInfoMatchesNoClassNode) {
    zrhxClassInfo one = ident(u"a", u"b", u"one");
    addRow(u"m", u"(P)V", ZRHX_TypeNone, {{ZRHX_TypeObj}}, {&one});
    // A node with a null class info is not the same as having no node. It does not even match the
    // list's null, so row 1 is refused and just row 2, which has no nodes, is found.
    addRow(u"n", u"(P)V", ZRHX_TypeNone, {{ZRHX_TypeObj}}, {nullptr});
    addRow(u"o", u"(P)V", ZRHX_TypeNone, {{ZRHX_TypeObj}});
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddPackage(l, nullptr);
    ASSERT_EQ(l->signature->firstClass->classInfo, nullptr);
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"m"), -1);
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"n"), -1);
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"o"), 2);
}

TEST_F(NativeResolve, PassingMustMatchBeforeAndAfterTheBuild) {
    addRow(u"m", u"(I)I", ZRHX_TypeInt, {{ZRHX_TypeInt}});
    table();
    int32_t value = 0;
    zrhxIndicator indicator = 0;
    zrhxCallArgs* byRef = list();
    zrhxCallArgsAddIntRef(byRef, &value, &indicator);
    // A reference adds the same letter as a value, so the signature text fits and the passing
    // flags of the slot have to reject the row.
    EXPECT_EQ(zrhxCallArgsResolveInt(byRef, u"m"), -1);
    EXPECT_TRUE(cc.units().empty()) << "nothing is built for a mismatch";

    zrhxCallArgs* byValue = list();
    zrhxCallArgsAddInt(byValue, 1, 0);
    EXPECT_EQ(zrhxCallArgsResolveInt(byValue, u"m"), 0);
    // The first resolve closed this list, so it is reset and filled again. The row now has a
    // module, and the mismatch must still be found rather than hidden by returning the built row
    // early.
    zrhxCallArgsReset(byRef);
    zrhxCallArgsAddIntRef(byRef, &value, &indicator);
    EXPECT_EQ(zrhxCallArgsResolveInt(byRef, u"m"), -1);
    EXPECT_EQ(cc.units().size(), 1u);
}

TEST_F(NativeResolve, ArrayPassingMatchesItsSlot) {
    // An array shows in two places, the bracket in the signature and the flag on the slot, and
    // both must agree with the list.
    addRow(u"m", u"([I)V", ZRHX_TypeNone, {{ZRHX_TypeInt, ZRHX_CALLARG_ARRAY}});
    table();
    int32_t values[2] = {};
    zrhxIndicator indicators[2] = {};
    zrhxCallArgs* l = list();
    zrhxCallArgsAddIntArray(l, values, indicators, 2);
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"m"), 0);
}

TEST_F(NativeResolve, RowWithMoreSlotsThanTheListHasItemsDoesNotMatch) {
    // The text names one parameter but the row has two slots. Name and signature match, so the
    // number of slots must be checked against the items before a wrapper is built.
    addRow(u"m", u"(I)V", ZRHX_TypeNone, {{ZRHX_TypeInt}, {ZRHX_TypeInt}});
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddInt(l, 1, 0);
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"m"), -1);
    EXPECT_TRUE(cc.units().empty());
}

TEST_F(NativeResolve, BuiltRowIsReturnedWithoutASecondBuild) {
    addRow(u"a", u"()V", ZRHX_TypeNone);
    addRow(u"b", u"()V", ZRHX_TypeNone);
    table();
    // The second row is built first on purpose, so that the order of building differs from the
    // order in the table when the chain of modules is checked.
    EXPECT_EQ(zrhxCallArgsResolveNone(list(), u"b"), 1);
    EXPECT_EQ(zrhxCallArgsResolveNone(list(), u"a"), 0);
    void* module = row(1)->module;
    EXPECT_EQ(zrhxCallArgsResolveNone(list(), u"B"), 1);
    EXPECT_EQ(row(1)->module, module);
    EXPECT_EQ(cc.units().size(), 2u);
    // A newly built row goes to the front of the chain: row 0 was built last and leads, followed
    // by row 1. The repeated resolve of B must not link row 1 a second time.
    EXPECT_EQ(program.globalBlock()->wrapperModules, row(0));
    EXPECT_EQ(row(0)->nextModule, row(1));
}

TEST_F(NativeResolve, FailedBuildIsTriedAgainOnTheNextResolve) {
    addRow(u"m", u"()I", ZRHX_TypeInt);
    addRow(u"c", u"()V", ZRHX_TypeCharString);
    table();
    // Each of the next three resolves fails at a different point: compiling, creating the source
    // output, and creating the unit. Each switch is turned off before the resolve that tests the
    // next one, so the failures do not hide each other.
    cc.failCompiles(true);
    EXPECT_EQ(zrhxCallArgsResolveInt(list(), u"m"), -1);
    files.failCreation(true);
    cc.failCompiles(false);
    EXPECT_EQ(zrhxCallArgsResolveInt(list(), u"m"), -1);
    files.failCreation(false);
    cc.failUnits(true);
    EXPECT_EQ(zrhxCallArgsResolveInt(list(), u"m"), -1);
    cc.failUnits(false);
    // A failed build must leave the module null, because a set module is what marks a row as
    // built. With a leftover value the next resolve would return a row that cannot be invoked.
    EXPECT_EQ(row(0)->module, nullptr);
    EXPECT_EQ(zrhxCallArgsResolveInt(list(), u"m"), 0);
    EXPECT_NE(row(0)->module, nullptr);
    EXPECT_EQ(zrhxCallArgsResolveNone(list(), u"c"), -1) << "return type 10 is never built";
    // One row was built, yet three units are recorded, so failed attempts count here as well.
    EXPECT_EQ(cc.units().size(), 3u);
}

TEST_F(NativeResolve, NoTableNoRow) {
    // table() is not called, so the context has no method table. The signature is still closed
    // with V, which shows that closing comes before the search and does not depend on finding a
    // row.
    zrhxCallArgs* l = list();
    EXPECT_EQ(zrhxCallArgsResolveNone(l, u"m"), -1);
    EXPECT_EQ(signatureOf(l), u"()V");
}

}  // namespace
}  // namespace nativetest
