// The blank-padded compare of national descriptors.
#include "functions_support.h"

namespace {

class CompareTest : public desctest::FunctionsTest {};

struct CompareCase {
    std::u16string_view a;
    std::u16string_view b;
    int32_t result;
};

class CompareCaseTest : public CompareTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareCaseTest, ComparesAsIfTheShorterWerePaddedWithBlanks) {
    const CompareCase& c = GetParam();
    zrhxIndicator indicator = 0;
    EXPECT_EQ(zrhxNStrCompare(&nationalOf(c.a), &nationalOf(c.b), &indicator), c.result);
    EXPECT_EQ(indicator, 4);
    indicator = 0;
    EXPECT_EQ(zrhxNStrCompareIndFirst(&indicator, &nationalOf(c.a), &nationalOf(c.b)), c.result);
    EXPECT_EQ(indicator, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CompareCaseTest,
    ::testing::Values(CompareCase{u"ab", u"ab  ", 0}, CompareCase{u"ab  ", u"ab", 0},
                      CompareCase{u"ab", u"ab c", -1}, CompareCase{u"ab c", u"ab", 1},
                      // The longer one's first non-blank decides, whatever its value.
                      CompareCase{u"ab", u"ab\t", -1}, CompareCase{u"ab\t", u"ab", 1},
                      CompareCase{u"ab", u"ab\u0001", -1}, CompareCase{u"", u"   ", 0},
                      CompareCase{u"", u"", 0}, CompareCase{u"abc", u"abd", -1},
                      CompareCase{u"b", u"abc", 1},
                      // Code units compare unsigned, not code points: a high
                      // surrogate is below U+E000.
                      CompareCase{u"\uE000", u"\U00010000", 1}, CompareCase{u"\uFFFF", u"a", 1}));

TEST_F(CompareTest, ANullOperandGivesOneAndANullIndicator) {
    zrhxIndicator indicator = 0;
    EXPECT_EQ(zrhxNStrCompare(&nullNational(), &nationalOf(u"a"), &indicator), 1);
    EXPECT_EQ(indicator, -1);
    indicator = 0;
    EXPECT_EQ(zrhxNStrCompareIndFirst(&indicator, &nationalOf(u"a"), &nullNational()), 1);
    EXPECT_EQ(indicator, -1);
    EXPECT_EQ(zrhxNStrCompare(&nullNational(), &nullNational(), &indicator), 1);
}

TEST_F(CompareTest, ABufferlessOperandCountsAsEmpty) {
    ZRHXC_STRING& bufferless = nationalOf(u"zz");
    bufferless.s = nullptr;
    zrhxIndicator indicator = 0;
    EXPECT_EQ(zrhxNStrCompare(&bufferless, &nationalOf(u"  "), &indicator), 0);
    EXPECT_EQ(zrhxNStrCompare(&bufferless, &nationalOf(u"a"), &indicator), -1);
}

}  // namespace
