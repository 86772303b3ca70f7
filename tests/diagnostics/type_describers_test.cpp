/*
 * Checks the texts that describe a type, an expression's type and a variable, written into a
 * buffer of the caller. The functions return that buffer, so a call can be wrapped directly in
 * utf8(). The size passed includes the terminator, and a text that does not fit is cut and ended
 * with three dots. Symbols come from one helper, which the variable tests extend with a name and
 * column data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "diagnostics/type_describers.h"
#include "diagnostics_fixture.h"
#include "hx3/vocabulary.h"

namespace diagtest {
namespace {

using Describers = DiagnosticsTest;

// Fields not given stay zero, so a symbol made here has no name.
zrhxSymbol symbolOf(uint32_t type, uint64_t flags, uint64_t length, int32_t scale) {
    zrhxSymbol s{};
    s.type = type;
    s.flags = flags;
    s.length = length;
    s.scale = scale;
    s.kind = ZRHX_SymVar;
    return s;
}

struct TypeCase {
    uint32_t type;
    uint64_t flags;
    uint64_t length;
    int32_t scale;
    // The expected text of the bare type; the next field is the text with length, precision or
    // scale in brackets.
    const char* name;
    const char* withParameters;
};

// National and varying flags pick between char, varchar and nvarchar for the same type. Timestamp
// and time show the scale, character and binary types the length, and date, int, double and
// unknown ignore both. The scale is printed as an unsigned 64-bit number, so -2 appears as 2^64 -
// 2.
const TypeCase kTypes[] = {
    {ZRHX_TypeDec, 0, 10, 2, "decimal", "decimal(10,2)"},
    {ZRHX_TypeNum, 0, 31, 0, "numeric", "numeric(31,0)"},
    {ZRHX_TypeDec, 0, 5, -2, "decimal", "decimal(5,18446744073709551614)"},
    {ZRHX_TypeHX3String, ZRHX_SYM_NATIONAL | ZRHX_SYM_VARYING, 20, 0, "nvarchar", "nvarchar(20)"},
    {ZRHX_TypeHX3String, 0, 8, 0, "char", "char(8)"},
    {ZRHX_TypeCharString, ZRHX_SYM_VARYING, 20, 0, "varchar", "varchar(20)"},
    {ZRHX_TypeString, 0, 3, 0, "nchar", "nchar(3)"},
    {ZRHX_TypeBinary, 0, 16, 0, "binary", "binary(16)"},
    {ZRHX_TypeBinary, ZRHX_SYM_VARYING, 18446744073709551615ull, 0, "varbinary",
     "varbinary(18446744073709551615)"},
    {ZRHX_TypeTimeStamp, 0, 0, 6, "timestamp", "timestamp(6)"},
    {ZRHX_TypeTime, 0, 0, 3, "time", "time(3)"},
    {ZRHX_TypeDate, 0, 10, 2, "date", "date"},
    {ZRHX_TypeInt, 0, 10, 2, "int", "int"},
    {ZRHX_TypeDouble, 0, 0, 0, "double", "double"},
    {ZRHX_TypeInvalid, 0, 4, 0, "unknown", "unknown"},
};

TEST_F(Describers, TypeTextsOfSymbols) {
    for (const auto& c : kTypes) {
        SCOPED_TRACE(c.withParameters);
        zrhxSymbol s = symbolOf(c.type, c.flags, c.length, c.scale);
        char16_t buffer[64];
        EXPECT_EQ(zrhxSymTypeNameText(buffer, 64, &s), buffer);
        EXPECT_EQ(utf8(buffer), c.name);
        EXPECT_EQ(zrhxSymTypeText(buffer, 64, &s), buffer);
        EXPECT_EQ(utf8(buffer), c.withParameters);
    }
}

TEST_F(Describers, TypeTextOfAnExpression) {
    zrhxSymbol s = symbolOf(ZRHX_TypeDec, 0, 12, 4);
    zrhxExprNode ref{};
    ref.kind = ZRHXC_ExprScalar;
    // This node has no type of its own and is described by the linked symbol; the other node uses
    // its own type and length. A null node gives "unknown".
    ref.link.symbol = &s;
    zrhxExprNode own{};
    own.kind = ZRHXC_ExprBinOp;
    own.type = ZRHX_TypeString;
    own.length = 30;
    char16_t buffer[64];
    EXPECT_EQ(utf8(zrhxExprTypeText(buffer, 64, &ref)), "decimal(12,4)");
    EXPECT_EQ(utf8(zrhxExprTypeText(buffer, 64, &own)), "nchar(30)");
    EXPECT_EQ(utf8(zrhxExprTypeText(buffer, 64, nullptr)), "unknown");
}

TEST_F(Describers, AFullBufferEndsInDots) {
    zrhxSymbol s = symbolOf(ZRHX_TypeDec, 0, 10, 2);
    char16_t buffer[16];
    // The filler shows how far a call writes: with size 8, four units, three dots and the
    // terminator fill indexes 0 to 7, and index 8 must still be '#'.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    zrhxSymTypeText(buffer, 8, &s);
    EXPECT_EQ(std::u16string(buffer, 9), std::u16string(u"deci...\0#", 9));
    zrhxSymTypeText(buffer, 13, &s);  // "decimal(10,2)" is 13 units: exactly full
    EXPECT_EQ(utf8(buffer), "decimal(1...");
    zrhxSymTypeText(buffer, 14, &s);
    EXPECT_EQ(utf8(buffer), "decimal(10,2)");
    // With size 4 there is room for the dots and the terminator and no text at all.
    zrhxSymTypeNameText(buffer, 4, &s);
    EXPECT_EQ(utf8(buffer), "...");
    buffer[0] = u'#';
    zrhxSymTypeText(buffer, 0, &s);
    EXPECT_EQ(buffer[0], u'#') << "nothing is written without room";
}

class VarText : public DiagnosticsTest {
protected:
    zrhxSymbol variable(const std::u16string& name) {
        // The symbol points into this member, so a second call would change the name of the symbol
        // made before.
        names = name;
        zrhxSymbol s = symbolOf(ZRHX_TypeCharString, ZRHX_SYM_VARYING, 20, 0);
        s.name = names.data();
        s.nameLength = static_cast<int32_t>(names.size());
        s.columnType = ZRRK_VARCHAR;
        s.indicatorFlag = 0;
        s.seenCount = 2;
        return s;
    }
    std::u16string names;
};

TEST_F(VarText, DescribesTheVariable) {
    zrhxSymbol x = variable(u"x");
    char16_t buffer[200];
    EXPECT_EQ(zrhxVarText(buffer, 200, &x), buffer);
    EXPECT_EQ(utf8(buffer), "x:{type=varchar(20),zrrktype=ZRRK_VARCHAR,colsize=20,indflag=0,seen=2}");

    // A column type that is not known is named "unknown". The indicator flag is printed unsigned
    // and the seen count signed, and the length shows up both in the type and as colsize.
    x.columnType = -7;
    x.indicatorFlag = 0xFFFFFFFFu;
    x.seenCount = -3;
    x.length = 7;
    EXPECT_EQ(utf8(zrhxVarText(buffer, 200, &x)),
              "x:{type=varchar(7),zrrktype=unknown,colsize=7,indflag=4294967295,seen=-3}");
}

TEST_F(VarText, TheNameIsTakenByItsLength) {
    zrhxSymbol x = variable(u"abcdef");
    // Three of the six units are used, although the string goes on.
    x.nameLength = 3;
    char16_t buffer[200];
    EXPECT_EQ(utf8(zrhxVarText(buffer, 200, &x)).substr(0, 9), "abc:{type");
}

TEST_F(VarText, ACutTextEndsInDots) {
    zrhxSymbol x = variable(u"abcdefghij");
    char16_t buffer[10];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    zrhxVarText(buffer, 8, &x);
    EXPECT_EQ(std::u16string(buffer, 9), std::u16string(u"abcd...\0#", 9));

    const std::string whole =
        "abcdefghij:{type=varchar(20),zrrktype=ZRRK_VARCHAR,colsize=20,indflag=0,seen=2}";
    char16_t exact[100];
    const auto n = static_cast<int32_t>(whole.size());
    // n + 1 is the exact fit with its terminator. With n, one unit is missing and the dots need
    // three more, so four characters of the text are lost.
    zrhxVarText(exact, n + 1, &x);
    EXPECT_EQ(utf8(exact), whole);
    zrhxVarText(exact, n, &x);
    EXPECT_EQ(utf8(exact), whole.substr(0, whole.size() - 4) + "...");
}

}  // namespace
}  // namespace diagtest
