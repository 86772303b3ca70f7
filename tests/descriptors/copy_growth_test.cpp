// Assignment between descriptors of one kind and the growth of varying buffers.
#include <csetjmp>

#include "descriptor_fixture.h"

namespace {

using desctest::bytesOf;
using desctest::DescriptorTest;
using desctest::textOf;

// The target holds "abc" and seven blanks, and curlen is the full 10: a fixed descriptor has no
// shorter length after an assignment.
TEST_F(DescriptorTest, ShortValueIntoFixedNationalIsPaddedWithBlanks) {
    ZRHXC_STRING& target = national(10, false);
    zrhxNStrAssign(&nationalOf(u"abc"), &target);
    EXPECT_EQ(target.curlen, 10);
    EXPECT_EQ(textOf(target), u"abc       ");
    // The fixture gives a fixed buffer maxlen + 1 units of '#', so index 10 is the first unit past
    // the capacity. The marker still there shows that the padding stopped in time.
    EXPECT_EQ(target.s[10], u'#');
}

TEST_F(DescriptorTest, ShortValueIntoVaryingNationalKeepsItsLength) {
    ZRHXC_STRING& target = national(10, true);
    EXPECT_EQ(zrhxNStrAssignRet(&nationalOf(u"abc"), &target), &target);
    EXPECT_EQ(textOf(target), u"abc");
    // The target starts without a buffer. The 3 units needed are doubled to 6, which is still
    // below maxlen 10.
    EXPECT_EQ(target.alloclen, 6);
}

TEST_F(DescriptorTest, LongValueIsCutAtTheFixedLength) {
    ZRHXC_STRING& target = national(4, false);
    zrhxNStrAssign(&nationalOf(u"abcdefgh"), &target);
    EXPECT_EQ(textOf(target), u"abcd");
    EXPECT_EQ(target.s[4], u'#');
}

TEST_F(DescriptorTest, CharacterCopyIsCutOnACharacterBoundary) {
    // Two-byte UTF-8 characters; both encodings pass unchanged. The fixed
    // target is padded after the last whole character.
    ZRHXC_CHARSTRING& target = character(20, 3, false);
    // The source has 4 bytes and the target 3. The first character takes 2 of them; the second
    // would end at byte 4, so it is dropped whole and byte 3 becomes a blank.
    zrhxCStrAssign(gcb(), zrhx(), &characterOf(20, "\xC3\xA9\xC3\xA9"), &target);
    EXPECT_EQ(bytesOf(target), "\xC3\xA9 ");
    EXPECT_EQ(nlsHost.calls("zrnlsByteEstimate"), 0u);
}

TEST_F(DescriptorTest, FixedCharacterCopyIsPaddedWithItsEncodingsBlank) {
    ZRHXC_CHARSTRING& target = character(77, 5, false);
    zrhxCStrAssign(gcb(), zrhx(), &characterOf(77, "\xC1\xC2"), &target);
    EXPECT_EQ(bytesOf(target), "\xC1\xC2\x40\x40\x40");
}

TEST_F(DescriptorTest, AssigningToItselfChangesNothing) {
    ZRHXC_STRING& n = nationalOf(u"xy");
    zrhxNStrAssign(&n, &n);
    EXPECT_EQ(textOf(n), u"xy");
    // The source pointer is the target's own buffer and the length says 1, yet curlen stays 2: a
    // copy from the own buffer counts as self-assignment and does not shorten the text.
    zrhxNStrAssignWide(n.s, 1, &n);
    EXPECT_EQ(n.curlen, 2);
    ZRHXC_CHARSTRING& c = characterOf(29, "xy");
    zrhxCStrAssign(gcb(), zrhx(), &c, &c);
    EXPECT_EQ(bytesOf(c), "xy");
}

TEST_F(DescriptorTest, NullSourcesMakeTheTargetMissing) {
    ZRHXC_STRING& fixed = national(3, false);
    ZRHXC_STRING& varying = national(3, true);
    ZRHXC_STRING& nullSource = nationalOf(u"");
    // A curlen of -1 is what makes a descriptor null; the text and the buffer play no part in it.
    nullSource.curlen = -1;
    zrhxNStrAssign(&nullSource, &fixed);
    zrhxNStrAssign(&nullSource, &varying);
    // A fixed target shows a missing value as blanks over its whole length, while a varying one
    // takes over the -1.
    EXPECT_EQ(textOf(fixed), u"   ");
    EXPECT_EQ(varying.curlen, -1);

    ZRHXC_STRING& wide = national(2, false);
    zrhxNStrAssignWide(u"ab", -1, &wide);
    EXPECT_EQ(textOf(wide), u"  ");

    ZRHXC_CHARSTRING& bytes = character(77, 2, false);
    // The negative length makes the source null although the pointer leads to text. The blanks are
    // 0x40, from the target's index 77, not the 0x20 of the source's index 29.
    zrhxCStrAssignBytes(gcb(), zrhx(), "ab", -1, 29, &bytes);
    EXPECT_EQ(bytesOf(bytes), "\x40\x40");
    EXPECT_TRUE(codes().empty());
}

TEST_F(DescriptorTest, PlainCopyBetweenIndexesThatNeedNoProfile) {
    // Same index: the host answers that no profile is needed.
    ZRHXC_CHARSTRING& target = character(29, 10, true);
    zrhxCStrAssignBytes(gcb(), zrhx(), "abc", 3, 29, &target);
    EXPECT_EQ(bytesOf(target), "abc");
    EXPECT_EQ(nlsHost.profilesMade(), 0);
}

// One row of the growth rule, in UTF-16 units: the capacity and limit before the assignment, the
// length of the text assigned, and the capacity expected afterwards.
struct GrowthCase {
    int64_t alloclen;
    int64_t maxlen;
    int64_t need;
    int64_t grown;
};

void PrintTo(const GrowthCase& c, std::ostream* os) {
    *os << "alloclen " << c.alloclen << " maxlen " << c.maxlen << " need " << c.need;
}

class GrowthTest : public DescriptorTest, public ::testing::WithParamInterface<GrowthCase> {};

// The new capacity is the smallest of twice the need, the need plus 32767, and maxlen. A need of
// 10 gives 20; 40000 gives 72767, since doubling would give 80000; 60 would give 120 and is held
// at a maxlen of 100.
TEST_P(GrowthTest, FollowsTheGrowthRule) {
    const GrowthCase& c = GetParam();
    std::u16string text(static_cast<size_t>(c.need), u'x');
    ZRHXC_STRING& target = national(c.maxlen, true, c.alloclen);
    zrhxNStrAssignWide(text.data(), c.need, &target);
    EXPECT_EQ(target.alloclen, c.grown);
    EXPECT_EQ(target.curlen, std::min(c.need, c.maxlen));
    // One live block means that an earlier buffer went back to the pool when the larger one
    // replaced it.
    EXPECT_EQ(kernel.liveBlocks(pool), 1u);
}

// Needs of 32766 and 32767 lie at the turning point: at 32767 doubling and adding 32767 both give
// 65534, and above it the addition is the smaller.
INSTANTIATE_TEST_SUITE_P(Numbers, GrowthTest,
                         ::testing::Values(GrowthCase{4, 100, 10, 20}, GrowthCase{0, 100000, 40000, 72767},
                                           GrowthCase{4, 100, 60, 100}, GrowthCase{4, 100, 500, 100},
                                           GrowthCase{0, 70000, 40000, 70000}, GrowthCase{0, 100000, 32766, 65532},
                                           GrowthCase{0, 100000, 32767, 65534}));

TEST_F(DescriptorTest, GrowReturnsTheNewAllocationAndKeepsTheText) {
    ZRHXC_STRING& target = national(100, true, 2);
    zrhxNStrAssignWide(u"ab", 2, &target);
    EXPECT_EQ(zrhxNStrGrow(&target, 5), 10);
    EXPECT_EQ(target.alloclen, 10);
    EXPECT_EQ(textOf(target), u"ab");
}

TEST_F(DescriptorTest, GrowNeverShrinks) {
    ZRHXC_STRING& target = national(100, true, 30);
    // A request below the present capacity returns that capacity and leaves the buffer alone.
    EXPECT_EQ(zrhxNStrGrow(&target, 20), 30);
    EXPECT_EQ(target.alloclen, 30);
}

TEST_F(DescriptorTest, NoGrowthOnceTheBufferReachesMaxlen) {
    ZRHXC_STRING& target = national(4, true, 4);
    char16_t* buffer = target.s;
    // Read after the target's own buffer was allocated, so that an equal count later means the
    // assignment allocated nothing.
    uint64_t allocations = kernel.allocations();
    zrhxNStrAssignWide(u"abcdef", 6, &target);
    EXPECT_EQ(target.s, buffer);
    EXPECT_EQ(kernel.allocations(), allocations);
    EXPECT_EQ(textOf(target), u"abcd");
}

TEST_F(DescriptorTest, GrowthOutOfMemoryEndsTheProgramAndKeepsTheOldBuffer) {
    ZRHXC_STRING& target = national(100, true, 4);
    char16_t* buffer = target.s;
    // Armed only after the target exists, because making a varying target with a capacity
    // allocates from the same kernel.
    kernel.failAllocation(1);
    // The first pass returns 0 and runs the assignment. The failed growth jumps back here with a
    // nonzero status, which skips the assignment and is checked below. Neither target nor buffer
    // is reassigned in between, so both are still valid after the jump.
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxNStrAssignWide(u"0123456789", 10, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    EXPECT_EQ(target.s, buffer);
    EXPECT_EQ(target.alloclen, 4);
}

TEST_F(DescriptorTest, GrowthOutOfMemoryWithoutContextLeavesNoBuffer) {
    ZRHXC_STRING& target = national(100, true, 4);
    // Without a context there is nothing to jump to, so the failure comes back as a capacity of 0
    // and the calls below return normally.
    target.gcb = nullptr;
    kernel.failAllocation(1);
    EXPECT_EQ(zrhxNStrGrow(&target, 10), 0);
    EXPECT_EQ(target.s, nullptr);
    EXPECT_EQ(target.alloclen, 0);
    // The old block of 4 units was freed, not just dropped from the descriptor.
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);

    kernel.failAllocation(1);
    zrhxNStrAssignWide(u"abc", 3, &target);
    // The failed assignment leaves an empty value, not a null one, and logs no message.
    EXPECT_EQ(target.curlen, 0);
    EXPECT_TRUE(codes().empty());
}

}  // namespace
