// Several threads on a fresh encoding entry and on a fresh profile: one
// string manager and one profile survive, nothing leaks, nothing fails.
#include <atomic>
#include <thread>

#include "string_fixture.h"

namespace strtest {
namespace {

// Starts eight threads together on a context that has just been created, and repeats this for
// twenty rounds to give the race a chance to happen. Each thread asks for an encoding entry or a
// profile that does not exist yet. Afterwards all calls must have succeeded, and the live counts
// must show that the duplicates of the losing threads were released.
constexpr int kThreads = 8;
constexpr int kRounds = 20;

template <typename Body>
void race(Body body) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < kThreads; ++n) {
        // The thread number is captured by value, since the loop goes on changing n while the
        // threads start.
        threads.emplace_back([&, n] {
            ++ready;
            // Spins until all threads have started, so that their bodies overlap.
            while (ready.load() < kThreads) {
            }
            body(n);
        });
    }
    for (auto& th : threads) th.join();
}

class RaceTest : public StringTest {};

TEST_F(RaceTest, ThreadsOnAFreshEntryLeaveOneManager) {
    for (uint32_t options : {0u, HX3STRCTX_LOCKFREE}) {
        SCOPED_TRACE(options);
        for (int round = 0; round < kRounds; ++round) {
            HX3StringContext* c = HX3StringContextCreate(program->globalBlock(), gcb(), nullptr, options);
            ASSERT_NE(c, nullptr);
            std::atomic<int> failures{0};
            std::atomic<int> strangers{0};
            race([&](int n) {
                // Even and odd threads use different encodings, four on each, so both entries are
                // contended at once.
                const int32_t cei = n % 2 ? kLatin1 : kEucJp;
                if (HX3StringContextGetSMH(c, cei) != 0) ++failures;
                const HX3EncodingEntry* e = hx3::presentEntry(c, cei);
                // An entry that is visible must be complete: operations set and properties of the
                // right encoding.
                if (!e || !e->ops || static_cast<int32_t>(e->props->cei) != cei) ++strangers;
            });
            EXPECT_EQ(failures.load(), 0);
            EXPECT_EQ(strangers.load(), 0);
            EXPECT_EQ(nls.liveStringManagers(), 4);  // the fixture's 20, this context's 20, 29 and 121
            HX3StringContextDestroy(c);
        }
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(RaceTest, ThreadsOnAFreshProfileShareOne) {
    for (int round = 0; round < kRounds; ++round) {
        HX3StringContext* c = HX3StringContextCreate(program->globalBlock(), gcb(), nullptr, 0);
        ASSERT_NE(c, nullptr);
        std::atomic<int> failures{0};
        zrnlsTP* seen[kThreads] = {};
        race([&](int n) {
            if (HX3StringContextGetTP(c, kUtf8, kLatin1, &seen[n]) != 0) ++failures;
        });
        EXPECT_EQ(failures.load(), 0);
        // Threads that lost the race must hand out the winner's profile, not their own.
        for (zrnlsTP* tp : seen) EXPECT_EQ(tp, seen[0]);
        EXPECT_EQ(nls.liveProfiles(), 1);
        HX3StringContextDestroy(c);
        EXPECT_EQ(nls.liveProfiles(), 0);
    }
    EXPECT_TRUE(codes().empty());
}

}  // namespace
}  // namespace strtest
