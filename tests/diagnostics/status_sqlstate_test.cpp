// The classes of SQLSTATE texts.
#include <string>

#include "status_fixture.h"

namespace statustest {
namespace {

using SqlStateTest = StatusTest;

// Checks how zrhxSqlStateClass turns a SQLSTATE text into 0, 2, 3 or 4. The prefix table is
// searched in order; a text that matches no row gives 4, an empty or null one 0. Texts starting
// with 22021 drop from 4 to 3 when the policy, the code or the flag asks for it. The last test
// pins the rows themselves, because their order decides the result.
TEST_F(SqlStateTest, TheFirstMatchingPrefixGivesTheClass) {
    const struct {
        const char16_t* text;
        int32_t expected;
    } cases[] = {
        {u"01998", 2}, {u"019980", 2}, {u"01999", 3}, {u"01000", 3}, {u"0199", 3}, {u"01", 3},
        {u"02000", 2}, {u"02", 2},     {u"00000", 0}, {u"00", 0},    {u"0", 4},     {u"0a000", 4},
        {u"42000", 4}, {u"22021", 4},  {u"2202", 4},  {u"10000", 4}, {u"", 0},      {nullptr, 0},
    };
    // 01998 has to stand before 01 in the table: 019980 then gives 2, while 0199 falls through to
    // 01 and gives 3.
    for (const auto& c : cases)
        EXPECT_EQ(zrhxSqlStateClass(nullptr, c.text, 0, 0), c.expected)
            << (c.text ? zrhost::toUtf8(c.text, std::char_traits<char16_t>::length(c.text)) : "(null)");
}

TEST_F(SqlStateTest, CharacterNotInRepertoireIsAWarningUnderTheWarnPolicyCodeOrFlag) {
    zrhx()->transcodePolicy = 0;
    EXPECT_EQ(zrhxSqlStateClass(zrhx(), u"22021", 0, 0), 4);
    // Neither the neighbouring code nor flag value 2 counts; 1 and 3 below do, so bit 0 is the one
    // that matters.
    EXPECT_EQ(zrhxSqlStateClass(zrhx(), u"22021", 0x817FF1A4, 2), 4);
    EXPECT_EQ(zrhxSqlStateClass(zrhx(), u"22021", 0x817FF1A5, 0), 3);
    EXPECT_EQ(zrhxSqlStateClass(zrhx(), u"22021", 0, 1), 3);
    EXPECT_EQ(zrhxSqlStateClass(nullptr, u"22021", 0, 3), 3);
    EXPECT_EQ(zrhxSqlStateClass(nullptr, u"220210", 0x817FF1A5, 0), 3);
    zrhx()->transcodePolicy = ZRHX_POLICY_WARN;
    EXPECT_EQ(zrhxSqlStateClass(zrhx(), u"22021", 0, 0), 3);
    EXPECT_EQ(zrhxSqlStateClass(zrhx(), u"2202", 0, 0), 4);
    // Another state stays at 4 even with both the code and the flag set.
    EXPECT_EQ(zrhxSqlStateClass(zrhx(), u"22022", 0x817FF1A5, 1), 4);
    zrhx()->transcodePolicy = ZRHX_POLICY_IGNORE;
    EXPECT_EQ(zrhxSqlStateClass(zrhx(), u"22021", 0, 0), 4);
}

TEST_F(SqlStateTest, ThePrefixTableEndsWithAnEmptyRow) {
    const struct {
        std::u16string prefix;
        int32_t sqlClass;
    } rows[] = {{u"01998", 2}, {u"01", 3}, {u"02", 2}, {u"00", 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zrhxSqlStateClasses[i].length, static_cast<int64_t>(rows[i].prefix.size()));
        EXPECT_EQ(std::u16string(zrhxSqlStateClasses[i].prefix, rows[i].prefix.size()), rows[i].prefix);
        EXPECT_EQ(zrhxSqlStateClasses[i].sqlClass, rows[i].sqlClass);
    }
    // The zero length marks the end of the table for a search that is given no row count.
    EXPECT_EQ(zrhxSqlStateClasses[4].length, 0);
}

}  // namespace
}  // namespace statustest
