/*
 * Checks the type description that zrhxSymTypeDesc fills in from a symbol. Type, length, scale and
 * attributes are copied, while the flags are cut down to four and may be joined by those of a
 * second symbol: the base of a string or binary variable, or the element of an array. The describe
 * helper runs each case on a descriptor filled with junk.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "codegen/symbols.h"
#include "symbols_fixture.h"

namespace {

using codegentest::Symbols;

constexpr uint64_t kAllFlags = ~0ull;

zrhxTypeDesc describe(const zrhxSymbol* symbol) {
    zrhxTypeDesc desc;
    // A field that the function forgets to write keeps the 0xAB pattern instead of passing by
    // chance as zero.
    std::memset(&desc, 0xAB, sizeof desc);
    EXPECT_EQ(zrhxSymTypeDesc(symbol, &desc), &desc);
    return desc;
}

TEST(SymbolsTypeDesc, CopiesTheTypeFieldsAndKeepsOnlyFourFlags) {
    Symbols symbols;
    zrhxSymbol* s = symbols.make(ZRHX_SymVar, ZRHX_TypeTimeStamp, kAllFlags);
    s->length = 26;
    s->scale = -6;
    s->attribute1 = 0xFFFFFFFF;
    s->attribute2 = 2;
    s->attribute3 = 3;
    const zrhxTypeDesc d = describe(s);
    EXPECT_EQ(d.flags, ZRHX_SYM_VARYING | ZRHX_SYM_IDENTITY | ZRHX_SYM_CHARSET | ZRHX_SYM_NATIONAL);
    // The four kept bits are 9, 19, 25 and 35. The last one lies above bit 31, so the flags must
    // stay 64 bits wide all the way.
    EXPECT_EQ(d.flags, 0x802080200u);
    EXPECT_EQ(d.type, ZRHX_TypeTimeStamp);
    EXPECT_EQ(d.length, 26u);
    EXPECT_EQ(d.scale, -6);
    EXPECT_EQ(d.attribute1, 0xFFFFFFFFu);
    EXPECT_EQ(d.attribute2, 2u);
    EXPECT_EQ(d.attribute3, 3u);
}

TEST(SymbolsTypeDesc, StringsAndBinaryTakeTheFlagsOfTheirBase) {
    Symbols symbols;
    // The type of the base plays no part, since it is an integer here. Its ESA flag is not one of
    // the four and must be dropped on the way.
    zrhxSymbol* base = symbols.make(ZRHX_SymVar, ZRHX_TypeInt, ZRHX_SYM_NATIONAL | ZRHX_SYM_ESA);
    for (uint32_t type : {ZRHX_TypeHX3String, ZRHX_TypeCharString, ZRHX_TypeString, ZRHX_TypeBinary}) {
        zrhxSymbol* s = symbols.make(ZRHX_SymVar, type, ZRHX_SYM_VARYING);
        s->base = base;
        EXPECT_EQ(describe(s).flags, ZRHX_SYM_VARYING | ZRHX_SYM_NATIONAL) << type;
    }
    // Other types ignore a base.
    for (uint32_t type : {ZRHX_TypeInt, ZRHX_TypeDate, ZRHX_TypeNone, ZRHX_TypeObj}) {
        zrhxSymbol* s = symbols.make(ZRHX_SymVar, type, ZRHX_SYM_VARYING);
        s->base = base;
        EXPECT_EQ(describe(s).flags, ZRHX_SYM_VARYING) << type;
    }
}

TEST(SymbolsTypeDesc, AnArrayTakesTheFlagsOfItsElementSymbol) {
    Symbols symbols;
    zrhxSymbol* element = symbols.make(ZRHX_SymVar, ZRHX_TypeString, ZRHX_SYM_CHARSET);
    zrhxArrayInfo info{};
    info.flags = ZRHX_SYM_NATIONAL;  // the array record's own words do not count
    info.element = element;
    zrhxSymbol* arr = symbols.make(ZRHX_SymArr, ZRHX_TypeString, ZRHX_SYM_IDENTITY);
    // For an array, base holds an array record and not a symbol, so the kind of the symbol must be
    // looked at before base is read.
    arr->base = &info;
    EXPECT_EQ(describe(arr).flags, ZRHX_SYM_IDENTITY | ZRHX_SYM_CHARSET);

    info.element = nullptr;  // no element symbol: only the array's own flags
    EXPECT_EQ(describe(arr).flags, ZRHX_SYM_IDENTITY);
}

TEST(SymbolsTypeDesc, NullArgumentsGiveNull) {
    Symbols symbols;
    zrhxTypeDesc desc{};
    EXPECT_EQ(zrhxSymTypeDesc(nullptr, &desc), nullptr);
    EXPECT_EQ(zrhxSymTypeDesc(symbols.variable(), nullptr), nullptr);
}

}  // namespace
