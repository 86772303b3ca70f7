/*
 * Checks the thin calls that pass a variable argument list on to a service: formatting through a
 * kernel table, log messages, writer output, sink reports, and the clock reading. The fixture
 * installs a fresh kernel before each of its tests and removes it afterwards. Recording services
 * or a spy table then show what arrived, and further calls show the answer when the service is
 * absent or fails.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "clock/clock.h"
#include "format/formatting.h"
#include "kernel/kernel.h"
#include "logging/recording_logger.h"
#include "logging/recording_sink.h"
#include "logging/recording_writer.h"
#include "primitives/primitives.h"
#include "strings/kernel_global.h"

namespace {

class PrimWrappers : public ::testing::Test {
protected:
    void SetUp() override { hx3::setKernel(kernel.table()); }
    void TearDown() override {
        // The installed table and the clock offset outlive a test, so both are reset here;
        // otherwise the next test would start with a pointer into a destroyed kernel or a shifted
        // clock. The block count then shows that the test gave back its allocations.
        hx3::setKernel(nullptr);
        zrhost::setClockOffsetForTesting(std::nullopt);
        EXPECT_EQ(kernel.liveBlocks(), 0u);
    }
    zrhost::Kernel kernel;
};

TEST_F(PrimWrappers, FormatGoesThroughTheModuleKernelTable) {
    char16_t buffer[40];
    int32_t length = -1;
    // A format length of 0 stands for the whole format, as the full date in the output shows; the
    // next call passes the exact length 8 instead.
    EXPECT_EQ(zrWFormat(nullptr, u"%.4d-%.2d-%.2d", 0, buffer, 40, &length, 2024, 1, 5), 0u);
    EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(length)), u"2024-01-05");

    EXPECT_EQ(zrWFormat(nullptr, u"0x%08llx", 8, buffer, 40, &length, 0x40ull), 0u);
    EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(length)), u"0x00000040");

    // The capacity is 3, so 123456 is cut to 123 and the length reports the 3 stored units, not
    // the 6 needed. The digits fill that capacity, which is why the text is read by length and not
    // up to a terminator.
    EXPECT_EQ(zrWFormat(nullptr, u"%lld", 0, buffer, 3, &length, 123456ll), zrhost::kFormatTruncated);
    EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(length)), u"123");
}

// A kernel table of its own that records what its formatWide is handed.
struct SpyTable {
    // The members are static because the table holds a plain function pointer, which has no object
    // to store into. The starting values 99 and -1 differ from what the test expects, so an
    // uncalled spy cannot pass.
    static inline const zrKernelTable* table = nullptr;
    static inline const zrFormatContext* context = nullptr;
    static inline uint32_t flags = 99;
    static inline int32_t formatLength = -1;
    static uint32_t formatWide(const zrKernelTable* t, const zrFormatContext* c, const char16_t*,
                               int32_t fl, char16_t*, int32_t, int32_t* length, uint32_t f,
                               va_list args) {
        table = t;
        context = c;
        flags = f;
        formatLength = fl;
        *length = va_arg(args, int);
        // An unusual status lets the test see that the wrapper returns the table's answer
        // unchanged.
        return 0x1234;
    }
};

TEST_F(PrimWrappers, AnOwnerSuppliesItsOwnKernelTableAndTheContextCarriesIt) {
    zrKernelTable spy{};
    spy.formatWide = SpyTable::formatWide;
    // The owner's second member names the table to use, so this call must bypass the one that
    // SetUp installed.
    const zrFormatOwner owner{nullptr, &spy};
    char16_t buffer[8];
    int32_t length = 0;
    EXPECT_EQ(zrWFormat(&owner, u"%d", 2, buffer, 8, &length, 77), 0x1234u);
    EXPECT_EQ(SpyTable::table, &spy);
    EXPECT_EQ(SpyTable::flags, 0u);
    EXPECT_EQ(SpyTable::formatLength, 2);
    EXPECT_EQ(length, 77);  // the argument list arrived
    ASSERT_NE(SpyTable::context, nullptr);

    // With no owner the call falls back to the installed table. Changing it in place needs no
    // undoing, because the kernel belongs to this one test.
    zrKernelTable& module = *kernel.mutableTable();
    module.formatWide = SpyTable::formatWide;
    EXPECT_EQ(zrWFormat(nullptr, u"%d", 0, buffer, 8, &length, 5), 0x1234u);
    EXPECT_EQ(SpyTable::table, kernel.table());
    EXPECT_EQ(length, 5);
}

TEST_F(PrimWrappers, FormatWithoutAKernelAnswersNoServiceAndLeavesAnEmptyText) {
    hx3::setKernel(nullptr);
    // The x units and the length of -1 make it visible that both outputs are written even though
    // no formatter runs.
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    int32_t length = -1;
    EXPECT_EQ(zrWFormat(nullptr, u"%d", 0, buffer, 4, &length, 1), ZR_S_NO_SERVICE);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], u'\0');
}

TEST_F(PrimWrappers, LogFormatHandsTheListToTheLoggerAndReturnsItsMessage) {
    zrhost::RecordingLogger logger;
    // The 0 is the format length and the 3 is the precision taken by the star, which cuts keyword
    // to key.
    zrLogMessage* message = zrLogFormat(logger.handle(), u"%.*s=%d", 0, 3, u"keyword", 42);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(logger.messageText(message), u"key=42");
    ASSERT_EQ(logger.formats().size(), 1u);
    EXPECT_EQ(logger.formats()[0].reserved, 0u);
    EXPECT_EQ(logger.formats()[0].formatLength, 0);
    EXPECT_EQ(logger.formats()[0].format, u"%.*s=%d");

    logger.failFormats(true);
    EXPECT_EQ(zrLogFormat(logger.handle(), u" ", 1), nullptr);
    EXPECT_EQ(zrLogFormat(nullptr, u"x", 0), nullptr);
}

TEST_F(PrimWrappers, WriterPrintfPassesFirstValueFormatAndStatus) {
    zrhost::RecordingWriter writer;
    // Here 4 is the length of the format and 5 the precision, so the text stops after the
    // semicolon.
    EXPECT_EQ(zrWriterPrintf(writer.handle(), 0, u"%.*s", 4, 5, u"x=42;tail"), 0u);
    ASSERT_EQ(writer.prints().size(), 1u);
    EXPECT_EQ(writer.prints()[0].first, 0u);
    EXPECT_EQ(writer.prints()[0].format, u"%.*s");
    EXPECT_EQ(writer.prints()[0].text, u"x=42;");

    writer.failPrints(0x803FC0C9);
    EXPECT_EQ(zrWriterPrintf(writer.handle(), 0, u" ", 1), 0x803FC0C9u);
    // The failed print leaves no record, so the count stays at the one from the first call.
    EXPECT_EQ(writer.prints().size(), 1u);
    EXPECT_EQ(zrWriterPrintf(nullptr, 0, u" ", 1), ZR_S_NO_SERVICE);
}

TEST_F(PrimWrappers, SinkReportDeliversLevelCodeAndArguments) {
    zrhost::RecordingSink sink;
    const std::u16string service = u"zrnlsTranscode";
    // A variable argument list does not widen its arguments, so the casts fix the length 14 and
    // the status -7 at 64 bits.
    EXPECT_EQ(zrSinkReport(sink.handle(), 4, 0x817FF410, static_cast<int64_t>(service.size()),
                           service.data(), static_cast<int64_t>(-7)),
              0u);
    auto messages = sink.log().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].via, "sink");
    EXPECT_EQ(messages[0].code, 0x817FF410u);
    EXPECT_EQ(messages[0].text(), "The service zrnlsTranscode failed with status -7.");
    EXPECT_EQ(sink.levels(), std::vector<int32_t>{4});
    // A missing sink counts as success, unlike a missing writer, which answers ZR_S_NO_SERVICE.
    EXPECT_EQ(zrSinkReport(nullptr, 4, 0x817FF410), 0u);
}

TEST_F(PrimWrappers, ClockSecondsIsTheReadingLessItsBase) {
    zrhost::setClockOffsetForTesting(2.5);
    EXPECT_DOUBLE_EQ(zrClockSeconds(), 2.5);
    zrhost::setClockOffsetForTesting(4.0);
    EXPECT_DOUBLE_EQ(zrClockSeconds(), 4.0);
    // With the real clock no exact value can be expected. Two readings may fall on the same tick,
    // so the second is allowed to equal the first.
    zrhost::setClockOffsetForTesting(std::nullopt);
    double first = zrClockSeconds();
    double second = zrClockSeconds();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first);
}

TEST_F(PrimWrappers, ClockWithoutAKernelOrAClockGivesZero) {
    kernel.mutableTable()->queryTime = nullptr;
    EXPECT_EQ(zrClockSeconds(), 0.0);
    hx3::setKernel(nullptr);
    EXPECT_EQ(zrClockSeconds(), 0.0);
}

TEST(PrimClock, QueryTimeServesOnlyTheSecondsPairIntoSixteenBytes) {
    // The values of -1 show that a refused request writes nothing. Sixteen bytes hold exactly two
    // doubles, so a size of 8 is refused, as are another format code and a null target.
    double values[2] = {-1.0, -1.0};
    EXPECT_EQ(zrhost::zrQueryTime(8, values, 0x10800000, nullptr), zrhost::kTimeBadRequest);
    EXPECT_EQ(zrhost::zrQueryTime(16, values, 0x10000000, nullptr), zrhost::kTimeBadRequest);
    EXPECT_EQ(zrhost::zrQueryTime(16, nullptr, 0x10800000, nullptr), zrhost::kTimeBadRequest);
    EXPECT_EQ(values[0], -1.0);
    EXPECT_EQ(values[1], -1.0);
    EXPECT_EQ(zrhost::zrQueryTime(16, values, 0x10800000, nullptr), 0u);
    // The pair is the reading and then its base, so their difference cannot be negative.
    EXPECT_GE(values[0], values[1]);
}

}  // namespace
