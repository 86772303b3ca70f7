// The blank-padded compare of national descriptors.
#include "functions_support.h"
#include "primitives/char_case.h"

namespace {

class CompareTest : public desctest::FunctionsTest {};

// The expected result is exactly -1, 0 or 1, not just a sign.
struct CompareCase {
    std::u16string_view a;
    std::u16string_view b;
    int32_t result;
};

class CompareCaseTest : public CompareTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareCaseTest, ComparesAsIfTheShorterWerePaddedWithBlanks) {
    const CompareCase& c = GetParam();
    // Cleared before each of the two calls, so that the 4 for a completed compare must come from
    // that call. The second entry point differs only in taking the indicator first.
    zrhxIndicator indicator = 0;
    EXPECT_EQ(zrhxNStrCompare(&nationalOf(c.a), &nationalOf(c.b), &indicator), c.result);
    EXPECT_EQ(indicator, 4);
    indicator = 0;
    EXPECT_EQ(zrhxNStrCompareIndFirst(&indicator, &nationalOf(c.a), &nationalOf(c.b)), c.result);
    EXPECT_EQ(indicator, 4);
}

// In "ab" against "ab c" the third units are both blanks; then the padding blank 0x20 meets 'c'
// 0x63 and the result is -1. Against "ab\t" the padding meets 0x09, which is lower, and the result
// is 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, CompareCaseTest,
    ::testing::Values(CompareCase{u"ab", u"ab  ", 0}, CompareCase{u"ab  ", u"ab", 0},
                      CompareCase{u"ab", u"ab c", -1}, CompareCase{u"ab c", u"ab", 1},
                      // The longer one's first non-blank decides against the
                      // blank that pads the shorter: a unit below U+0020 makes
                      // the longer one lower.
                      CompareCase{u"ab", u"ab\t", 1}, CompareCase{u"ab\t", u"ab", -1},
                      CompareCase{u"ab", u"ab \t", 1}, CompareCase{u"ab  !", u"ab", 1},
                      CompareCase{u"ab", u"ab\u0001", 1}, CompareCase{u"", u"   ", 0},
                      CompareCase{u"", u"", 0}, CompareCase{u"abc", u"abd", -1},
                      CompareCase{u"b", u"abc", 1},
                      // Code units compare unsigned, not code points: a high
                      // surrogate is below U+E000.
                      CompareCase{u"\uE000", u"\U00010000", 1}, CompareCase{u"\uFFFF", u"a", 1}));

// The padded compare of descriptors and the case-blind padded compare of
// UTF-16 texts put texts without letters in the same order.
TEST_F(CompareTest, OrdersAsTheCaseBlindPaddedCompare) {
    // The letters occur in lower case only, and no text has a unit between 'Z' and 'a', such as an
    // underscore, whose place would depend on the direction of the folding. The 14 texts make 196
    // pairs, each text also against itself.
    const std::u16string_view texts[] = {u"", u" ", u"ab", u"ab ", u"ab\t", u"ab \t", u"ab  !", u"ab\u0001",
                                         u"ab\u00a0", u"a", u"a\u001f", u"a!", u"12", u"1 2"};
    for (std::u16string_view a : texts) {
        for (std::u16string_view b : texts) {
            zrhxIndicator indicator = 0;
            const int32_t ours = zrhxNStrCompare(&nationalOf(a), &nationalOf(b), &indicator);
            const int32_t blind = zrWCompareNoCasePad(a.data(), static_cast<int64_t>(a.size()), b.data(),
                                                      static_cast<int64_t>(b.size()));
            // The case-blind compare is held only to its sign, so its result is reduced to -1, 0
            // or 1 first.
            EXPECT_EQ(ours, (blind > 0) - (blind < 0)) << testing::PrintToString(std::u16string(a)) << " "
                                                       << testing::PrintToString(std::u16string(b));
        }
    }
}

TEST_F(CompareTest, ANullOperandGivesOneAndANullIndicator) {
    zrhxIndicator indicator = 0;
    // The 1 for a null operand looks the same as "greater", so a caller has to read the indicator
    // before trusting the result. It is 1 whichever side is null.
    EXPECT_EQ(zrhxNStrCompare(&nullNational(), &nationalOf(u"a"), &indicator), 1);
    EXPECT_EQ(indicator, -1);
    indicator = 0;
    EXPECT_EQ(zrhxNStrCompareIndFirst(&indicator, &nationalOf(u"a"), &nullNational()), 1);
    EXPECT_EQ(indicator, -1);
    EXPECT_EQ(zrhxNStrCompare(&nullNational(), &nullNational(), &indicator), 1);
}

TEST_F(CompareTest, ABufferlessOperandCountsAsEmpty) {
    ZRHXC_STRING& bufferless = nationalOf(u"zz");
    // Only the pointer is cleared and curlen stays 2, so the compare must look at both. As an
    // empty text it equals two blanks and is below "a", because its padding blank is below 'a'.
    bufferless.s = nullptr;
    zrhxIndicator indicator = 0;
    EXPECT_EQ(zrhxNStrCompare(&bufferless, &nationalOf(u"  "), &indicator), 0);
    EXPECT_EQ(zrhxNStrCompare(&bufferless, &nationalOf(u"a"), &indicator), -1);
}

}  // namespace
