// The cache of transcoding profiles: made once a pair, kept by the cache,
// and every failure of the host on the way.
#include "context_spies.h"
#include "string_fixture.h"

namespace strtest {
namespace {

// Follows a request for a transcoding profile through its steps: look the ordered pair of
// encodings up in the context's hash, create a profile on a miss, then add it. Tests use the
// fixture's context, inject a fault or a forced miss at one of these steps, and compare the
// returned profile with the number made, alive and cached. A profile that does not get into the
// cache must be ended, or the live count shows it.
class ProfileTest : public StringTest {
protected:
    void TearDown() override {
        ProfileSpy::remove(nls.nls());
        StringTest::TearDown();
    }
    std::vector<zrhost::MessageArg> failedArgs(const std::u16string& name, uint32_t status) {
        return {t(name), i(sx(status))};
    }
};

TEST_F(ProfileTest, APairIsCreatedOnceWithItsOptionsAndCached) {
    ProfileSpy::install(nls.nls());
    zrnlsTP* first = nullptr;
    zrnlsTP* again = nullptr;
    ASSERT_EQ(HX3StringContextGetTP(ctx(), kUtf8, kLatin1, &first), 0u);
    ASSERT_EQ(HX3StringContextGetTP(ctx(), kUtf8, kLatin1, &again), 0u);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(ProfileSpy::calls, 1);
    // The options record is 64 bytes, zero except for the first, which is 4.
    std::array<uint8_t, 64> options{};
    options[0] = 4;
    EXPECT_EQ(ProfileSpy::options, options);
    EXPECT_EQ(ProfileSpy::handle, program->globalBlock()->hostHandle);
    EXPECT_EQ(zrhost::EaaHost::sizeOf(ctx()->tpCache), 1u);

    zrnlsTP* reverse = nullptr;
    ASSERT_EQ(HX3StringContextGetTP(ctx(), kLatin1, kUtf8, &reverse), 0u);
    // The cache key includes the direction, so the reversed pair gets its own profile.
    EXPECT_NE(reverse, first);
    EXPECT_EQ(nls.liveProfiles(), 2);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ProfileTest, EachFailureOfTheHostIsReportedUnderItsServiceAndNothingIsKept) {
    struct Case {
        const char* service;
        uint32_t injected;
        uint32_t result;
        std::u16string name;
        uint32_t reportedStatus;
    };
    // Failures of the hash keep their status, while a failed zrnlsTPCreate is turned into
    // 0x803FC009 for both the result and the message.
    const Case cases[] = {
        {"zreaaFind", 0x803FE806, 0x803FE806, u"zreaaFind", 0x803FE806},
        {"zrnlsTPCreate", 1, 0x803FC009, u"zrnlsTPCreate", 0x803FC009},
        {"zreaaAdd", 0x803FE806, 0x803FE806, u"zreaaAdd", 0x803FE806},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.service);
        clearLog();
        // The prefix decides which host owns the service and so where the fault is set.
        if (std::string(k.service).starts_with("zreaa"))
            eaa.failAt(k.service, 1, k.injected);
        else
            nls.failAt(k.service, 1, k.injected);
        zrnlsTP* tp = reinterpret_cast<zrnlsTP*>(0x1);
        EXPECT_EQ(HX3StringContextGetTP(ctx(), kUtf8, kEucJp, &tp), k.result);
        auto m = messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, 0x817FF410u);
        EXPECT_EQ(m[0].args, failedArgs(k.name, k.reportedStatus));
        // When zreaaAdd fails the new profile already exists, so zero here means that it was
        // ended.
        EXPECT_EQ(nls.liveProfiles(), 0);
        EXPECT_EQ(zrhost::EaaHost::sizeOf(ctx()->tpCache), 0u);
        eaa.clearFaults();
        nls.clearFaults();
    }
    zrnlsTP* tp = nullptr;
    EXPECT_EQ(HX3StringContextGetTP(ctx(), kUtf8, kEucJp, &tp), 0u);
    EXPECT_EQ(nls.liveProfiles(), 1);
}

TEST_F(ProfileTest, LosingTheAddToAnotherThreadTakesItsProfileSilently) {
    zrnlsTP* cached = nullptr;
    ASSERT_EQ(HX3StringContextGetTP(ctx(), kUtf8, kLatin1, &cached), 0u);
    // The lookup misses although the pair is cached, as if another thread had added it just after
    // the lookup.
    MissOnce::install(ctx()->tpCache);
    zrnlsTP* tp = nullptr;
    EXPECT_EQ(HX3StringContextGetTP(ctx(), kUtf8, kLatin1, &tp), 0u);
    MissOnce::remove(ctx()->tpCache);
    EXPECT_EQ(tp, cached);
    // The second profile was made, met the cached one on the add and was ended, leaving one alive.
    EXPECT_EQ(nls.profilesMade(), 2);
    EXPECT_EQ(nls.liveProfiles(), 1);
    EXPECT_TRUE(codes().empty());
}

// An add that answers a status the check clears goes on with a new
// profile, kept by the cache; one the check does not clear fails.
TEST_F(ProfileTest, AnAddStatusTheCheckClearsGoesOnWithTheProfile) {
    // Each status gets its own target encoding, so the second round also starts with a pair that
    // is not cached.
    for (uint32_t status : {0x803FE813u, 0x803FE807u}) {
        SCOPED_TRACE(status);
        eaa.failAt("zreaaAdd", 1, status);
        zrnlsTP* tp = nullptr;
        ASSERT_EQ(HX3StringContextGetTP(ctx(), kUtf8, status == 0x803FE813u ? kLatin1 : kEucJp, &tp), 0u);
        ASSERT_NE(tp, nullptr);
        zrnlsTP* again = nullptr;
        ASSERT_EQ(HX3StringContextGetTP(ctx(), kUtf8, status == 0x803FE813u ? kLatin1 : kEucJp, &again), 0u);
        // The second call finds the same profile, so it was stored in spite of the status.
        EXPECT_EQ(again, tp);
    }
    EXPECT_EQ(zrhost::EaaHost::sizeOf(ctx()->tpCache), 2u);
    EXPECT_EQ(nls.liveProfiles(), 2);
    EXPECT_TRUE(codes().empty());

    // Transcoding through it works as through any other.
    _HX3String* s = make(kLatin1, 8);
    ASSERT_EQ(s->ops->assignBytes("\xc3\xa4", 2, kUtf8, s), 0u);
    EXPECT_EQ(value(s), "\xe4");
}

TEST_F(ProfileTest, ALostProfileIsEndedOnTheOwnerOnlyForOutOfMemory) {
    eaa.failAt("zreaaAdd", 1, 0x803FC002);
    // Volatile, because a local changed after setjmp has no defined value after the jump unless it
    // is.
    volatile uint32_t result = 0;
    // Out of memory does not return to the caller: it jumps here with the status as the value of
    // setjmp, so result keeps its 0.
    int exitStatus = setjmp(program->recovery()->jump);
    if (exitStatus == 0) {
        zrnlsTP* tp = nullptr;
        result = HX3StringContextGetTP(ctx(), kUtf8, kLatin1, &tp);
    }
    EXPECT_EQ(static_cast<uint32_t>(exitStatus), 0x803FC002u);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
    // The profile that could not be added was ended before the jump.
    EXPECT_EQ(nls.liveProfiles(), 0);
}

}  // namespace
}  // namespace strtest
