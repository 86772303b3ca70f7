// Out of memory at every point of the main road: each scenario runs once to
// count its pool allocations, then once for each N with the Nth allocation
// failing, each time on a fresh platform. A run ends normally, with a
// reported message or a failure status, or in the fatal exit at the
// program's recovery point; never in a crash. Afterwards nothing is left in
// any pool, instance allocator or engine, and a run that reported nothing
// and did not end the program saw exactly what the run without failures saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "main_road.h"
#include "regex/regex_host.h"

namespace zrtest {
namespace {

constexpr uint32_t kNoMemory = 0x803FC002;

struct Scenario {
    const char* name;
    bool replace;        // the replace package, else the find package
    bool reportsAnyway;  // the road reports even without a failure
    void (*steps)(Road&);
};

std::ostream& operator<<(std::ostream& os, const Scenario& s) { return os << s.name; }

const Scenario kScenarios[] = {
    {"FindInTheCommonEncoding", false, false,
     [](Road& r) {
         if (!r.create()) return;
         r.construct();
         r.parse("/b(c+)(x)?/", 20);
         r.match("abccd", 20);
         r.getMatch(20);
         r.getGroup(1, 20);
         r.getGroup(2, 20);
         r.positions(1);
         r.positions(2);
         r.destroy();
     }},
    {"FindInLatin1", false, false,
     [](Road& r) {
         if (!r.create()) return;
         r.construct();
         r.parse("/caf(\xE9)/i", 29);
         r.match("CAF\xC9 au lait", 29);
         r.getGroup(1, 20);  // through the scratch string into the common encoding
         r.getMatch(29);
         r.positions(1);
         r.destroy();
     }},
    {"FindInAThirdEncoding", false, false,
     [](Road& r) {
         if (!r.create()) return;
         r.construct();
         r.parse("/(\xE2\x82\xAC)(\\d+)/", 20);  // the euro sign and digits
         r.match("price \x80" "42", 30);         // windows-1252
         r.matchAt("\x80" "1 \x80" "2", 30, 3);
         r.getGroup(2, 30);
         r.getMatch(20);
         r.positions(2);
         r.destroy();
     }},
    {"FindInUtf16", false, false,
     [](Road& r) {
         if (!r.create()) return;
         r.construct("/(b)/", 20);
         r.match("a\0b\0", 25, 4);  // "ab" in UTF-16
         r.match("\xE2\x82\xAC b", 20);
         r.getGroup(1, 25);
         r.destroy();
     }},
    {"ConstructWithABadExpression", false, true,
     [](Road& r) {
         if (!r.create()) return;
         r.construct("/(unclosed/", 20);
         r.destroy();
     }},
    {"ReplaceInTheCommonEncoding", true, false,
     [](Road& r) {
         if (!r.create()) return;
         r.construct("s/(\\w+)@(\\w+)/$2 at $1/g", 20);
         r.apply("ann@home, bob@work", 20);
         r.applyTimes("a@b c@d e@f", 20, 2);
         r.destroy();
     }},
    {"ReplaceInAThirdEncoding", true, false,
     [](Road& r) {
         if (!r.create()) return;
         r.construct();
         r.parse("s/\xE2\x82\xAC/EUR/g", 20);
         r.apply("1\x80 2\x80", 30);
         r.applyTimes("3\x80 4\x80 5\x80", 30, 1);
         r.parse("s/\xE9/e/g", 29);
         r.apply("caf\xE9", 29);
         r.destroy();
     }},
    {"TearDownAfterParse", true, false,
     [](Road& r) {
         if (!r.create()) return;
         r.construct();
         r.parse("s/x+/y/", 20);
         r.destroy();
     }},
};

enum class End { Finished, FatalExit };

// The scenario under the program's recovery point. Everything it touches
// was made before the recovery point; nothing here needs unwinding.
End run(Road& road, const Scenario& scenario, uint64_t failAt) {
    if (setjmp(road.session().program().recovery()->jump) != 0) return End::FatalExit;
    if (failAt) road.session().kernel().failAllocation(failAt);
    scenario.steps(road);
    return End::Finished;
}

struct Counts {
    size_t blocks, pools, engineBlocks;
    static Counts of(Road& road) {
        return {road.session().kernel().liveBlocks(), road.session().kernel().livePools(),
                zrhost::RegexHost::liveEngineBlocks()};
    }
};

// What must hold after every run, failing or not.
void expectNothingLeft(Road& road, const Counts& start, uint64_t failAt) {
    road.finish();
    zrhost::Session& s = road.session();
    Counts now = Counts::of(road);
    EXPECT_EQ(s.instances().liveInstances(), 0) << "failing allocation " << failAt;
    EXPECT_EQ(s.instances().leakedAtEnd(), 0u) << "failing allocation " << failAt;
    EXPECT_EQ(s.kernel().refusedPointers(), 0u) << "failing allocation " << failAt;
    EXPECT_EQ(zrhost::RegexHost::liveObjects(), 0u) << "failing allocation " << failAt;
    EXPECT_EQ(now.engineBlocks, start.engineBlocks) << "failing allocation " << failAt;
    EXPECT_EQ(now.pools, start.pools) << "failing allocation " << failAt;
    EXPECT_EQ(now.blocks, start.blocks) << "failing allocation " << failAt;
}

bool reported(Road& road) {
    return !road.session().instances().log().messages().empty() || !road.session().program().log().codes().empty();
}

// Sweeps one scenario. otherTask: the program runs as a task other than the
// one that owns the runtime context, where out of memory is a returned
// status and never the fatal exit.
void sweep(const Scenario& scenario, bool otherTask) {
    const char* path = scenario.replace ? ZR_PATSUBS_PATH : ZR_PATSCAN_PATH;
    const char* package = scenario.replace ? "patsubs" : "patscan";

    Seen baseline;
    uint64_t points = 0;
    {
        Road road(path, package);
        ASSERT_TRUE(road.started());
        road.session().kernel().actAsOtherTask(otherTask);
        const Counts start = Counts::of(road);
        const uint64_t before = road.session().kernel().allocations();
        ASSERT_EQ(run(road, scenario, 0), End::Finished);
        points = road.session().kernel().allocations() - before;
        baseline = road.seen;
        expectNothingLeft(road, start, 0);
        EXPECT_EQ(reported(road), scenario.reportsAnyway);
    }
    ASSERT_GT(points, 0u);

    int fatal = 0, withReport = 0, silent = 0;
    for (uint64_t n = 1; n <= points; ++n) {
        Road road(path, package);
        ASSERT_TRUE(road.started());
        road.session().kernel().actAsOtherTask(otherTask);
        const Counts start = Counts::of(road);
        const uint64_t before = road.session().kernel().allocations();
        End end = run(road, scenario, n);
        EXPECT_GE(road.session().kernel().allocations() - before, n) << "the road is the same up to the failure";
        if (end == End::FatalExit) {
            ++fatal;
            std::vector<uint32_t> codes = road.session().program().log().codes();
            EXPECT_NE(std::find(codes.begin(), codes.end(), kNoMemory), codes.end())
                << "a fatal exit after failing allocation " << n << " reports out of memory first";
        } else if (reported(road)) {
            ++withReport;
        } else {
            ++silent;
            EXPECT_TRUE(road.seen == baseline)
                << "failing allocation " << n << " changed the outcome without a report";
        }
        expectNothingLeft(road, start, n);
    }
    if (otherTask) {
        EXPECT_EQ(fatal, 0) << "the fatal exit only on the owner of the runtime context";
    }
    std::printf("oom sweep %s%s: %llu failure points: %d fatal exits, %d reported, %d silent and unchanged\n",
                scenario.name, otherTask ? " (another task)" : "", static_cast<unsigned long long>(points), fatal,
                withReport, silent);
}

class OomSweep : public ::testing::TestWithParam<Scenario> {};

TEST_P(OomSweep, EveryAllocationFailsOnceOnTheOwningTask) { sweep(GetParam(), false); }

TEST_P(OomSweep, EveryAllocationFailsOnceOnAnotherTask) { sweep(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(MainRoad, OomSweep, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zrtest
