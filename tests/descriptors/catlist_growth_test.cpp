// Growth of a varying target piece by piece in the list joins, and out of
// memory with and without a runtime context.
#include <csetjmp>

#include "functions_support.h"

namespace {

using desctest::bytesOf;
using desctest::textOf;

class ListGrowthTest : public desctest::FunctionsTest {};

TEST_F(ListGrowthTest, EachPieceGrowsTheTargetByTheGrowthRule) {
    ZRHXC_STRING& target = national(100, true);
    uint64_t before = kernel.allocations();
    zrhxNStrCatVA(&target, 2, &nationalOf(u"ab"), &nationalOf(u"c"), &nationalOf(u"defgh"));
    EXPECT_EQ(textOf(target), u"abcdefgh");
    EXPECT_EQ(target.alloclen, 16);  // 2 -> 4, 3 fits, 8 -> 16
    EXPECT_EQ(kernel.allocations(), before + 2);

    ZRHXC_CHARSTRING& bytes = character(29, 10, true);
    zrhxCStrCatSepVA(&bytes, 1, &characterOf(29, "--"), &characterOf(29, "abc"), &characterOf(29, "defg"));
    EXPECT_EQ(bytesOf(bytes), "abc--defg");
    EXPECT_EQ(bytes.alloclen, 10);  // 3 -> 6, 5 fits, 9 -> maxlen
    EXPECT_EQ(kernel.liveBlocks(pool), 2u);
}

TEST_F(ListGrowthTest, OutOfMemoryEndsTheProgramAtTheRootOnTheOwnerTask) {
    ZRHXC_STRING& target = national(100, true, 4);
    target.gcb = nested();
    char16_t* buffer = target.s;
    ZRHXC_STRING& first = nationalOf(u"abc");
    ZRHXC_STRING& second = nationalOf(u"defgh");
    kernel.failAllocation(1);
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxNStrCatStripVA(&target, 1, &first, &second);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    EXPECT_EQ(target.s, buffer);
    EXPECT_EQ(target.alloclen, 4);
    EXPECT_EQ(textOf(target), u"abc");
}

// On a task that does not own the context the growth reports and goes on as
// it does without a context: no jump to the owner's recovery point.
TEST_F(ListGrowthTest, OutOfMemoryOnAnotherTaskGoesOnAsWithoutContext) {
    ZRHXC_STRING& alone = national(100, true, 4);
    alone.gcb = nullptr;
    kernel.failAllocation(1);
    zrhxNStrCatStripVA(&alone, 1, &nationalOf(u"abc"), &nationalOf(u"defgh"));
    ASSERT_TRUE(codes().empty());

    ZRHXC_STRING& target = national(100, true, 4);
    target.gcb = nested();
    kernel.actAsOtherTask(true);
    kernel.failAllocation(1);
    zrhxNStrCatStripVA(&target, 1, &nationalOf(u"abc"), &nationalOf(u"defgh"));
    kernel.actAsOtherTask(false);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    EXPECT_EQ(target.curlen, alone.curlen);
    EXPECT_EQ(target.alloclen, alone.alloclen);
    EXPECT_EQ(target.s == nullptr, alone.s == nullptr);
    EXPECT_EQ(textOf(target), textOf(alone));
}

TEST_F(ListGrowthTest, CharacterOutOfMemoryEndsTheProgramAtTheRoot) {
    ZRHXC_CHARSTRING& target = character(29, 100, true);
    target.gcb = nested();
    ZRHXC_CHARSTRING& separator = characterOf(29, ",");
    ZRHXC_CHARSTRING& item = characterOf(29, "a");
    kernel.failAllocation(1);
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxCStrCatSepVA(&target, 0, &separator, &item);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    EXPECT_EQ(target.s, nullptr);
}

// Without a context the growth leaves no buffer: that piece is dropped (and
// the text before it goes with the buffer); a later piece grows afresh.
TEST_F(ListGrowthTest, OutOfMemoryWithoutContextDropsThePiece) {
    ZRHXC_STRING& target = national(100, true);
    target.gcb = nullptr;
    kernel.failAllocation(2);
    zrhxNStrCatVA(&target, 2, &nationalOf(u"ab"), &nationalOf(u"cdefgh"), &nationalOf(u"x"));
    EXPECT_EQ(textOf(target), u"x");
    EXPECT_EQ(target.alloclen, 2);
    EXPECT_TRUE(codes().empty());

    ZRHXC_STRING& append = national(100, true);
    append.gcb = nullptr;
    kernel.failAllocation(1);
    zrhxNStrAppendStrip(&append, &nationalOf(u" y "));
    EXPECT_EQ(append.curlen, 0);
    EXPECT_EQ(append.s, nullptr);
}

}  // namespace
