// zrhost scan end to end.
#include <gtest/gtest.h>

#include "support/driver_run.h"

namespace zrtest {
namespace {

// Runs the driver's scan command on small inputs and checks exit code and output, where a match
// prints as line:start:length:text with starts counted from 1.
TEST(DriverScan, PrintsEachMatchOfUtf8Lines) {
    auto r = runDriver("scan " + shellQuote("/b+/"), "abbc\nnone\nxb\n", "scan1.txt");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "1:2:2:bb\n3:2:1:b\n");
}

TEST(DriverScan, AllMatchesAndGroups) {
    auto r = runDriver("scan --all --groups 2 " + shellQuote("/(\\w)(\\d)?/"), "a1 b\n", "scan2.txt");
    EXPECT_EQ(r.exitCode, 0);
    // Groups follow the match after tabs as start:length:text; the lone - is group 2, which took
    // no part in matching b.
    EXPECT_EQ(r.out, "1:1:2:a1\t1:1:a\t2:1:1\n1:4:1:b\t4:1:b\t-\n");
}

TEST(DriverScan, EmptyMatchesMoveOnByOneCharacter) {
    auto r = runDriver("scan --all " + shellQuote("/x*/"), "ab\n", "scan3.txt");
    EXPECT_EQ(r.exitCode, 0);
    // The third match starts at 3, just past b, because the end of the line is tried too.
    EXPECT_EQ(r.out, "1:1:0:\n1:2:0:\n1:3:0:\n");
}

TEST(DriverScan, Latin1InputIsServedInItsEncoding) {
    // The expression arrives as UTF-8 and goes to the package in ISO-8859-1.
    auto r = runDriver("scan --encoding ISO-8859-1 " + shellQuote("/caf\xC3\xA9/"), "un caf\xE9\n", "scan4.txt");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "1:4:4:caf\xE9\n");
}

TEST(DriverScan, NothingMatchedAndErrors) {
    // Exit code 1 means no match, 2 a refused pattern or encoding.
    EXPECT_EQ(runDriver("scan " + shellQuote("/q/"), "abc\n", "scan5.txt").exitCode, 1);
    EXPECT_EQ(runDriver("scan " + shellQuote("/a(/"), "abc\n", "scan6.txt").exitCode, 2);
    EXPECT_EQ(runDriver("scan --encoding NOPE " + shellQuote("/a/"), "abc\n", "scan7.txt").exitCode, 2);
}

}  // namespace
}  // namespace zrtest
