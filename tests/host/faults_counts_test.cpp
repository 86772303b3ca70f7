// The call counts of the fault plans are exact however many threads call,
// however many services there are, and for a plan made where an earlier
// one was; a planned failure fires once, at its call, among many threads.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nls/faults.h"
#include "support/at_once.h"

namespace faultstest {
namespace {

constexpr uint32_t kInjected = 0x803FE809;
const char* const kMove = "zrnlsMove";
const char* const kFind = "zreaaFind";

using zrtest::onThreadsAtOnce;

TEST(FaultsCounts, EveryCallOfEveryThreadIsCounted) {
    zrhost::Faults faults;
    constexpr int kThreads = 8;
    constexpr int kCalls = 20000;
    std::atomic<int> injected{0};
    onThreadsAtOnce(kThreads, [&](int t) {
        for (int n = 0; n < kCalls; ++n) {
            if (faults.enter(kMove)) ++injected;
            if (n % (t + 1) == 0 && faults.enter(kFind)) ++injected;
        }
    });
    EXPECT_EQ(injected, 0);
    EXPECT_EQ(faults.calls("zrnlsMove"), uint64_t{kThreads} * kCalls);
    uint64_t finds = 0;
    for (int t = 0; t < kThreads; ++t) finds += (kCalls + t) / (t + 1);
    EXPECT_EQ(faults.calls("zreaaFind"), finds);
    EXPECT_EQ(faults.calls("zrnlsNumChars"), 0u);
}

TEST(FaultsCounts, APlannedFailureFiresOnceAmongManyThreads) {
    zrhost::Faults faults;
    constexpr int kThreads = 8;
    constexpr int kCalls = 5000;
    faults.enter(kMove);  // counted, and no plan yet
    faults.failAt("zrnlsMove", 12345, kInjected);
    std::atomic<int> fired{0};
    onThreadsAtOnce(kThreads, [&](int) {
        for (int n = 0; n < kCalls; ++n)
            if (auto status = faults.enter(kMove)) {
                EXPECT_EQ(*status, kInjected);
                ++fired;
            }
    });
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(faults.calls("zrnlsMove"), uint64_t{kThreads} * kCalls + 1);
    EXPECT_FALSE(faults.enter(kMove)) << "the plan is spent";
}

TEST(FaultsCounts, APlanMadeAfterAnotherStartsFromNothing) {
    // Plans made one after another often sit at the same address; what the
    // threads remember of the earlier ones must not count for the later.
    // Enough rounds for the threads' lines to come round again.
    for (int round = 0; round < 600; ++round) {
        auto faults = std::make_unique<zrhost::Faults>();
        ASSERT_EQ(faults->calls("zrnlsMove"), 0u) << round;
        if (round % 100 == 0) onThreadsAtOnce(2, [&](int) { faults->enter(kMove); });
        faults->enter(kMove);
        ASSERT_EQ(faults->calls("zrnlsMove"), round % 100 == 0 ? 3u : 1u) << round;
    }
}

TEST(FaultsCounts, TwoPlansCountApart) {
    zrhost::Faults a;
    zrhost::Faults b;
    for (int n = 0; n < 1000; ++n) {
        a.enter(kMove);
        if (n % 2) b.enter(kMove);
    }
    EXPECT_EQ(a.calls("zrnlsMove"), 1000u);
    EXPECT_EQ(b.calls("zrnlsMove"), 500u);
}

// Two plans calling one service by turns on one thread share its line:
// each still fails at its own call, and only there.
TEST(FaultsCounts, PlansCallingOneServiceByTurnsFailEachAtItsOwnCall) {
    constexpr uint32_t kOther = 0x803FE808;
    zrhost::Faults a;
    zrhost::Faults b;
    a.failAt("zrnlsMove", 7, kInjected);
    b.failAt("zrnlsMove", 4, kOther);
    std::vector<int> failedA, failedB;
    for (int n = 1; n <= 20; ++n) {
        if (auto status = a.enter(kMove)) {
            EXPECT_EQ(*status, kInjected);
            failedA.push_back(n);
        }
        if (auto status = b.enter(kMove)) {
            EXPECT_EQ(*status, kOther);
            failedB.push_back(n);
        }
    }
    EXPECT_EQ(failedA, std::vector<int>{7});
    EXPECT_EQ(failedB, std::vector<int>{4});
    EXPECT_EQ(a.calls("zrnlsMove"), 20u);
    EXPECT_EQ(b.calls("zrnlsMove"), 20u);
}

// More names than counters: those that find no counter are counted apart,
// as exactly.
TEST(FaultsCounts, NamesPastTheCountersAreCountedToo) {
    zrhost::Faults faults;
    constexpr size_t kNames = zrhost::Faults::kCounters + 100;
    std::vector<std::string> names;
    for (size_t i = 0; i < kNames; ++i) names.push_back("zrnlsService" + std::to_string(i));
    onThreadsAtOnce(4, [&](int) {
        for (int round = 0; round < 3; ++round)
            for (const std::string& name : names) faults.enter(name.c_str());
    });
    for (const std::string& name : names) ASSERT_EQ(faults.calls(name), 12u) << name;
    faults.failAt(names.back(), 2, kInjected);
    EXPECT_FALSE(faults.enter(names.back().c_str()));
    EXPECT_EQ(faults.enter(names.back().c_str()), kInjected);
    EXPECT_EQ(faults.calls(names.back()), 14u);
}

// A thread that calls the services of more plans than it keeps at hand, and
// more (plan, service) pairs than it has lines for, counts on in the block
// it has for each plan rather than starting a new one at every miss.
TEST(FaultsCounts, AThreadHoldsOneBlockForEachPlanItCalls) {
    constexpr int kPlans = 12;
    constexpr int kNames = 64;
    constexpr int kRounds = 50;
    std::vector<std::unique_ptr<zrhost::Faults>> plans;
    for (int i = 0; i < kPlans; ++i) plans.push_back(std::make_unique<zrhost::Faults>());
    // Names at steady addresses, eight bytes apart: more pairs than lines.
    std::vector<std::array<char, 8>> names(kNames);
    for (int j = 0; j < kNames; ++j) std::snprintf(names[j].data(), names[j].size(), "svc%d", j);
    for (int round = 0; round < kRounds; ++round)
        for (int j = 0; j < kNames; ++j)
            for (auto& plan : plans) plan->enter(names[j].data());
    for (auto& plan : plans) {
        EXPECT_EQ(plan->countBlocks(), 1u);
        for (int j = 0; j < kNames; ++j) ASSERT_EQ(plan->calls(names[j].data()), uint64_t{kRounds}) << j;
    }
}

// Threads that come and go one after another leave their counts behind for
// the next; the counts held do not grow with every thread there ever was.
TEST(FaultsCounts, EndedThreadsHandTheirCountersOn) {
    zrhost::Faults faults;
    constexpr int kThreads = 64;
    for (int t = 0; t < kThreads; ++t) std::thread([&] { faults.enter(kMove); }).join();
    EXPECT_EQ(faults.calls("zrnlsMove"), uint64_t{kThreads});
    EXPECT_LE(faults.countBlocks(), 2u);
    // Two at once need two; counting goes on exactly in either.
    onThreadsAtOnce(2, [&](int) {
        for (int n = 0; n < 100; ++n) faults.enter(kMove);
    });
    EXPECT_EQ(faults.calls("zrnlsMove"), uint64_t{kThreads} + 200);
    EXPECT_LE(faults.countBlocks(), 3u);
}

}  // namespace
}  // namespace faultstest

