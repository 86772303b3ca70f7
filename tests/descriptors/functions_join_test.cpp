// The two-operand joins of descriptors: a || b and the strip-and-join.
#include <csetjmp>

#include "functions_support.h"

namespace {

using desctest::bytesOf;
using desctest::textOf;

class JoinTest : public desctest::FunctionsTest {};

TEST_F(JoinTest, CatIntoAFixedTargetIsNotPaddedAndIsCut) {
    ZRHXC_STRING& target = national(5, false);
    // A null operand adds nothing, and the other is copied alone. The length becomes 2 although
    // the target is fixed, and the marker behind the text shows that nothing was padded.
    EXPECT_EQ(zrhxNStrCat(&nullNational(), &nationalOf(u"ab"), &target), &target);
    EXPECT_EQ(target.curlen, 2);
    EXPECT_EQ(textOf(target), u"ab");
    EXPECT_EQ(target.s[2], u'#');

    zrhxNStrCat(&nationalOf(u"abc"), &nationalOf(u"def"), &target);
    EXPECT_EQ(textOf(target), u"abcde");
    EXPECT_EQ(target.s[5], u'#');
    EXPECT_TRUE(codes().empty());
}

TEST_F(JoinTest, CatOfTwoNullOperandsIsEmptyNotNull) {
    ZRHXC_STRING& target = nationalIn(5, false, u"old");
    // The result is length 0, not -1, and the old text is gone: a join does not pass on null.
    zrhxNStrCat(&nullNational(), &nullNational(), &target);
    EXPECT_EQ(target.curlen, 0);
    ZRHXC_CHARSTRING& bytes = characterIn(29, 5, true, "old");
    zrhxCStrCat(&nullCharacter(29), &nullCharacter(29), &bytes);
    EXPECT_EQ(bytes.curlen, 0);
}

TEST_F(JoinTest, CatGrowsAVaryingTargetByTheGrowthRule) {
    ZRHXC_STRING& target = national(100, true, 2);
    zrhxNStrCat(&nationalOf(u"abcd"), &nationalOf(u"efg"), &target);
    EXPECT_EQ(textOf(target), u"abcdefg");
    // The need is the sum of both operands, 4 + 3 = 7, and twice that is 14.
    EXPECT_EQ(target.alloclen, 14);

    ZRHXC_STRING& small = national(4, true);
    zrhxNStrCat(&nationalOf(u"abc"), &nationalOf(u"def"), &small);
    EXPECT_EQ(textOf(small), u"abcd");
    // The need of 6 would double to 12, but maxlen holds the buffer at 4 and the text is cut to
    // fit.
    EXPECT_EQ(small.alloclen, 4);
}

// a = a || b, b = a || b and a = a || a give what a separate target gets.
TEST_F(JoinTest, CatTargetMayBeEitherOperand) {
    ZRHXC_STRING& a = nationalIn(10, false, u"abc");
    zrhxNStrCat(&a, &nationalOf(u"de"), &a);
    EXPECT_EQ(textOf(a), u"abcde");

    ZRHXC_STRING& b = nationalIn(10, true, u"xyz");
    // The target's own text has to end up four units further right. Writing "0123" over it first
    // would destroy the second operand.
    zrhxNStrCat(&nationalOf(u"0123"), &b, &b);
    EXPECT_EQ(textOf(b), u"0123xyz");

    ZRHXC_STRING& twice = nationalIn(5, false, u"abc");
    // Both operands and the target are one descriptor. Six units are needed and five fit, so the
    // second copy loses its last unit; its length must be the one from before the join.
    zrhxNStrCat(&twice, &twice, &twice);
    EXPECT_EQ(textOf(twice), u"abcab");

    ZRHXC_CHARSTRING& bytes = characterIn(29, 6, false, "xy");
    zrhxCStrCat(&characterOf(29, "abcd"), &bytes, &bytes);
    EXPECT_EQ(bytesOf(bytes), "abcdxy");
}

TEST_F(JoinTest, CharacterCatCopiesBytesWhateverTheEncodings) {
    ZRHXC_CHARSTRING& target = character(20, 10, true);
    // EBCDIC "AB", Latin-1 "é", UTF-8 "é": side by side, nothing transcoded.
    zrhxCStrCat(&characterOf(77, "\xC1\xC2"), &characterOf(29, "\xE9"), &target);
    EXPECT_EQ(bytesOf(target), "\xC1\xC2\xE9");
    ZRHXC_CHARSTRING& fixed = character(77, 4, false);
    zrhxCStrCat(&characterOf(20, "\xC3\xA9"), &characterOf(20, "\xC3\xA9"), &fixed);
    EXPECT_EQ(bytesOf(fixed), "\xC3\xA9\xC3\xA9");
    ZRHXC_CHARSTRING& cut = character(20, 3, false);
    // The join cuts at a byte count, so the lead byte 0xC3 stays without its second byte. The
    // assignment zrhxCStrAssign would have dropped the whole character.
    zrhxCStrCat(&characterOf(20, "\xC3\xA9"), &characterOf(20, "\xC3\xA9"), &cut);
    EXPECT_EQ(bytesOf(cut), "\xC3\xA9\xC3");
    EXPECT_EQ(cut.s[3], '#');
    EXPECT_EQ(nlsHost.calls("zrnlsByteEstimate"), 0u);
    EXPECT_EQ(nlsHost.profilesMade(), 0);
}

TEST_F(JoinTest, CatLeftStripsAAndLeftJustifiesBothOperands) {
    ZRHXC_STRING& a = nationalOf(u" ab ");
    ZRHXC_STRING& b = nationalOf(u" cd");
    ZRHXC_STRING& target = national(10, false);
    // a is reduced to "ab" and b becomes "cd ". The length is the sum of the original lengths, 4 +
    // 3 = 7, so the blanks taken off a come back at the end of the result.
    EXPECT_EQ(zrhxNStrCatLeft(&a, &b, &target), &target);
    EXPECT_EQ(target.curlen, 7);
    EXPECT_EQ(textOf(target), u"abcd   ");
    EXPECT_EQ(std::u16string(target.s, 10), u"abcd      ");  // all its units blanked
    // The operands themselves are changed: their leading blanks move to the end and their lengths
    // stay. Callers must pass writable text and cannot count on the old contents afterwards.
    EXPECT_EQ(textOf(a), u"ab  ");
    EXPECT_EQ(textOf(b), u"cd ");
}

TEST_F(JoinTest, CatLeftTakesTrailingWhiteSpaceOffAOnly) {
    ZRHXC_STRING& target = national(20, true);
    // The length is 3 + 3 = 6: "a", then the three units of b, then two blanks for what a lost.
    zrhxNStrCatLeft(&nationalOf(u"a\t "), &nationalOf(u"\tb "), &target);
    // a loses its tab and blank; b keeps its tab, its blank moves nowhere.
    EXPECT_EQ(textOf(target), u"a\tb   ");
}

TEST_F(JoinTest, CatLeftOfANullOperand) {
    ZRHXC_STRING& target = national(10, false);
    zrhxNStrCatLeft(&nullNational(), &nationalOf(u"xy"), &target);
    EXPECT_EQ(target.curlen, 2);
    EXPECT_EQ(textOf(target), u"xy");

    ZRHXC_STRING& b = nullNational();
    zrhxNStrCatLeft(&nationalOf(u" xy"), &b, &target);
    // The null operand counts as length 0, so the result has the 3 units of a with its leading
    // blank moved to the end. b itself stays null.
    EXPECT_EQ(textOf(target), u"xy ");
    EXPECT_EQ(b.curlen, -1);

    zrhxNStrCatLeft(&nullNational(), &nullNational(), &target);
    EXPECT_EQ(target.curlen, 0);
}

TEST_F(JoinTest, CatLeftIsCutAtTheCapacity) {
    ZRHXC_STRING& target = national(3, false);
    // Stripped and joined, the text is "abcd", of which three units fit; the leading blanks of a
    // use up no capacity.
    zrhxNStrCatLeft(&nationalOf(u"  ab"), &nationalOf(u"cd"), &target);
    EXPECT_EQ(textOf(target), u"abc");
    EXPECT_EQ(target.s[3], u'#');
}

// Left to us: a target that is an operand gets what a separate one gets.
TEST_F(JoinTest, CatLeftTargetMayBeEitherOperand) {
    ZRHXC_STRING& a = nationalIn(10, false, u" ab ");
    zrhxNStrCatLeft(&a, &nationalOf(u" cd"), &a);
    EXPECT_EQ(textOf(a), u"abcd   ");

    ZRHXC_STRING& b = nationalIn(10, true, u" cd");
    zrhxNStrCatLeft(&nationalOf(u" ab "), &b, &b);
    EXPECT_EQ(textOf(b), u"abcd   ");

    ZRHXC_STRING& both = nationalIn(10, false, u" x");
    // The one descriptor is both operands and target. " x" gives "x" as a and "x " as b, filled up
    // to 2 + 2 = 4 units.
    zrhxNStrCatLeft(&both, &both, &both);
    EXPECT_EQ(textOf(both), u"xx  ");
}

TEST_F(JoinTest, CharacterCatLeftUsesTheBlankOfEachEncoding) {
    // a in EBCDIC (blank 0x40), b in Latin-1 (blank 0x20), target in EBCDIC.
    ZRHXC_CHARSTRING& a = characterOf(77, "\x40\xC1\x40");
    ZRHXC_CHARSTRING& b = characterOf(29, " b");
    ZRHXC_CHARSTRING& target = character(77, 8, false);
    // a loses its 0x40 blanks and leaves 0xC1. b becomes "b" and 0x20, copied as it is, and the
    // target is filled with its own blank 0x40 up to length 5 and on to its capacity of 8.
    zrhxCStrCatLeft(&a, &b, &target);
    EXPECT_EQ(target.curlen, 5);
    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(bytesOf(target), "\xC1" "b \x40\x40");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target.s), 8), "\xC1" "b \x40\x40\x40\x40\x40");
    EXPECT_EQ(bytesOf(a), "\xC1\x40\x40");
    EXPECT_EQ(bytesOf(b), "b ");

    // 0x20 is no blank in EBCDIC: it stays in a.
    ZRHXC_CHARSTRING& ascii = character(29, 8, true);
    zrhxCStrCatLeft(&characterOf(77, "\xC1 "), &characterOf(29, "c"), &ascii);
    EXPECT_EQ(bytesOf(ascii), "\xC1 c");
}

