// Lower and upper case of national descriptor text.
#include "functions_support.h"

namespace {

using desctest::textOf;

class CaseTest : public desctest::FunctionsTest {};

struct CaseCase {
    std::u16string_view source;
    std::u16string_view lower;
    std::u16string_view upper;
};

class CaseCaseTest : public CaseTest, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(CaseCaseTest, MapsEachUnitAndKeepsTheLength) {
    const CaseCase& c = GetParam();
    ZRHXC_STRING& lower = national(20, true);
    EXPECT_EQ(zrhxNStrLower(&lower, &nationalOf(c.source)), &lower);
    EXPECT_EQ(textOf(lower), c.lower);
    ZRHXC_STRING& upper = national(20, false);
    EXPECT_EQ(zrhxNStrUpper(&upper, &nationalOf(c.source)), &upper);
    EXPECT_EQ(textOf(upper), c.upper);  // not padded

    // The target is its own source here, and the lower-casing works on the upper-cased text. Each
    // row must therefore give the same lower case from its upper case as from its source; a final
    // sigma would not, as it comes back as the ordinary one.
    ZRHXC_STRING& self = nationalIn(20, false, c.source);
    zrhxNStrUpper(&self, &self);
    EXPECT_EQ(textOf(self), c.upper);
    zrhxNStrLower(&self, &self);
    EXPECT_EQ(textOf(self), c.lower);
}

// The rows keep their unit count in both directions. The two surrogates of U+1F600 are mapped one
// by one and have no case, so they pass unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, CaseCaseTest,
                         ::testing::Values(CaseCase{u"aBc 1!", u"abc 1!", u"ABC 1!"},
                                           CaseCase{u"\u00C9t\u00E9", u"\u00E9t\u00E9", u"\u00C9T\u00C9"},
                                           CaseCase{u"\u03A3\u03C3\u0436", u"\u03C3\u03C3\u0436", u"\u03A3\u03A3\u0416"},
                                           // ß has no one-unit upper case: it stays.
                                           CaseCase{u"\u00DF", u"\u00DF", u"\u00DF"},
                                           CaseCase{u"\U0001F600", u"\U0001F600", u"\U0001F600"}));

TEST_F(CaseTest, NullAndEmptySourcesAndTheCapacity) {
    ZRHXC_STRING& target = nationalIn(3, false, u"old");
    zrhxNStrUpper(&target, &nullNational());
    // A null source makes even a fixed target null, unlike an assignment, which would fill it with
    // blanks.
    EXPECT_EQ(target.curlen, -1);
    zrhxNStrLower(&target, &nationalOf(u""));
    EXPECT_EQ(target.curlen, 0);
    // Six units meet a capacity of 3: the first three are mapped and the marker behind them stays.
    zrhxNStrUpper(&target, &nationalOf(u"abcdef"));
    EXPECT_EQ(textOf(target), u"ABC");
    EXPECT_EQ(target.s[3], u'#');
}

}  // namespace
