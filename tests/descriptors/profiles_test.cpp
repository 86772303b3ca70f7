// The program instance's cache of descriptor transcoding profiles.
#include <csetjmp>

#include "descriptor_fixture.h"

namespace {

using desctest::bytesOf;
using desctest::DescriptorTest;

// Checks that transcoding profiles are made once per pair of encodings and kept in a cache, and
// that none leaks when the cache fails. The tests make assignments while the find or add operation
// of the cache is told to fail, then compare the profiles made, those still alive and the cached
// pairs. Running out of memory ends the program on the owning task; other failures, another task
// or a released cache let the call go on.
TEST_F(DescriptorTest, OneProfilePerPair) {
    for (int i = 0; i < 3; ++i) {
        ZRHXC_CHARSTRING& a = character(29, 8, true);
        zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"abc"), &a);
        ZRHXC_STRING& b = national(8, true);
        zrhxNStrAssignCStr(gcb(), zrhx(), &a, &b);
    }
    // National to 29 and 29 to national are separate pairs, so three rounds make two profiles but
    // six transcodings.
    EXPECT_EQ(nlsHost.profilesMade(), 2);
    EXPECT_EQ(cachedPairs(), 2u);
    EXPECT_EQ(nlsHost.calls("zrnlsTranscodeByTP"), 6u);
}

TEST_F(DescriptorTest, FindOutOfMemoryEndsTheProgram) {
    eaa.failAt("zreaaFind", 1, 0x803FC002);
    ZRHXC_STRING& source = nationalOf(u"abc");
    ZRHXC_CHARSTRING& target = character(29, 8, true);
    // The exit returns here a second time with the message code as the status, which skips the
    // call and leads on to the checks.
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxCStrAssignNStr(gcb(), zrhx(), &source, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF30A});
    // The lookup comes before the making, so its failure leaves no profile to release.
    EXPECT_EQ(nlsHost.profilesMade(), 0);
}

TEST_F(DescriptorTest, AddOutOfMemoryEndsTheProgramWithoutLosingTheProfile) {
    eaa.failAt("zreaaAdd", 1, 0x803FC002);
    ZRHXC_STRING& source = nationalOf(u"abc");
    ZRHXC_CHARSTRING& target = character(29, 8, true);
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxCStrAssignNStr(gcb(), zrhx(), &source, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF30A});
    // By the time the add fails a profile exists. It must be released before the jump, because
    // nothing after the call would still know of it.
    EXPECT_EQ(nlsHost.liveProfiles(), 0);
}

// On a task that does not own the context the cache reports its failure and
// the call goes on with a profile of its own, as without a context.
TEST_F(DescriptorTest, CacheOutOfMemoryOnAnotherTaskTranscodesWithoutTheCache) {
    // Both cache operations must give the same outcome, with the log cleared so that each pass
    // sees one message.
    for (const char* operation : {"zreaaFind", "zreaaAdd"}) {
        SCOPED_TRACE(operation);
        program->log().clear();
        eaa.failAt(operation, 1, 0x803FC002);
        ZRHXC_CHARSTRING& target = character(29, 8, true);
        kernel.actAsOtherTask(true);
        zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"abc"), &target);
        kernel.actAsOtherTask(false);
        EXPECT_EQ(bytesOf(target), "abc");
        EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF30A});
        EXPECT_EQ(cachedPairs(), 0u);
        EXPECT_EQ(nlsHost.liveProfiles(), 0);  // released after the call
    }
}

TEST_F(DescriptorTest, AddRefusedOtherwiseStillTranscodes) {
    eaa.failAt("zreaaAdd", 1, 0x803FE806);
    ZRHXC_CHARSTRING& target = character(29, 8, true);
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"abc"), &target);
    EXPECT_EQ(bytesOf(target), "abc");
    // This code is not the out-of-memory one, so the failed add is neither reported nor fatal.
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(cachedPairs(), 0u);
    EXPECT_EQ(nlsHost.liveProfiles(), 0);  // not kept, so not left behind
}

TEST_F(DescriptorTest, FindFailingOtherwiseMakesAProfile) {
    eaa.failAt("zreaaFind", 1, 0x803FE806);
    ZRHXC_CHARSTRING& target = character(29, 8, true);
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"abc"), &target);
    EXPECT_EQ(bytesOf(target), "abc");
    // A failed lookup counts as not found: the new profile is still added to the cache.
    EXPECT_EQ(cachedPairs(), 1u);
}

TEST_F(DescriptorTest, WithoutACacheEachCallMakesAndReleasesItsProfile) {
    releaseCache();
    ZRHXC_CHARSTRING& target = character(29, 8, true);
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"abc"), &target);
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"de"), &target);
    EXPECT_EQ(bytesOf(target), "de");
    // Two calls for the same pair make two profiles, since nothing keeps the first one.
    EXPECT_EQ(nlsHost.profilesMade(), 2);
    EXPECT_EQ(nlsHost.liveProfiles(), 0);
}

}  // namespace
