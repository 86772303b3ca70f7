/*
 * Checks the lookups that turn vocabulary codes and flag bits into names, against tables written
 * out here by hand. The tests see that listed codes give their names, then try codes outside the
 * tables, such as gaps and neighbours. What an unknown code gives depends on the lookup: a
 * BADVALUE text, the word unknown, or a null pointer. The flag word tests share expectFlagNames,
 * which asks for one bit at a time.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/vocabulary_names.h"
#include "hx3/vocabulary.h"

namespace {

// Building a std::u16string from a null pointer is undefined, so a missing name becomes a text
// that can be compared and printed.
std::u16string str(const char16_t* text) { return text ? std::u16string(text) : u"<null>"; }

TEST(VocabularyNames, EveryValueType) {
    // The position of a name is its code, from 0: HX3String stands at index 9 and Any at 34. A
    // name inserted in the middle shifts the codes behind it.
    const std::vector<std::u16string> names = {
        u"Invalid", u"TinyInt",  u"SmallInt", u"Int",     u"BigInt",     u"Dec",      u"Num",
        u"Real",    u"Double",   u"HX3String", u"CharString", u"String",  u"None",     u"Obj",
        u"Catalog", u"Schema",   u"Table",    u"Func",    u"TypeInfo",   u"Null",     u"Format",
        u"Thread",  u"Stage",    u"Date",     u"Time",    u"TimeStamp",  u"Ind8",     u"IndLen",
        u"Identity", u"Binary",  u"ScoreData", u"Package", u"GCB",       u"Varinfo",  u"Any",
    };
    // The loop below runs over this list, so a type added to the header alone would go unchecked
    // without this comparison.
    ASSERT_EQ(names.size(), ZRHX_TYPE_COUNT);
    for (uint64_t code = 0; code < names.size(); ++code)
        EXPECT_EQ(str(zrhxTypeEnumName(code)), names[code]) << code;
    EXPECT_EQ(str(zrhxTypeEnumName(ZRHX_TypeHX3String)), u"HX3String");
    // 35 is the first code past the list. 1 << 32 has a zero low half, so a lookup that cut its
    // argument to 32 bits would answer Invalid.
    for (uint64_t code : {35ull, 36ull, 1000ull, 1ull << 32, ~0ull})
        EXPECT_EQ(str(zrhxTypeEnumName(code)), u"Type_BADVALUE") << code;
}

TEST(VocabularyNames, EverySymbolKind) {
    const std::vector<std::pair<uint64_t, std::u16string>> kinds = {
        {75, u"Var"},    {76, u"Literal"}, {77, u"Method"},  {78, u"Class"},
        {79, u"Temp"},   {80, u"Arr"},     {81, u"Pointer"}, {82, u"PointerPointer"},
        {83, u"Thread"}, {85, u"ParmInd"}, {86, u"Parm"},    {87, u"ParmArr"},
        {88, u"ThreadParm"}, {89, u"ArrInd"},
    };
    for (const auto& [code, name] : kinds) EXPECT_EQ(str(zrhxSymKindName(code)), name) << code;
    EXPECT_EQ(str(zrhxSymKindName(ZRHX_SymLiteral)), u"Literal");
    // 74, 84 and 90 lie just before, between and just after the known kinds. 75 + (1 << 32) would
    // read as Var if the high half were dropped.
    for (uint64_t code : {0ull, 74ull, 84ull, 90ull, 75ull + (1ull << 32), ~0ull})
        EXPECT_EQ(str(zrhxSymKindName(code)), u"Kind_BADVALUE") << code;
}

TEST(VocabularyNames, EveryColumnType) {
    // Type codes are signed and sparse, so the table holds them as int32_t. The lookup takes a
    // uint32_t, and the cast wraps modulo 2^32: -10000 is passed as 4294957296.
    const std::vector<std::pair<int32_t, std::u16string>> codes = {
        {-10000, u"ZRRK_FDNUM"},   {-10, u"ZRRK_WLONGVARCHAR"}, {-9, u"ZRRK_WVARCHAR"},
        {-8, u"ZRRK_WCHAR"},       {-6, u"ZRRK_TINYINT"},       {-5, u"ZRRK_BIGINT"},
        {-3, u"ZRRK_VARBINARY"},   {-2, u"ZRRK_BINARY"},        {-1, u"ZRRK_LONGVARCHAR"},
        {0, u"ZRRK_TYPE_NULL"},    {1, u"ZRRK_CHAR"},           {2, u"ZRRK_NUMERIC"},
        {3, u"ZRRK_DECIMAL"},      {4, u"ZRRK_INTEGER"},        {5, u"ZRRK_SMALLINT"},
        {6, u"ZRRK_FLOAT"},        {7, u"ZRRK_REAL"},           {8, u"ZRRK_DOUBLE"},
        {12, u"ZRRK_VARCHAR"},     {91, u"ZRRK_TYPE_DATE"},     {92, u"ZRRK_TYPE_TIME"},
        {93, u"ZRRK_TYPE_TIMESTAMP"}, {501, u"ZRRK_HX3_PACKAGE"}, {502, u"ZRRK_HX3STRING"},
    };
    ASSERT_EQ(codes.size(), 24u);
    for (const auto& [code, name] : codes)
        EXPECT_EQ(str(zrhxColumnTypeName(static_cast<uint32_t>(code))), name) << code;
    // The codes of the method tables name themselves.
    EXPECT_EQ(str(zrhxColumnTypeName(static_cast<uint32_t>(ZRRK_INTEGER))), u"ZRRK_INTEGER");
    EXPECT_EQ(str(zrhxColumnTypeName(static_cast<uint32_t>(ZRRK_BIGINT))), u"ZRRK_BIGINT");
    EXPECT_EQ(str(zrhxColumnTypeName(static_cast<uint32_t>(ZRRK_HX3STRING))), u"ZRRK_HX3STRING");
    for (int32_t code : {-7, -4, 9, 10, 11, 13, 90, 94, 500, 503, -10001, 10000, INT32_MIN})
        EXPECT_EQ(str(zrhxColumnTypeName(static_cast<uint32_t>(code))), u"unknown") << code;
    // Compared as signed: 0xFFFFFFFB is -5.
    EXPECT_EQ(str(zrhxColumnTypeName(0xFFFFFFFBu)), u"ZRRK_BIGINT");
}

TEST(VocabularyNames, EveryVariableMove) {
    // The codes form four blocks, starting at 0, 256, 512 and 768, with 13, 8, 7 and 2 members.
    // The MOVE_ prefix is left out here and put back in the comparison.
    const std::vector<std::pair<uint64_t, std::u16string>> moves = {
        {0, u"DATA8"},           {1, u"DATA16"},           {2, u"DATA32"},
        {3, u"DATA64"},          {4, u"DATA64_QELDBL"},    {5, u"DATAN"},
        {6, u"DECIMAL"},         {7, u"HX3STR_MAXLEN"},    {8, u"HX3STR_CURLEN"},
        {9, u"CHAR_N"},          {10, u"NCHAR_N"},         {11, u"VARCHAR_N"},
        {12, u"NVARCHAR_N"},     {256, u"IND8"},           {257, u"IND64"},
        {258, u"IND64_C2B"},     {259, u"IND8_DIFFSZ"},    {260, u"IND64_DIFFSZ"},
        {261, u"IND64_C2B_DIFFSZ"}, {262, u"IND_DECIMAL"}, {263, u"IND_DECIMAL_DIFFSZ"},
        {512, u"NB_DATA8"},      {513, u"NB_DATA16"},      {514, u"NB_DATA32"},
        {515, u"NB_DATA64"},     {516, u"NB_DATA64_QELDBL"}, {517, u"NB_DATA64_IND_QELDBL"},
        {518, u"NB_DATAN"},      {768, u"NB_IND8"},        {769, u"NB_IND8_DIFFSZ"},
    };
    ASSERT_EQ(moves.size(), 30u);
    for (const auto& [code, name] : moves)
        EXPECT_EQ(str(zrhxVarMoveName(code)), u"MOVE_" + name) << code;
    // Tries the codes next to the ends of the blocks. 1024 and 1025 would pass for 0 and 1 if only
    // the low ten bits were looked at, and (1 << 32) + 1 for 1 if only the low 32 were.
    for (uint64_t code : {13ull, 255ull, 264ull, 511ull, 519ull, 767ull, 770ull, 1024ull, 1025ull,
                          (1ull << 32) + 1, ~0ull})
        EXPECT_EQ(str(zrhxVarMoveName(code)), u"MOVE_BADVALUE") << code;
}

TEST(VocabularyNames, EveryTableType) {
    const std::vector<std::pair<uint64_t, std::u16string>> types = {
        {0, u"None"},    {285, u"DataProgram"}, {308, u"Stage"}, {358, u"Package"},
        {380, u"Stored"}, {381, u"Table"},      {383, u"Thread"},
    };
    for (const auto& [code, name] : types) EXPECT_EQ(str(zrhxTableTypeName(code)), name) << code;
    // This fallback has no prefix, unlike Kind_BADVALUE. 358 + (1 << 32) has the low half of
    // Package and must still be refused.
    for (uint64_t code : {1ull, 284ull, 382ull, 384ull, 358ull + (1ull << 32), ~0ull})
        EXPECT_EQ(str(zrhxTableTypeName(code)), u"BADVALUE") << code;
}

using FlagName = const char16_t* (*)(uint64_t);

// Every named bit of a flag word; all other single bits have no name.
void expectFlagNames(FlagName nameOf, const std::vector<std::pair<int, std::u16string>>& named) {
    // Goes through the whole 64-bit word and not just the listed bits, so a name given to an
    // unlisted bit fails as surely as a missing one.
    for (int bit = 0; bit < 64; ++bit) {
        std::u16string expected = u"<null>";
        // The pairs hold bit numbers while the lookup takes the mask: {4, HAS_ELIF} is asked for
        // as 0x10.
        for (const auto& [b, name] : named)
            if (b == bit) expected = name;
        EXPECT_EQ(str(nameOf(1ull << bit)), expected) << "bit " << bit;
    }
    // A value that is not a single bit has no name.
    for (uint64_t value : {0ull, 3ull, 5ull, 0x30ull, 0x8000000000000001ull, ~0ull})
        EXPECT_EQ(nameOf(value), nullptr) << value;
}

TEST(VocabularyNames, StatementFlags) {
    expectFlagNames(zrhxStmtFlagName, {{0, u"VISITED"}, {1, u"MARKED"}, {4, u"HAS_ELIF"},
                                       {5, u"TRACE"}, {6, u"DEBUG"}, {7, u"GENERATED"},
                                       {8, u"SUBSET_IF"}, {9, u"NOCODE"}, {10, u"DOWRAP"}});
}

TEST(VocabularyNames, ExpressionFlags) {
    expectFlagNames(zrhxExprFlagName,
                    {{0, u"VISITED"}, {1, u"MARKED"}, {4, u"INDSET"}, {5, u"USETEMP"},
                     {6, u"TEMPVALID"}, {7, u"NAME"}, {8, u"TEMP"}, {9, u"NOCONVERT"},
                     {10, u"INDPARM"}, {11, u"CONVERT"}, {12, u"FMT_COLON"}, {13, u"FMT_DELIM"},
                     {14, u"FMT_BINOUT"}, {16, u"NOSEMI"}, {17, u"ARRAY"}, {18, u"NOTNULL"},
                     {19, u"RES_UNK"}});
}

TEST(VocabularyNames, SymbolFlags) {
    // The index is the bit number, and the empty text at 18 marks a bit without a name. DROP
    // stands at both 4 and 16, so a name does not always lead back to a single bit.
    const std::vector<std::u16string> names = {
        u"DECLARED", u"INBOUND",  u"IMPLDEF",     u"GLOBAL",     u"DROP",     u"KEEP",
        u"LVAL",     u"REFD",     u"ESA",         u"VARYING",    u"CONS",     u"SETOFFSET",
        u"PACKAGE",  u"NATIVEBIND", u"BOUND",     u"BYVAR",      u"DROP",     u"RETIND",
        u"",         u"IDENTITY", u"RETAIN",      u"IRETAIN",    u"STRRES",   u"INPARM",
        u"OUTPARM",  u"CHARSET",  u"INEQ",        u"BYREF",      u"RETPTR",   u"VARINFO",
        u"BIND",     u"METHRET",  u"INDNOTBOUND", u"CIDSLENDIF", u"SBCS",     u"NATIONAL",
        u"PSEUDOLIT", u"PRIVATE", u"SRCLGTVARL",  u"BYMAYFAIL",
    };
    std::vector<std::pair<int, std::u16string>> named;
    // An empty entry is left out; passed on, it would make expectFlagNames expect an empty text
    // instead of null.
    for (int bit = 0; bit < static_cast<int>(names.size()); ++bit)
        if (!names[bit].empty()) named.emplace_back(bit, names[bit]);
    EXPECT_EQ(named.size(), 39u);
    expectFlagNames(zrhxSymFlagName, named);
    // The bits other code tests by name.
    EXPECT_EQ(str(zrhxSymFlagName(ZRHX_SYM_VARYING)), u"VARYING");
    EXPECT_EQ(str(zrhxSymFlagName(ZRHX_SYM_NATIONAL)), u"NATIONAL");
    EXPECT_EQ(str(zrhxSymFlagName(ZRHX_SYM_ESA)), u"ESA");
    EXPECT_EQ(str(zrhxSymFlagName(ZRHX_SYM_CONS)), u"CONS");
    EXPECT_EQ(str(zrhxSymFlagName(ZRHX_SYM_BYREF)), u"BYREF");
    EXPECT_EQ(str(zrhxSymFlagName(ZRHX_SYM_DROP_B16)), u"DROP");
    EXPECT_EQ(ZRHX_SYM_BYREF, 0x8000000u);
}

TEST(VocabularyNames, ArrayFlags) {
    expectFlagNames(zrhxArrFlagName,
                    {{0, u"ALIAS"}, {1, u"NOBNDS"}, {2, u"DIMBNDS"}, {3, u"EXPANDED"}});
}

TEST(VocabularyNames, OptionAndStateNamesByBitNumber) {
    // These two lookups take the bit number itself, not a mask, so 0 asks for the first bit.
    int options = 0;
    for (uint32_t n = 0; n < 64; ++n) options += zrhxOptionFlagName(n) != nullptr;
    EXPECT_EQ(options, 56);
    // Numbers are written as byte * 8 + bit: 52 is bit 4 of byte 6, which has no name, and 57 is
    // bit 1 of byte 7.
    EXPECT_EQ(zrhxOptionFlagName(6 * 8 + 4), nullptr);
    EXPECT_EQ(str(zrhxOptionFlagName(7 * 8 + 1)), u"NOVALIDATE");
    EXPECT_EQ(zrhxOptionFlagName(64), nullptr);
    int states = 0;
    for (uint32_t n = 0; n < 32; ++n) states += zrhxStateFlagName(n) != nullptr;
    EXPECT_EQ(states, 29);
    EXPECT_EQ(zrhxStateFlagName(32), nullptr);
}

TEST(VocabularyNames, SqlTypeNames) {
    // Type 9 takes its name from both flags: NATIONAL adds the n and VARYING the var. Types 10, 11
    // and 29 follow VARYING alone, so 10 with NATIONAL stays char.
    constexpr uint64_t V = ZRHX_SYM_VARYING, N = ZRHX_SYM_NATIONAL;
    const struct {
        uint32_t type;
        uint64_t flags;
        std::u16string name;
    } cases[] = {
        {1, 0, u"tinyint"},    {2, 0, u"smallint"},    {3, 0, u"int"},       {4, 0, u"bigint"},
        {5, 0, u"decimal"},    {6, 0, u"numeric"},     {7, 0, u"real"},      {8, 0, u"double"},
        {9, N | V, u"nvarchar"}, {9, N, u"nchar"},     {9, V, u"varchar"},   {9, 0, u"char"},
        {10, V, u"varchar"},   {10, 0, u"char"},       {10, N | V, u"varchar"}, {10, N, u"char"},
        {11, V, u"nvarchar"},  {11, 0, u"nchar"},
        {12, 0, u"void"},      {13, 0, u"object"},     {19, 0, u"null"},     {23, 0, u"date"},
        {24, 0, u"time"},      {25, 0, u"timestamp"},  {29, V, u"varbinary"}, {29, 0, u"binary"},
        {29, N, u"binary"},    {33, 0, u"var"},
        {0, 0, u"unknown"},    {14, 0, u"unknown"},    {20, 0, u"unknown"},  {26, 0, u"unknown"},
        {34, 0, u"unknown"},   {35, V | N, u"unknown"}, {0xFFFFFFFF, 0, u"unknown"},
        // Other flags do not matter.
        {8, ~(V | N), u"double"}, {9, ~N, u"varchar"}, {9, ~V, u"nchar"},
    };
    // With ~N as flags, type 9 still has VARYING and gives varchar; with ~V it keeps NATIONAL and
    // gives nchar.
    for (const auto& c : cases) {
        zrhxTypeDesc desc{};
        desc.type = c.type;
        desc.flags = c.flags;
        EXPECT_EQ(str(zrhxTypeSqlName(&desc)), c.name) << c.type << " flags " << c.flags;
    }
    // A null descriptor gives the same answer as an unlisted type.
    EXPECT_EQ(str(zrhxTypeSqlName(nullptr)), u"unknown");
}

}  // namespace
