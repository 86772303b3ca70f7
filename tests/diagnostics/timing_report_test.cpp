// The statement timing report: its records, their order and total, what it
// asks the file-output extension for, and every way it can fail.
#include <csetjmp>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "timing_fixture.h"

namespace timingtest {
namespace {

using TimingReportTest = TimingTest;

// Chains timing entries by hand, has zrhxWriteTimingReport write them to the recording file output
// and compares the records. A report with entries is a heading, a blank, one line for each entry
// from the oldest on, a blank and the total; an empty chain gives only the last two. The later
// tests break one step at a time and expect a result of 1, with no string object left over.
// Failures before the output is open also log a key, while later ones only end the report.
const std::u16string kHeading = u"    Count     Total Seconds         Source";
// The blank after the number is part of the record; entry lines without a source text end in the
// same way.
const std::u16string kZeroTotal = u"Total statement time = 0.000000000000000 ";

TEST_F(TimingReportTest, AnEmptyChainWritesABlankRecordAndAZeroTotal) {
    EXPECT_EQ(report(nullptr), 0);
    EXPECT_EQ(written(), (std::vector<std::u16string>{u" ", kZeroTotal}));
    for (const auto& record : files.records(kTraceFile)) EXPECT_EQ(record.flags, ZR_STREAM_RECORD);
    EXPECT_EQ(files.closes(), 1);
    EXPECT_TRUE(keys().empty());
}

TEST_F(TimingReportTest, TheOutputIsTheTraceFileOfTheFileOutputExtension) {
    EXPECT_EQ(report(nullptr), 0);
    auto openings = files.openings();
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].extension, u"zrfileio");
    EXPECT_EQ(openings[0].fileRef, u"hxl_trace");
    EXPECT_EQ(openings[0].mode, 1);
    EXPECT_EQ(openings[0].recordLength, 1024u);
    EXPECT_TRUE(openings[0].reservedZero);
    EXPECT_EQ(kernel.loads("zrfileio"), 1);
    // The extension is released as often as it is loaded, so a report leaves no load behind.
    EXPECT_EQ(kernel.releases("zrfileio"), 1);
}

TEST_F(TimingReportTest, EntriesComeOutOldestFirstAndUncountedOnesStayOutOfTheTotal) {
    zrhxTimingEntry* oldest = entry(1, 0.5, u"x = 1;");
    // The flag keeps these 0.25 seconds out of the total but not out of the listing: 0.5 + 1.125 =
    // 1.625. All three values are exact in binary, so the decimals cannot drift.
    zrhxTimingEntry* middle = entry(20, 0.25, u"put x;", ZRHX_TIMING_NOT_TOTALLED);
    zrhxTimingEntry* newest = entry(300, 1.125, u"y = x * 2;");
    zrhxTimingEntry* first = chain({newest, middle, oldest});

    EXPECT_EQ(report(first), 0);
    EXPECT_EQ(written(), (std::vector<std::u16string>{
                             kHeading,
                             u" ",
                             u"         1 0.500000000000000 x = 1;",
                             u"        20 0.250000000000000 put x;",
                             u"       300 1.125000000000000 y = x * 2;",
                             u" ",
                             u"Total statement time = 1.625000000000000 ",
                         }));
    // The caller's chain is as it was: its first entry still reaches the others.
    EXPECT_EQ(walk(first), (std::vector<zrhxTimingEntry*>{newest, middle, oldest}));
}

TEST_F(TimingReportTest, NumbersAreFormattedWithTheirFullWidthAndFifteenDecimals) {
    // The count is right-aligned in 10 columns, sign included, and 1234567890 just fills them. The
    // seconds have no fixed width, only 15 decimals, so a large value pushes the source text to
    // the right.
    const struct {
        int32_t count;
        double seconds;
        std::u16string record;
    } cases[] = {
        {0, 0.0, u"         0 0.000000000000000 s"},
        {-5, 12.25, u"        -5 12.250000000000000 s"},
        {1234567890, 0.000000000000001, u"1234567890 0.000000000000001 s"},
        {2147483647, 123456.5, u"2147483647 123456.500000000000000 s"},
    };
    for (const auto& c : cases) {
        files.failWriteAt(0);
        // The recorder keeps adding to the same file, so each round looks only at what comes after
        // the earlier records.
        size_t before = written().size();
        EXPECT_EQ(report(entry(c.count, c.seconds, u"s")), 0);
        auto records = written();
        // One entry makes 5 records, and its line is the third, after the heading and the blank.
        ASSERT_EQ(records.size(), before + 5);
        EXPECT_EQ(records[before + 2], c.record) << show(records[before + 2]);
    }
}

TEST_F(TimingReportTest, AnEntryWithoutSourceTextEndsAfterItsSeconds) {
    zrhxTimingEntry* e = entry(7, 2.0, u"");
    zrhxTimingEntry* bare = entry(8, 1.0, u"");
    // entry() gives each entry a source object, so the null is set afterwards. The object itself
    // stays in sources and is released at the end of the test.
    bare->source = nullptr;
    EXPECT_EQ(report(chain({bare, e})), 0);
    auto records = written();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[2], u"         7 2.000000000000000 ");
    EXPECT_EQ(records[3], u"         8 1.000000000000000 ");
    EXPECT_EQ(records[5], u"Total statement time = 3.000000000000000 ");
}

