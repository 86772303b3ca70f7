// Left and right justification of descriptor text.
#include "functions_support.h"

namespace {

using desctest::bytesOf;
using desctest::textOf;

// Checks that left and right justification move blanks from one end of a text to the other while
// the length stays the same. A table of texts goes through separate targets first and then through
// one descriptor that is both source and target. The remaining tests cover cuts at the capacity,
// null, empty and bufferless sources, byte strings whose source and target encodings differ, and
// growth of a varying buffer.
class JustifyTest : public desctest::FunctionsTest {};

struct JustifyCase {
    std::u16string_view source;
    std::u16string_view left;
    std::u16string_view right;
};

class JustifyCaseTest : public JustifyTest, public ::testing::WithParamInterface<JustifyCase> {};

TEST_P(JustifyCaseTest, KeepsTheLengthAndMovesTheBlanks) {
    const JustifyCase& c = GetParam();
    ZRHXC_STRING& left = national(10, true);
    EXPECT_EQ(zrhxNStrLeft(&left, &nationalOf(c.source)), &left);
    EXPECT_EQ(textOf(left), c.left);
    ZRHXC_STRING& right = national(10, false);
    EXPECT_EQ(zrhxNStrRight(&right, &nationalOf(c.source)), &right);
    EXPECT_EQ(textOf(right), c.right);

    // Source and target share one buffer here, so the move must cope with overlap. The right step
    // starts from the left-justified result: u" a b " becomes u"a b  " and then u"  a b", the same
    // as justifying the source directly.
    ZRHXC_STRING& self = nationalIn(10, false, c.source);
    zrhxNStrLeft(&self, &self);
    EXPECT_EQ(textOf(self), c.left);
    zrhxNStrRight(&self, &self);
    EXPECT_EQ(textOf(self), c.right);
}

INSTANTIATE_TEST_SUITE_P(Texts, JustifyCaseTest,
                         ::testing::Values(JustifyCase{u"  ab", u"ab  ", u"  ab"},
                                           JustifyCase{u"ab  ", u"ab  ", u"  ab"},
                                           JustifyCase{u" a b ", u"a b  ", u"  a b"},
                                           JustifyCase{u"    ", u"    ", u"    "},
                                           JustifyCase{u"\tab ", u"\tab ", u" \tab"},  // a tab is no blank
                                           JustifyCase{u"x", u"x", u"x"}));

TEST_F(JustifyTest, ASeparateTargetTakesTheSourceLengthCutAtItsCapacity) {
    ZRHXC_STRING& target = national(3, false);
    // Left justification comes before the cut: the leading blanks go first, giving u"abcd  ", and
    // three units of that are u"abc". Cutting first would have left only u"a  ".
    zrhxNStrLeft(&target, &nationalOf(u"  abcd"));
    EXPECT_EQ(textOf(target), u"abc");
    EXPECT_EQ(target.s[3], u'#');
    ZRHXC_STRING& blanks = national(3, false);
    zrhxNStrLeft(&blanks, &nationalOf(u" a"));
    // Two source units give two target units; the third unit of capacity is not filled with a
    // blank.
    EXPECT_EQ(textOf(blanks), u"a ");
    zrhxNStrRight(&target, &nationalOf(u"ab    "));
    EXPECT_EQ(textOf(target), u" ab");  // cut first, then justified
}

TEST_F(JustifyTest, NullEmptyAndBufferlessSources) {
    ZRHXC_STRING& target = nationalIn(5, false, u"old");
    zrhxNStrLeft(&target, &nullNational());
    EXPECT_EQ(target.curlen, -1);
    put(target, u"old");
    zrhxNStrRight(&target, &nationalOf(u""));
    EXPECT_EQ(target.curlen, 0);
    ZRHXC_STRING& bufferless = nationalOf(u"ab");
    // The length still says two, but there is no buffer to read, so the source has to count as
    // empty.
    bufferless.s = nullptr;
    put(target, u"old");
    zrhxNStrLeft(&target, &bufferless);
    EXPECT_EQ(target.curlen, 0);

    ZRHXC_CHARSTRING& bytes = characterIn(29, 5, false, "old");
    zrhxCStrLeft(&bytes, &nullCharacter(29));
    EXPECT_EQ(bytes.curlen, -1);
}

// The search takes the source's blank, the fill the target's.
TEST_F(JustifyTest, CharacterLeftUsesTheBlankOfEachEncoding) {
    ZRHXC_CHARSTRING& ascii = character(29, 10, true);
    // The letters arrive as the same bytes although the encodings differ: the text is moved, not
    // transcoded.
    zrhxCStrLeft(&ascii, &characterOf(77, "\x40\x40\xC1\xC2"));
    EXPECT_EQ(bytesOf(ascii), "\xC1\xC2  ");
    ZRHXC_CHARSTRING& ebcdic = character(77, 10, false);
    zrhxCStrLeft(&ebcdic, &characterOf(29, "  ab"));
    EXPECT_EQ(bytesOf(ebcdic), "ab\x40\x40");
    EXPECT_EQ(ebcdic.s[4], '#');
    zrhxCStrLeft(&ebcdic, &characterOf(77, "  \xC1"));  // 0x20 is no EBCDIC blank
    EXPECT_EQ(bytesOf(ebcdic), "  \xC1");
    ZRHXC_CHARSTRING& self = characterOf(77, "\x40\xC1\x40");
    zrhxCStrLeft(&self, &self);
    EXPECT_EQ(bytesOf(self), "\xC1\x40\x40");
}

TEST_F(JustifyTest, LeftGrowsAVaryingTarget) {
    ZRHXC_STRING& target = national(100, true, 1);
    zrhxNStrLeft(&target, &nationalOf(u" abcde"));
    EXPECT_EQ(textOf(target), u"abcde ");
    // Six units of two bytes make 12, so the buffer grows to the source's length and not to the
    // maxlen of 100.
    EXPECT_EQ(target.alloclen, 12);
}

}  // namespace
