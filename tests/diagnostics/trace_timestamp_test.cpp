/*
 * Checks the timestamp line: the caller's texts, the program's kind and name, the address of zrhx
 * and the time since the previous call. The testing clock is set by hand before the call, and
 * zrhx.lastTimestamp carries the time from one call to the next, so the order of setting clock,
 * field and call decides the delta. Times are in seconds, while the delta is printed in millionths
 * of a second.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "diagnostics/trace_dumps.h"
#include "diagnostics_fixture.h"
#include "hx3/vocabulary.h"
#include "zr/zrstring.h"

namespace diagtest {
namespace {

class TraceTimestamp : public DiagnosticsTest {
protected:
    zrhost::RecordingLogger& timing() { return recorder(ZRHX_LOGGER_TIMING); }
    // The address is printed as 16 upper-case hex digits with leading zeros; the buffer has room
    // for them and the terminator.
    std::string prefix() {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%016llX",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&zrhx)));
        return buffer;
    }
    // Builds the whole expected line. Empty arguments leave "type=" and "name=" in place with
    // nothing after them.
    std::string line(const std::string& texts, const std::string& type, const std::string& name,
                     uint64_t delta, int32_t level = 5) {
        return std::to_string(level) + "|540|zrhxlog|hx3_timestamp:" + texts + " type=" + type +
               " name=" + name + " zrhx=0x" + prefix() + " delta=" + std::to_string(delta);
    }
};

TEST_F(TraceTimestamp, TheDeltaIsTheTimeSinceThePreviousLine) {
    zrhost::setClockOffsetForTesting(2.0);
    // The previous time is still 0 here, so the delta is 2.0 - 0 = 2 seconds, or 2000000. The
    // second call gives 2.25 - 2.0, or 250000.
    zrhxTraceTimestamp(&zrhx, 5, "start", 0, nullptr);
    EXPECT_EQ(zrhx.lastTimestamp, 2.0);
    zrhost::setClockOffsetForTesting(2.25);
    zrhxTraceTimestamp(&zrhx, 5, "next", 0, nullptr);
    EXPECT_EQ(zrhx.lastTimestamp, 2.25);
    EXPECT_EQ(lines(timing()), (std::vector<std::string>{line("start", "", "", 2000000),
                                                         line("next", "", "", 250000)}));
}

TEST_F(TraceTimestamp, TheProgramsKindAndName) {
    std::u16string text = u"report";
    // The name points into text and has its own count, so text must stay alive and unchanged until
    // the call is done.
    zrStringObject name{nullptr, text.data(), static_cast<int64_t>(text.size())};
    zrhx.name = &name;
    zrhx.tableType = ZRHX_TableType_Package;
    zrhost::setClockOffsetForTesting(1.0);
    zrhx.lastTimestamp = 0.5;
    zrhxTraceTimestamp(&zrhx, 5, nullptr);
    EXPECT_EQ(lines(timing()), std::vector<std::string>{line("", "Package", "report", 500000)});
}

TEST_F(TraceTimestamp, TextsAreJoinedByTheirLengths) {
    zrhost::setClockOffsetForTesting(1.0);
    zrhx.lastTimestamp = 1.0;
    // A length of 0 means the text up to its terminator, another length cuts it: "abc" from
    // "abcdef", nothing from "", "xyz" whole and "1" from "12".
    zrhxTraceTimestamp(&zrhx, 5, "abcdef", 3, "", 0, "xyz", 0, "12", 1, nullptr);
    EXPECT_EQ(lines(timing()).back(), line("abcxyz1", "", "", 0));
}

TEST_F(TraceTimestamp, TextsStopAtTheFirstThatDoesNotFitWhole) {
    zrhost::setClockOffsetForTesting(1.0);
    zrhx.lastTimestamp = 1.0;
    // In the first call 1000 + 23 = 1023 bytes fit and the next byte does not. In the second, 1000
    // + 1 fit, the 23 would make 1024, and the last 2 are dropped although they alone would have
    // had room.
    const std::string a(1000, 'a'), b(23, 'b'), c(1, 'c'), d(2, 'd');
    zrhxTraceTimestamp(&zrhx, 5, a.c_str(), 0, b.c_str(), 0, c.c_str(), 0, d.c_str(), 0, nullptr);
    zrhxTraceTimestamp(&zrhx, 5, a.c_str(), 0, c.c_str(), 0, b.c_str(), 0, d.c_str(), 0, nullptr);
    auto all = lines(timing());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], line(a + b, "", "", 0)) << "1023 bytes fit, 1024 do not";
    EXPECT_EQ(all[1], line(a + c, "", "", 0)) << "no text after the first that does not fit";
}

TEST_F(TraceTimestamp, TheLevelIsTheCallersAndTheTimeMovesOnWhenDisabled) {
    // The level 4 line is shut out by threshold 5 but still moves lastTimestamp to 3.0. The next
    // delta is therefore 0.5 seconds, not 3.5.
    timing().setThresholds(5, 0);
    zrhost::setClockOffsetForTesting(3.0);
    zrhxTraceTimestamp(&zrhx, 4, "low", 0, nullptr);
    EXPECT_TRUE(timing().lines().empty());
    EXPECT_EQ(zrhx.lastTimestamp, 3.0);
    zrhost::setClockOffsetForTesting(3.5);
    zrhxTraceTimestamp(&zrhx, 6, "high", 0, nullptr);
    EXPECT_EQ(lines(timing()), std::vector<std::string>{line("high", "", "", 500000, 6)});
}

TEST_F(TraceTimestamp, WithoutATimingLoggerTheTimeIsKept) {
    // With no logger at all the field keeps 0.75, unlike the disabled line above, which does move
    // the time on.
    holder.loggers[ZRHX_LOGGER_TIMING] = nullptr;
    zrhx.lastTimestamp = 0.75;
    zrhost::setClockOffsetForTesting(9.0);
    zrhxTraceTimestamp(&zrhx, 5, "x", 0, nullptr);
    EXPECT_EQ(zrhx.lastTimestamp, 0.75);
    for (int32_t slot = 0; slot < ZRHX_LOGGER_COUNT; ++slot) EXPECT_TRUE(recorder(slot).lines().empty());
}

TEST_F(TraceTimestamp, AnEarlierClockGivesADeltaOf0) {
    // The clock is 4 seconds behind the stored time; the delta is held at 0 and does not turn
    // negative or wrap around.
    zrhost::setClockOffsetForTesting(1.0);
    zrhx.lastTimestamp = 5.0;
    zrhxTraceTimestamp(&zrhx, 5, "back", 0, nullptr);
    EXPECT_EQ(lines(timing()), std::vector<std::string>{line("back", "", "", 0)});
}

}  // namespace
}  // namespace diagtest