namespace faultstest {
namespace {

// Names eight bytes apart, so that several share a thread's line.
struct Names {
    std::vector<std::array<char, 8>> names;
    explicit Names(int n) : names(n) {
        for (int j = 0; j < n; ++j) std::snprintf(names[j].data(), names[j].size(), "sv%d", j);
    }
    const char* operator[](int j) const { return names[j].data(); }
};

// Threads that each make plans, call them and a shared plan by turns over
// many services, and drop them, while the others go on: every plan fails at
// its own call and counts exactly, the shared one among all the threads.
TEST(FaultsCounts, PlansMadeAndDroppedWhileOthersCallCountExactly) {
    constexpr int kThreads = 6;
    constexpr int kRounds = 40;
    constexpr int kServices = 300;  // more than a thread has lines for
    constexpr int kCalls = 30;
    const Names names(kServices);
    zrhost::Faults shared;
    shared.failAt(names[0], 1000, kInjected);
    std::atomic<int> sharedFired{0};
    onThreadsAtOnce(kThreads, [&](int t) {
        for (int round = 0; round < kRounds; ++round) {
            constexpr int kOwn = 3;
            std::vector<std::unique_ptr<zrhost::Faults>> own;
            for (int i = 0; i < kOwn; ++i) {
                own.push_back(std::make_unique<zrhost::Faults>());
                own.back()->failAt(names[(t + round + i) % 4], 1 + (round + i * 7) % kCalls, kInjected + i);
            }
            int fired[kOwn] = {0, 0, 0};
            int firedAt[kOwn] = {-1, -1, -1};
            for (int n = 1; n <= kCalls; ++n)
                for (int s = 0; s < 4; ++s) {
                    for (int i = 0; i < kOwn; ++i)
                        if (auto status = own[i]->enter(names[s])) {
                            EXPECT_EQ(*status, kInjected + i);
                            ++fired[i];
                            firedAt[i] = n;
                            EXPECT_EQ(s, (t + round + i) % 4);
                        }
                    if (shared.enter(names[s])) ++sharedFired;
                    // Services far apart that fall on the same lines.
                    own[round % kOwn]->enter(names[4 + (n * 37 + s * 11 + t) % (kServices - 4)]);
                }
            for (int i = 0; i < kOwn; ++i) {
                EXPECT_EQ(fired[i], 1) << t << ' ' << round << ' ' << i;
                EXPECT_EQ(firedAt[i], 1 + (round + i * 7) % kCalls);
                for (int s = 0; s < 4; ++s) ASSERT_EQ(own[i]->calls(names[s]), uint64_t{kCalls});
                EXPECT_EQ(own[i]->countBlocks(), 1u);
            }
            uint64_t far = 0;
            for (int s = 4; s < kServices; ++s) far += own[round % kOwn]->calls(names[s]);
            EXPECT_EQ(far, uint64_t{kCalls} * 4);
        }
    });
    EXPECT_EQ(sharedFired, 1);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(shared.calls(names[s]), uint64_t{kThreads} * kRounds * kCalls) << s;
    EXPECT_LE(shared.countBlocks(), size_t{kThreads});
}

// Short threads that call a plan of their own and a shared one by turns;
// some drop their own plan before they end, some leave it to outlive them.
// The shared counts stay exact and its blocks pass from thread to thread.
TEST(FaultsCounts, ThreadsEndingBesidePlansOfTheirOwnHandOnTheirCounts) {
    zrhost::Faults shared;
    std::vector<std::unique_ptr<zrhost::Faults>> outliving;
    constexpr int kThreads = 48;
    for (int t = 0; t < kThreads; ++t) {
        outliving.push_back(std::make_unique<zrhost::Faults>());
        zrhost::Faults* left = outliving.back().get();
        std::thread([&, left, t] {
            zrhost::Faults own;
            own.failAt("zrnlsMove", 3, kInjected);
            int fired = 0;
            for (int n = 0; n < 10; ++n) {
                if (own.enter(kMove)) ++fired;
                shared.enter(kMove);
                left->enter(kMove);
                if (t % 2) shared.enter(kFind);
            }
            EXPECT_EQ(fired, 1);
            EXPECT_EQ(own.calls("zrnlsMove"), 10u);
        }).join();
        if (t % 3 == 0) outliving.back().reset();
    }
    EXPECT_EQ(shared.calls("zrnlsMove"), uint64_t{kThreads} * 10);
    EXPECT_EQ(shared.calls("zreaaFind"), uint64_t{kThreads / 2} * 10);
    EXPECT_LE(shared.countBlocks(), 2u);
    for (auto& plan : outliving)
        if (plan) {
            EXPECT_EQ(plan->calls("zrnlsMove"), 10u);
            EXPECT_LE(plan->countBlocks(), 2u);
        }
}

}  // namespace
}  // namespace faultstest
