// The missing values: their names, the missing doubles, and the kind that a
// missing-value literal names.
#include <cstring>

#include "primitives/doubles.h"
#include "values_fixture.h"

namespace {

using desctest::ValuesTest;

// Pins down the tables behind missing values and the parsing of a missing-value literal.
// Indicators, names and missing doubles share one order, underscore, period, then A to Z, so one
// index serves the name table and the table of doubles. The literal tests go the other way, from
// text such as ".A" to the indicator, and show how ANSIMODE and a null text override the result.
uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(MissingValues, KindTextNamesTheIndicatorsInOrder) {
    EXPECT_EQ(std::u16string(zrhxMissingKindText, ZRHX_MISSING_KINDS), u"_.ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Adding 89 turns an indicator into an index: -89 gives 0 for the underscore, -88 gives 1, -87
    // gives 2 for A and -62 gives 27 for Z.
    EXPECT_EQ(zrhxMissingKindText[ZRHX_IND_UNDERSCORE + 89], u'_');
    EXPECT_EQ(zrhxMissingKindText[ZRHX_IND_MISSING + 89], u'.');
    EXPECT_EQ(zrhxMissingKindText[ZRHX_IND_A + 89], u'A');
    EXPECT_EQ(zrhxMissingKindText[ZRHX_IND_Z + 89], u'Z');
}

// Each missing double: bytes 6 and 7 all ones, byte 5 the complement of its
// kind's character ("_" standing as 0x2D), bytes 0 to 4 zero.
TEST(MissingValues, MissingDoublesCarryTheirKindInByteFive) {
    // Worked through for the underscore: the complement of 0x2D is 0xD2. The period, 0x2E, gives
    // 0xD1, A, 0x41, gives 0xBE, and Z, 0x5A, gives 0xA5.
    EXPECT_EQ(bitsOf(zrhxMissingDoubles[0]), 0xFFFFD20000000000ull);
    EXPECT_EQ(bitsOf(zrhxMissingDoubles[1]), 0xFFFFD10000000000ull);
    EXPECT_EQ(bitsOf(zrhxMissingDoubles[2]), 0xFFFFBE0000000000ull);
    EXPECT_EQ(bitsOf(zrhxMissingDoubles[27]), 0xFFFFA50000000000ull);
    for (int32_t i = 0; i < ZRHX_MISSING_KINDS; ++i) {
        uint8_t bytes[8];
        // The byte numbers are those of little-endian memory, where byte 7 holds the sign and the
        // high exponent bits.
        std::memcpy(bytes, &zrhxMissingDoubles[i], sizeof bytes);
        char16_t name = zrhxMissingKindText[i];
        // The complement is computed as an int with its upper bits set, so it must be cut back to
        // one byte before comparing.
        EXPECT_EQ(static_cast<uint8_t>(~bytes[5]), name == u'_' ? 0x2D : name) << i;
        EXPECT_EQ(bytes[6], 0xFF);
        EXPECT_EQ(bytes[7], 0xFF);
        EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3] | bytes[4], 0) << i;
        EXPECT_EQ(zrDblAnyMissing(&zrhxMissingDoubles[i], 1), 1) << i;
    }
}

struct KindCase {
    std::u16string_view text;
    int32_t kind;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << "\"" << std::string(c.text.begin(), c.text.end()) << "\"";
}

class MissingKindTest : public ValuesTest, public ::testing::WithParamInterface<KindCase> {};

// White space around the literal is ignored and case does not matter. What remains must be a
// period and exactly one letter A to Z or underscore; other text yields -88, the plain missing
// value.
TEST_P(MissingKindTest, NamesTheKindOfTheLiteral) {
    ZRHXC_STRING& text = nationalOf(GetParam().text);
    EXPECT_EQ(zrhxNStrMissingKind(zrhx(), &text), GetParam().kind);
    // Under ANSIMODE every text is null.
    ansi();
    EXPECT_EQ(zrhxNStrMissingKind(zrhx(), &text), -1);
}

// Letters count up from -87, so M, twelve after A, is -75, and the dotless i, read as I, is eight
// after A, -79. The full-width A is not folded to a plain one and stays at -88.
INSTANTIATE_TEST_SUITE_P(
    Literals, MissingKindTest,
    ::testing::Values(KindCase{u".A", -87}, KindCase{u" .a ", -87}, KindCase{u".Z", -62}, KindCase{u"   .z", -62},
                      KindCase{u".m", -75}, KindCase{u"._", -89}, KindCase{u"\t\u3000._\u2029", -89},
                      KindCase{u".", -88}, KindCase{u".  ", -88}, KindCase{u"  .", -88}, KindCase{u"", -88},
                      KindCase{u"   ", -88}, KindCase{u"x", -88}, KindCase{u"12", -88}, KindCase{u".AB", -88},
                      KindCase{u". A", -88}, KindCase{u".A B", -88}, KindCase{u"..", -88}, KindCase{u".-", -88},
                      KindCase{u".1", -88}, KindCase{u"A.", -88}, KindCase{u".\u00E9", -88},
                      KindCase{u".\uFF21", -88},
                      // The kind is read after upper-casing: the dotless i becomes "I".
                      KindCase{u".\u0131", -79}));

TEST_F(ValuesTest, MissingKindOfANullTextIsItsLength) {
    ZRHXC_STRING& text = nationalOf(u".A");
    text.curlen = -1;
    EXPECT_EQ(zrhxNStrMissingKind(zrhx(), &text), -1);
    ansi();
    EXPECT_EQ(zrhxNStrMissingKind(zrhx(), &text), -1);
    // With a null text the answer comes without a global block, so the length has to be tested
    // before the options are read.
    EXPECT_EQ(zrhxNStrMissingKind(nullptr, &text), -1);
}

}  // namespace
