// The SQL type and column kind a column is described with: each code taken
// from the other when it is 0, both kept when both are given, and the string
// value type always described as a wide varying character type.
#include "column_fixture.h"

#include "hx3/vocabulary.h"

namespace {

using namespace columntest;
using hx3::columns::describedCodes;

struct CodesCase {
    int32_t sqlType;
    int32_t columnKind;
    int32_t describedSqlType;
    int32_t describedKind;
};

// A kind alone gives its SQL type; any kind without one gives 0.
TEST(ColumnCodes, KindAloneGivesItsSqlType) {
    const CodesCase cases[] = {
        {0, 4, ZRRK_REAL, 4},          {0, 6, ZRRK_DOUBLE, 6},        {0, 8, ZRRK_BIGINT, 8},
        {0, 10, ZRRK_INTEGER, 10},     {0, 12, ZRRK_SMALLINT, 12},    {0, 14, ZRRK_TINYINT, 14},
        {0, 17, ZRRK_TYPE_DATE, 17},   {0, 19, ZRRK_TYPE_TIMESTAMP, 19}, {0, 20, ZRRK_DECIMAL, 20},
        {0, 50, ZRRK_WVARCHAR, 50},    {0, 51, ZRRK_VARCHAR, 51},     {0, 52, ZRRK_WVARCHAR, 52},
        {0, 5, 0, 5},                  {0, 18, 0, 18},                {0, 53, 0, 53},
        {0, -1, 0, -1},                {0, 0, 0, 0},
    };
    for (const CodesCase& c : cases) {
        auto codes = describedCodes(c.sqlType, c.columnKind);
        EXPECT_EQ(codes.sqlType, c.describedSqlType) << "kind " << c.columnKind;
        EXPECT_EQ(codes.columnKind, c.describedKind) << "kind " << c.columnKind;
    }
}

// An SQL type alone gives its kind; FLOAT, the long types and any other give 0.
TEST(ColumnCodes, SqlTypeAloneGivesItsKind) {
    const CodesCase cases[] = {
        {ZRRK_WVARCHAR, 0, ZRRK_WVARCHAR, 52},    {ZRRK_WCHAR, 0, ZRRK_WCHAR, 52},
        {ZRRK_TINYINT, 0, ZRRK_TINYINT, 14},      {ZRRK_BIGINT, 0, ZRRK_BIGINT, 8},
        {ZRRK_VARBINARY, 0, ZRRK_VARBINARY, 51},  {ZRRK_BINARY, 0, ZRRK_BINARY, 51},
        {ZRRK_CHAR, 0, ZRRK_CHAR, 51},            {ZRRK_VARCHAR, 0, ZRRK_VARCHAR, 51},
        {ZRRK_NUMERIC, 0, ZRRK_NUMERIC, 20},      {ZRRK_DECIMAL, 0, ZRRK_DECIMAL, 20},
        {ZRRK_INTEGER, 0, ZRRK_INTEGER, 10},      {ZRRK_SMALLINT, 0, ZRRK_SMALLINT, 12},
        {ZRRK_REAL, 0, ZRRK_REAL, 4},             {ZRRK_DOUBLE, 0, ZRRK_DOUBLE, 6},
        {ZRRK_TYPE_DATE, 0, ZRRK_TYPE_DATE, 17},  {ZRRK_TYPE_TIME, 0, ZRRK_TYPE_TIME, 19},
        {ZRRK_TYPE_TIMESTAMP, 0, ZRRK_TYPE_TIMESTAMP, 19},
        {ZRRK_HX3STRING, 0, ZRRK_WVARCHAR, 50},
        {ZRRK_FLOAT, 0, ZRRK_FLOAT, 0},           {ZRRK_WLONGVARCHAR, 0, ZRRK_WLONGVARCHAR, 0},
        {ZRRK_LONGVARCHAR, 0, ZRRK_LONGVARCHAR, 0}, {-7, 0, -7, 0},
        {ZRRK_HX3_PACKAGE, 0, ZRRK_HX3_PACKAGE, 0},
    };
    for (const CodesCase& c : cases) {
        auto codes = describedCodes(c.sqlType, c.columnKind);
        EXPECT_EQ(codes.sqlType, c.describedSqlType) << "sql type " << c.sqlType;
        EXPECT_EQ(codes.columnKind, c.describedKind) << "sql type " << c.sqlType;
    }
}

// Both given: both kept, even when they do not match, but 502 is still -9.
TEST(ColumnCodes, BothGivenAreKept) {
    const CodesCase cases[] = {
        {ZRRK_INTEGER, 6, ZRRK_INTEGER, 6},
        {ZRRK_FLOAT, 51, ZRRK_FLOAT, 51},
        {ZRRK_VARCHAR, 99, ZRRK_VARCHAR, 99},
        {ZRRK_HX3STRING, 51, ZRRK_WVARCHAR, 51},
    };
    for (const CodesCase& c : cases) {
        auto codes = describedCodes(c.sqlType, c.columnKind);
        EXPECT_EQ(codes.sqlType, c.describedSqlType) << c.sqlType << "/" << c.columnKind;
        EXPECT_EQ(codes.columnKind, c.describedKind) << c.sqlType << "/" << c.columnKind;
    }
}

using ColumnCodesBuilt = ColumnTest;

// The builder describes columns and sub-items alike by these rules.
TEST_F(ColumnCodesBuilt, ColumnsAndSubItemsCarryTheDescribedCodes) {
    ASSERT_EQ(build({{2, u"s", ZRRK_HX3STRING, 0},
                     {3, u"a", 0, 51},
                     {3, u"b", ZRRK_FLOAT, 0},
                     {3, u"c", ZRRK_HX3STRING, 0},
                     {2, u"v", 0, 51},
                     {2, u"f", ZRRK_FLOAT, 0}}),
              0u);
    auto cols = columns();
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0]->sqlType, ZRRK_WVARCHAR);
    EXPECT_EQ(cols[0]->columnKind, 50);
    EXPECT_EQ(cols[1]->sqlType, ZRRK_VARCHAR);
    EXPECT_EQ(cols[1]->columnKind, 51);
    EXPECT_EQ(cols[2]->sqlType, ZRRK_FLOAT);
    EXPECT_EQ(cols[2]->columnKind, 0);

    auto subs = subItems(cols[0]);
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0]->sqlType, ZRRK_VARCHAR);
    EXPECT_EQ(subs[0]->columnKind, 51);
    EXPECT_EQ(subs[1]->sqlType, ZRRK_FLOAT);
    EXPECT_EQ(subs[1]->columnKind, 0);
    EXPECT_EQ(subs[2]->sqlType, ZRRK_WVARCHAR);
    EXPECT_EQ(subs[2]->columnKind, 50);
    EXPECT_TRUE(sinkCodes().empty());
}

}  // namespace