TEST_F(JoinTest, JoinOutOfMemoryEndsTheProgramAtTheRoot) {
    ZRHXC_STRING& target = national(100, true, 2);
    // The target hangs on a nested context, yet the jump arrives at the program's recovery point
    // set below.
    target.gcb = nested();
    // Fixed sources use no pool memory. They are made before the failure is armed, so the guarded
    // statement holds nothing but the join.
    ZRHXC_STRING& a = nationalOf(u"abc");
    ZRHXC_STRING& b = nationalOf(u"def");
    kernel.failAllocation(1);
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxNStrCat(&a, &b, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    // The failed growth left the target its old capacity, and TearDown still frees that buffer.
    EXPECT_EQ(target.alloclen, 2);
}

// On a task that does not own the context: the message, then the road of a
// descriptor without context (no buffer, capacity 0), and no jump.
TEST_F(JoinTest, JoinOutOfMemoryOnAnotherTaskGoesOnWithoutABuffer) {
    ZRHXC_STRING& target = national(100, true, 2);
    target.gcb = nested();
    kernel.actAsOtherTask(true);
    kernel.failAllocation(1);
    zrhxNStrCat(&nationalOf(u"abc"), &nationalOf(u"def"), &target);
    // Switched back before the checks, so that TearDown runs as the owning task again.
    kernel.actAsOtherTask(false);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    EXPECT_EQ(target.s, nullptr);
    EXPECT_EQ(target.alloclen, 0);
    // Both null and empty are accepted here; what matters is that no text is claimed without a
    // buffer.
    EXPECT_LE(target.curlen, 0);
}

TEST_F(JoinTest, CatLeftOutOfMemoryEndsTheProgramBeforeTheOperandsChange) {
    ZRHXC_CHARSTRING& target = character(29, 100, true);
    ZRHXC_CHARSTRING& a = characterOf(29, " a");
    ZRHXC_CHARSTRING& b = characterOf(29, "b");
    kernel.failAllocation(1);
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxCStrCatLeft(&a, &b, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    // The leading blank is still in front, so the target is grown before the operands are
    // left-justified. In the other order the text would now be "a ".
    EXPECT_EQ(bytesOf(a), " a");
}

TEST_F(JoinTest, JoinOutOfMemoryWithoutContextGivesAnEmptyTarget) {
    ZRHXC_STRING& target = nationalIn(100, true, u"ab");
    target.gcb = nullptr;
    kernel.failAllocation(1);
    // The need of 10 exceeds the buffer that holds "ab". When the growth fails, the old text is
    // lost with its buffer and the target becomes empty, not null.
    zrhxNStrCat(&nationalOf(u"abcdefgh"), &nationalOf(u"ij"), &target);
    EXPECT_EQ(target.curlen, 0);
    EXPECT_EQ(target.s, nullptr);

    ZRHXC_STRING& left = national(100, true);
    left.gcb = nullptr;
    // Armed again for the second join, whose target has no buffer yet and so must allocate even
    // for 4 units.
    kernel.failAllocation(1);
    zrhxNStrCatLeft(&nationalOf(u"ab"), &nationalOf(u"cd"), &left);
    EXPECT_EQ(left.curlen, 0);
    EXPECT_TRUE(codes().empty());
}

}  // namespace
