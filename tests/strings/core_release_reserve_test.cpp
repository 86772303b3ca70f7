// Reserving room (the growth rule, running out of memory, the creator's
// buffer) and releasing, with and without the mark.
#include <csetjmp>

#include "string_fixture.h"

namespace strtest {
namespace {

class ReserveTest : public StringTest {};

TEST_F(ReserveTest, GrowthFollowsTheRule) {
    struct Case {
        uint32_t typeFlags;
        int64_t maxlen;
        int64_t need;
        int64_t capacity;
    };
    // A VARCHAR gets twice the need, or the need plus 0x7FFF once that is less, and never more
    // than maxlen. So 100 gives 200, 40000 gives 72767, and 100 with a maximum of 150 gives 150.
    // At 0x7FFF both formulas give 0xFFFE, which is the turning point. A CHAR gets its full
    // maximum at once: 500 for a need of 10.
    const Case cases[] = {
        {HX3STR_VARYING, 1000, 100, 200},
        {HX3STR_VARYING, 100000, 40000, 40000 + 0x7FFF},
        {HX3STR_VARYING, 150, 100, 150},
        {HX3STR_VARYING, 1000, 0x7FFE, 1000},
        {HX3STR_VARYING, 0x20000, 0x7FFE, 0xFFFC},
        {HX3STR_VARYING, 0x20000, 0x7FFF, 0xFFFE},
        {0, 500, 10, 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "maxlen " << k.maxlen << " need " << k.need);
        _HX3String* s = make(kLatin1, k.maxlen, k.typeFlags, 0);
        // Set beforehand to show that reserve drops the cached count and the alternative data,
        // which may not fit the next value, but keeps a stream going.
        s->flags |= HX3STR_CHARCNT | HX3STR_ALTVALID | HX3STR_STREAMING;
        EXPECT_EQ(s->ops->reserve(s, k.need, 0x40000000), 0u);
        EXPECT_EQ(s->alloclen, k.capacity);
        EXPECT_NE(s->s, nullptr);
        EXPECT_EQ(s->flags & 0x1E00, HX3STR_STREAMING);
        // Reserving makes room but gives no value, so one is set before the string is validated.
        EXPECT_EQ(s->ops->setMissing(s), 0u);
        expectValid(s);
    }
}

TEST_F(ReserveTest, NothingIsReallocatedOnceTheBufferReachesTheMaximum) {
    _HX3String* s = make(kLatin1, 150, HX3STR_VARYING);
    ASSERT_EQ(s->ops->reserve(s, 100, 0), 0u);
    uint64_t allocations = kernel.allocations();
    uint8_t* buffer = s->s;
    // A need of 400 is above the maximum of 150 and still succeeds without new room, so success
    // does not promise the bytes asked for. The caller has to respect maxlen.
    EXPECT_EQ(s->ops->reserve(s, 400, 0), 0u);
    EXPECT_EQ(s->ops->reserve(s, 150, 0), 0u);
    EXPECT_EQ(kernel.allocations(), allocations);
    EXPECT_EQ(s->s, buffer);
    EXPECT_EQ(s->alloclen, 150);
}

TEST_F(ReserveTest, OutOfMemoryEndsTheProgramOnTheOwner) {
    _HX3String* s = holding(kLatin1, 1000, HX3STR_VARYING, "abc");
    kernel.failAllocation(1);
    // Volatile because it may change between setjmp and the jump back, after which an ordinary
    // local would be indeterminate.
    volatile uint32_t result = 0;
    int exitStatus = setjmp(program->recovery()->jump);
    if (exitStatus == 0) result = s->ops->reserve(s, 500, 0x40000000);
    EXPECT_EQ(static_cast<uint32_t>(exitStatus), 0x803FC002u);
    // Still 0 because the jump left reserve before its result could be assigned.
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
    EXPECT_EQ(value(s), "abc");  // the old buffer is still the string's
}

TEST_F(ReserveTest, OutOfMemoryElsewhereLeavesANullStringWithoutABuffer) {
    _HX3String* s = holding(kLatin1, 1000, HX3STR_VARYING, "abc");
    kernel.actAsOtherTask(true);
    kernel.failAllocation(1);
    // Off the owner task there is no jump to the recovery point: the status is returned, and the
    // string gives up its old value and buffer to become null.
    EXPECT_EQ(s->ops->reserve(s, 500, 0x40000000), 0x803FC002u);
    EXPECT_EQ(s->s, nullptr);
    EXPECT_EQ(s->alloclen, 0);
    EXPECT_EQ(s->curlen, -1);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
    expectValid(s);
}

TEST_F(ReserveTest, ACreatorsBufferIsCopiedIntoTheStringsOwnBlock) {
    uint8_t buffer[8] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
    strings.push_back(std::make_unique<_HX3String>());
    _HX3String* s = strings.back().get();
    ASSERT_EQ(HX3StrInit(program->globalBlock(), gcb(), kLatin1, pool, buffer, 3, 100, 8, HX3STR_VARYING, 0, s), 0u);
    // Taken after init, which used the creator's buffer, so the one block that reserve adds can be
    // told apart.
    size_t blocks = kernel.liveBlocks(pool);
    EXPECT_EQ(s->ops->reserve(s, 50, 0x40000000), 0u);
    EXPECT_NE(s->s, buffer);
    // Twice the need of 50, which is also the maximum.
    EXPECT_EQ(s->alloclen, 100);
    EXPECT_EQ(s->flags & HX3STR_EXTBUF, 0u);
    EXPECT_EQ(value(s), "abc");
    EXPECT_EQ(kernel.liveBlocks(pool), blocks + 1);
    // The creator's buffer never came from the pool. A refused pointer would mean that reserve had
    // tried to free it.
    EXPECT_EQ(kernel.refusedPointers(), 0u);
    expectValid(s);
    EXPECT_EQ(s->ops->release(s, 0), 0u);
    EXPECT_EQ(kernel.liveBlocks(pool), blocks);
}

class ReleaseTest : public StringTest {};

TEST_F(ReleaseTest, WithoutTheMarkTheStringIsEmptyAndReusable) {
    _HX3String* s = holding(kLatin1, 100, HX3STR_VARYING, "abc");
    s->flags |= HX3STR_CHARCNT | HX3STR_ALTVALID;
    // Allocated by hand from the same pool, so that release has two blocks to free and the count
    // of live blocks proves that both went.
    s->altData = static_cast<uint8_t*>(zrPoolAlloc(pool, 16, 0));
    s->altAlloc = 16;
    EXPECT_EQ(s->ops->release(s, 0), 0u);
    EXPECT_EQ(s->s, nullptr);
    EXPECT_EQ(s->alloclen, 0);
    EXPECT_EQ(s->curlen, 0);
    EXPECT_EQ(s->altData, nullptr);
    EXPECT_EQ(s->altAlloc, 0);
    EXPECT_EQ(s->flags & (0x0E00 | HX3STR_RELEASED), 0u);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
    put(s, "again");
    EXPECT_EQ(value(s), "again");
    expectValid(s);
}

TEST_F(ReleaseTest, WithTheMarkItFreesOnceAndKeepsTheCapacity) {
    _HX3String* s = holding(kLatin1, 100, HX3STR_VARYING, "abc");
    int64_t capacity = s->alloclen;
    EXPECT_EQ(s->ops->release(s, 1), 0u);
    EXPECT_EQ(s->flags & HX3STR_RELEASED, HX3STR_RELEASED);
    EXPECT_EQ(s->s, nullptr);
    // Only the marked release keeps alloclen. Without the mark it goes to 0, as in the test above.
    EXPECT_EQ(s->alloclen, capacity);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
    // The mark makes the second release do nothing, and a double free would show up as a refused
    // pointer.
    EXPECT_EQ(s->ops->release(s, 1), 0u);
    EXPECT_EQ(kernel.refusedPointers(), 0u);
}

TEST_F(ReleaseTest, TheMarkIsSetOnlyWhenABufferWasFreed) {
    // A fresh VARCHAR has no buffer yet, so there is nothing to free and nothing to mark.
    _HX3String* s = make(kLatin1, 100);
    EXPECT_EQ(s->ops->release(s, 1), 0u);
    EXPECT_EQ(s->flags & HX3STR_RELEASED, 0u);
    EXPECT_EQ(HX3StrRelease(nullptr, 1), 0u);
}

}  // namespace
}  // namespace strtest
