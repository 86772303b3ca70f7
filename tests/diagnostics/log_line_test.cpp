/*
 * Tests the printf-style writer that gathers text in a caller's UTF-16 line buffer and sends one
 * log line at each line feed of the format. The buffer carries unfinished text from call to call:
 * the fill count goes in, the new count comes back, and a test continues a line by passing that
 * count on. The expected lines are read back from the recording logger. When the line fills up or
 * text cannot be transcoded, the writer sends a notice and the pending text as two lines, skips
 * the rest of the format and returns 0.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "diagnostics/log_line.h"
#include "diagnostics_fixture.h"

namespace diagtest {
namespace {

constexpr int32_t kSlot = 10;  // App.Rowkeep.HX3.Runtime.Log
// Capacity of the line in UTF-16 units. The line counts as full once the fill reaches this number,
// not only when it would pass it.
constexpr int64_t kFull = ZRHX_LOG_LINE_UNITS;

class LogLine : public DiagnosticsTest {
protected:
    // Keeps no fill of its own, so a test that continues a line must pass the count returned by
    // the call before.
    int64_t print(int64_t fill, const char* format, ...) {
        va_list args;
        va_start(args, format);
        int64_t result = zrhxLogPrintf(&owner, logger(kSlot), level, line.data(), fill, format, args);
        va_end(args);
        return result;
    }
    // Fills the line with n units of x, as earlier calls would have.
    int64_t pending(int64_t n) {
        for (int64_t i = 0; i < n; ++i) line[static_cast<size_t>(i)] = u'x';
        return n;
    }
    std::vector<std::string> written() { return lines(recorder(kSlot)); }
    static std::string line520(const std::string& text) { return "5|520|zrhxu|" + text; }
    static std::vector<std::string> overflowLines(const std::string& pendingText) {
        return {"5|532|zrhxu|*** OVERFLOW IN BUFFER ***", "5|534|zrhxu|" + pendingText};
    }

    zrhxLogOwner owner{&zrhx};
    uint32_t level = 5;
    // Starts as question marks, so units sent without having been written show up in the compared
    // text.
    std::u16string line = std::u16string(static_cast<size_t>(kFull), u'?');
};

TEST_F(LogLine, TextWithoutALineFeedWaitsForTheNextCall) {
    EXPECT_EQ(print(0, "abc"), 3);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(print(3, "de\n"), 0);
    EXPECT_EQ(written(), std::vector<std::string>{line520("abcde")});
    auto formats = recorder(kSlot).formats();
    ASSERT_EQ(formats.size(), 1u);
    // The finished line travels as the argument of a fixed format, so a percent sign in it is not
    // read as a directive again.
    EXPECT_EQ(formats[0].format, u"%.*s");
    EXPECT_EQ(formats[0].formatLength, 0);
}

struct PrintCase {
    const char* name;
    const char* format;
    std::vector<std::string> lines;
    int64_t fill;
};

TEST_F(LogLine, PlainTextAndLineFeeds) {
    // The unit after a percent sign is consumed even if it names no directive. So a%%b gives ab
    // without a percent sign, and the line feed in a%\nb does not end the line.
    const PrintCase cases[] = {
        {"percent pair", "a%%b\n", {line520("ab")}, 0},
        {"unknown directive", "a%qb\n", {line520("ab")}, 0},
        {"percent line feed is dropped", "a%\nb\n", {line520("ab")}, 0},
        {"trailing percent", "ab%", {}, 2},
        {"two lines and a rest", "one\ntwo\nthr", {line520("one"), line520("two")}, 3},
        {"empty line", "\n", {line520("")}, 0},
        {"8-bit text of the format", "\xc3\xa9t\xc3\xa9\n", {line520("\xc3\xa9t\xc3\xa9")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder(kSlot).clear();
        EXPECT_EQ(print(0, c.format), c.fill);
        EXPECT_EQ(written(), c.lines);
    }
}

TEST_F(LogLine, NumberDirectives) {
    EXPECT_EQ(print(0, "n=%d m=%d x=%x y=%x\n", 42, -5, 255, 0xDEADBEEFu), 0);
    EXPECT_EQ(written(), std::vector<std::string>{line520("n=42 m=-5 x=0x000000ff y=0xdeadbeef")});
}

TEST_F(LogLine, AnUnknownDirectiveTakesNoArgument) {
    // If %q consumed an argument, it would take the 7 and leave %d reading past the end of the
    // list.
    EXPECT_EQ(print(0, "%q%d\n", 7), 0);
    EXPECT_EQ(written(), std::vector<std::string>{line520("7")});
}

TEST_F(LogLine, TextDirectivesEscapeLineFeeds) {
    // The line feed of an argument becomes a backslash and an n, so [u\nv] counts 6 units.
    EXPECT_EQ(print(0, "[%S]", u"u\nv"), 6) << "an escaped line feed does not end the line";
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(print(6, "%s|\n", "\xc3\xa9t\n"), 0);
    EXPECT_EQ(written(), std::vector<std::string>{line520("[u\\nv]\xc3\xa9t\\n|")});
}

TEST_F(LogLine, TextsArgumentsMayFollowEarlierNumbers) {
    EXPECT_EQ(print(0, "%d %S %s %x\n", 7, u"w", "n", 16), 0);
    EXPECT_EQ(written(), std::vector<std::string>{line520("7 w n 0x00000010")});
}

TEST_F(LogLine, ADisabledLineIsDroppedAndTheLineStartsAfresh) {
    // The first threshold, 6, is above level 5, so the line is refused without asking the host.
    // Its text is still dropped at the line feed, leaving only the 4 units of kept.
    recorder(kSlot).setThresholds(6, 0);
    EXPECT_EQ(print(0, "lost\nkept"), 4);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(recorder(kSlot).enabledQueries(), 0);
}

TEST_F(LogLine, WithThresholds0TheHostIsAskedForEveryLine) {
    int asked = 0;
    recorder(kSlot).setEnabled([&](int32_t lineLevel) {
        ++asked;
        EXPECT_EQ(lineLevel, 5);
        return asked != 2;
    });
    EXPECT_EQ(print(0, "a\nb\nc\n"), 0);
    EXPECT_EQ(written(), (std::vector<std::string>{line520("a"), line520("c")}));
    EXPECT_EQ(asked, 3);
}

TEST_F(LogLine, ANullMessageWritesNothingAndTheWriterGoesOn) {
    // The logger is asked for one message only. Its failure loses line a, but the 2 units of bc
    // still wait in the buffer.
    recorder(kSlot).failFormats(true);
    EXPECT_EQ(print(0, "a\nbc"), 2);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(recorder(kSlot).formats().size(), 1u);
}

TEST_F(LogLine, NoLoggerReadsNothing) {
    const uint64_t before = nls.calls("zrnlsTranscodeByTP");
    auto call = [&](int64_t fill, const char* format, ...) {
        va_list args;
        va_start(args, format);
        int64_t result = zrhxLogPrintf(&owner, nullptr, 5, line.data(), fill, format, args);
        va_end(args);
        return result;
    };
    EXPECT_EQ(call(17, "x\n"), 17);
    // Even a fill beyond the buffer comes back unchanged, because the missing logger is noticed
    // before the overflow check.
    EXPECT_EQ(call(kFull + 3, "x\n"), kFull + 3);
    EXPECT_EQ(nls.calls("zrnlsTranscodeByTP"), before);
}

// The y takes the last unit and the overflow follows at once, so z and the line feed are never
// handled.
TEST_F(LogLine, ALineThatReachesTheEndOverflows) {
    EXPECT_EQ(print(pending(kFull - 1), "yz\n"), 0);
    EXPECT_EQ(written(), overflowLines(std::string(kFull - 1, 'x') + "y"));
}

TEST_F(LogLine, AFullLineOnEntryOverflowsWithoutReadingTheFormat) {
    const uint64_t before = nls.calls("zrnlsTranscodeByTP");
    EXPECT_EQ(print(pending(kFull), "never\n"), 0);
    EXPECT_EQ(written(), overflowLines(std::string(kFull, 'x')));
    EXPECT_EQ(nls.calls("zrnlsTranscodeByTP"), before);

    recorder(kSlot).clear();
    // The buffer still holds the x units of the call above. The fill is cut to the capacity,
    // otherwise the overflow line would read past the buffer.
    EXPECT_EQ(print(kFull + 100, "never\n"), 0);
    EXPECT_EQ(written(), overflowLines(std::string(kFull, 'x'))) << "at most the line is written";
}

// The escape needs two units. With one left, not even the backslash is stored.
TEST_F(LogLine, AnEscapedLineFeedWithOneUnitLeftOverflowsUnwritten) {
    EXPECT_EQ(print(pending(kFull - 1), "%S", u"\n"), 0);
    EXPECT_EQ(written(), overflowLines(std::string(kFull - 1, 'x')));
}

TEST_F(LogLine, ATextThatFillsTheLineOverflows) {
    EXPECT_EQ(print(pending(kFull - 3), "%S\n", u"abc"), 0);
    EXPECT_EQ(written(), overflowLines(std::string(kFull - 3, 'x') + "abc"));
}

// Digits go in whole or not at all: 12345 needs 5 units and 2 are left, so the overflow shows only
// the x units.
TEST_F(LogLine, ANumberThatDoesNotFitOverflowsWithThePendingText) {
    EXPECT_EQ(print(pending(kFull - 2), "%d\n", 12345), 0);
    EXPECT_EQ(written(), overflowLines(std::string(kFull - 2, 'x')));
}

TEST_F(LogLine, ANumberThatExactlyFillsTheLineOverflows) {
    EXPECT_EQ(print(pending(kFull - 2), "%d\n", 12), 0);
    EXPECT_EQ(written(), overflowLines(std::string(kFull - 2, 'x') + "12"));
}

TEST_F(LogLine, TranscodingFailuresOverflow) {
    pending(2);
    // Call 1 transcodes the format itself, so none of abc reaches the line. With call 2 failing
    // below, the a before %s is already in.
    nls.failAt("zrnlsTranscodeByTP", 1, 0x803FE806);
    EXPECT_EQ(print(2, "abc\n"), 0);
    EXPECT_EQ(written(), overflowLines("xx"));

    recorder(kSlot).clear();
    nls.failAt("zrnlsTranscodeByTP", 2, 0x803FE806);  // the %s argument
    EXPECT_EQ(print(2, "a%s\n", "b"), 0);
    EXPECT_EQ(written(), overflowLines("xxa"));

    recorder(kSlot).clear();
    const std::string longFormat(4097, 'f');  // more than the 4096 units of the work buffer
    EXPECT_EQ(print(0, longFormat.c_str()), 0);
    EXPECT_EQ(written(), overflowLines(""));
}

TEST_F(LogLine, OverflowLinesAskTheEnableRuleEach) {
    int asked = 0;
    // The host refuses the first overflow line, the notice, and allows the second, so the pending
    // text arrives alone.
    recorder(kSlot).setEnabled([&](int32_t) { return ++asked == 2; });
    EXPECT_EQ(print(pending(kFull), "x"), 0);
    EXPECT_EQ(written(), std::vector<std::string>{"5|534|zrhxu|" + std::string(kFull, 'x')});
    EXPECT_EQ(asked, 2);
}

TEST_F(LogLine, WithoutALogProfileTheFormatCannotBeRead) {
    owner.zrhx = nullptr;
    EXPECT_EQ(print(pending(1), "a\n"), 0);
    EXPECT_EQ(written(), overflowLines("x"));
}

}  // namespace
}  // namespace diagtest