TEST_F(TimingReportTest, EachFailedWriteEndsTheReportWithOneAndTheChainIntact) {
    // Two entries make six records; fail each in turn.
    for (uint64_t failing = 1; failing <= 6; ++failing) {
        zrhxTimingEntry* older = entry(1, 1.0, u"a");
        zrhxTimingEntry* newer = entry(2, 2.0, u"b");
        zrhxTimingEntry* first = chain({newer, older});
        size_t before = written().size();
        // The recorder counts writes from this call on, so with failing at 3 the heading and the
        // blank are kept and the first entry line is lost.
        files.failWriteAt(failing);
        EXPECT_EQ(report(first), 1) << failing;
        files.failWriteAt(0);
        EXPECT_EQ(written().size(), before + failing - 1) << failing;
        EXPECT_EQ(walk(first), (std::vector<zrhxTimingEntry*>{newer, older})) << failing;
        EXPECT_EQ(files.liveStreams(), 0) << failing;
        // The entries of earlier rounds keep their sources, so the number to expect grows by two a
        // round; anything above it would be a line object the report forgot.
        EXPECT_EQ(strings.liveObjects(), static_cast<int>(sources.size())) << failing;
    }
    // One close for each of the 6 rounds: a failed write must not skip it.
    EXPECT_EQ(files.closes(), 6);
    EXPECT_TRUE(keys().empty());
}

TEST_F(TimingReportTest, AFailedTextOperationOnTheLineFailsTheReportInsteadOfWritingAWrongRecord) {
    zrhxTimingEntry* first = chain({entry(2, 2.0, u"b"), entry(1, 1.0, u"a")});
    // Set only after the entries exist, so that it affects the report alone.
    strings.setSetStatus(0x803FE806);
    EXPECT_EQ(report(first), 1);
    // The heading and the first blank get out before the line object is used; the failure comes
    // with the first entry.
    EXPECT_EQ(written(), (std::vector<std::u16string>{kHeading, u" "}));
    EXPECT_EQ(files.closes(), 1);
    EXPECT_TRUE(keys().empty());
}

TEST_F(TimingReportTest, AFailedAppendOfTheSecondsFailsTheReport) {
    // Made before the failure is armed, because creating the source text allocates as well and
    // would shift the count.
    zrhxTimingEntry* first = entry(1, 1.0, u"a");
    // Allocations of the report: the line object and its text, the set's
    // text, then the append's text.
    kernel.failAllocation(4);
    EXPECT_EQ(report(first), 1);
    EXPECT_EQ(written(), (std::vector<std::u16string>{kHeading, u" "}));
}

TEST_F(TimingReportTest, FailuresBeforeTheOutputIsOpenAreReportedByTheirKeys) {
    // Each row takes away one thing the report needs. Rows that fail at the same stage share a
    // key: three while preparing the line, three while opening the output. Only the refused
    // creation gets as far as asking for a stream.
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::u16string key;
        size_t streamsAsked;
    } cases[] = {
        {"no global block", [this] { program->environment()->stringServices = nullptr; }, u"0x23DADFBC3330418E", 0},
        {"no zrstring", [this] { program->globalBlock()->zrstring = nullptr; }, u"0x9F9CE15A41224681", 0},
        {"no pool",
         [this] {
             // Kept in the fixture because the pool is put back outside this lambda, at the end of
             // the loop body.
             savedPool = program->globalBlock()->pool;
             program->globalBlock()->pool = nullptr;
         },
         u"0x9F9CE15A41224681", 0},
        {"no memory for the line", [this] { kernel.failAllocation(1); }, u"0x9F9CE15A41224681", 0},
        {"no createExtInstance", [this] { kernel.mutableTable()->createExtInstance = nullptr; },
         u"0xA1CA98C8C4744239", 0},
        {"no stream made", [this] { files.failCreation(true); }, u"0xA1CA98C8C4744239", 1},
        {"zrfileio not loaded", [this] { kernel.failLoad("zrfileio", true); }, u"0xA1CA98C8C4744239", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t openingsBefore = files.openings().size();
        // The entry has to come before arrange(): with the first allocation set to fail, the entry
        // would take the failure meant for the report.
        zrhxTimingEntry* first = entry(1, 1.0, u"a");
        c.arrange();
        EXPECT_EQ(report(first), 1);
        EXPECT_EQ(keys(), (std::vector<std::u16string>{c.key}));
        EXPECT_TRUE(program->log().messages().empty());
        EXPECT_EQ(files.openings().size(), openingsBefore + c.streamsAsked);
        EXPECT_TRUE(written().empty());
        EXPECT_EQ(first->next, nullptr);
        EXPECT_EQ(strings.liveObjects(), static_cast<int>(sources.size()));

        program->log().clear();
        // Everything is put back whichever row ran, so the next one starts from a whole program.
        program->environment()->stringServices = program->globalBlock();
        program->globalBlock()->zrstring = zrstring;
        // Only one row saves a pool; an unconditional store would put null over a good one.
        if (savedPool) program->globalBlock()->pool = savedPool;
        savedPool = nullptr;
        kernel.failAllocation(0);
        files.install();
        files.failCreation(false);
        kernel.failLoad("zrfileio", false);
    }
}

TEST_F(TimingReportTest, WithoutAReporterTheProgramEnds) {
    // The missing global block makes the report fail, and with no reporter left to tell, it leaves
    // through the recovery jump instead of returning 1.
    program->environment()->stringServices = nullptr;
    program->dropReporter();
    // Volatile, because a plain local changed after setjmp has no defined value once longjmp has
    // come back. A result still at -1 shows that report() never returned.
    volatile int32_t result = -1;
    int status = setjmp(program->recovery()->jump);
    // Runs on the direct return of setjmp only; the second return carries the status of the jump.
    if (status == 0) result = report(nullptr);
    // The saved jump belongs to this function's frame and must not be used once the test has
    // returned, so it is wiped before tear-down.
    std::memset(static_cast<void*>(program->recovery()), 0, sizeof(zrhxRecovery));
    // setjmp answers an int, and this status is above the largest int, so it is compared as
    // unsigned.
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF455u);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(files.openings().empty());
}

}  // namespace
}  // namespace timingtest
