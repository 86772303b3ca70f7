// zrhost subs end to end.
#include <gtest/gtest.h>

#include "support/driver_run.h"

namespace zrtest {
namespace {

// The g flag replaces both matches on the first line. The second line has no match and still comes
// out unchanged.
TEST(DriverSubs, RewritesEveryLine) {
    auto r = runDriver("subs " + shellQuote("s/(\\w+)@(\\w+)/$2 at $1/g"), "ann@home bob@work\nnothing here\n",
                       "subs1.txt");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "home at ann work at bob\nnothing here\n");
}

TEST(DriverSubs, TimesOne) {
    auto r = runDriver("subs --times 1 " + shellQuote("s/(\\w+)@(\\w+)/$2 at $1/g"), "ann@home bob@work\n",
                       "subs2.txt");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "home at ann bob@work\n");
}

// A run without any replacement still writes its input through, so scripts see exit code 1 with
// full output. An argument that is no substitution gives 2 instead.
TEST(DriverSubs, NoReplacementIsExitOne) {
    auto r = runDriver("subs " + shellQuote("s/q/z/"), "abc\n", "subs3.txt");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "abc\n");
    EXPECT_EQ(runDriver("subs " + shellQuote("/notsubst/"), "abc\n", "subs4.txt").exitCode, 2);
}

}  // namespace
}  // namespace zrtest
