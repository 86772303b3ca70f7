// Failures of a PUT statement: a string value that cannot be converted, a
// log writer that cannot print, a PUT record whose length cannot be
// transcoded or that the PUT file refuses; the messages, the end of the
// program with status 2, and no buffer left behind.
#include <csetjmp>
#include <cstring>

#include "hx3/string.h"
#include "put_fixture.h"

namespace puttest {
namespace {

constexpr uint32_t kValueLeftOut = 0x817FF3D4;
constexpr uint32_t kPrintFailed = 0x817FF260;
constexpr uint32_t kLogFull = 0x817FF302;
constexpr uint32_t kLengthNotTranscoded = 0x817FF382;
constexpr uint32_t kWriteFailed = 0x817FF361;

// String values whose conversion to UTF-16 fails, or gives "ok".
uint32_t failingToNStr(_HX3String*, ZRHXC_STRING*) { return 0x803FE809; }
uint32_t goodToNStr(_HX3String*, ZRHXC_STRING* target) {
    zrhxNStrAssignWide(u"ok", 2, target);
    return 0;
}

class PutFailuresTest : public PutTest {
protected:
    void SetUp() override {
        PutTest::SetUp();
        failingOps.toNStr = failingToNStr;
        goodOps.toNStr = goodToNStr;
        failing.ops = &failingOps;
        good.ops = &goodOps;
    }

    // Runs one PUT of "x=%d;" (42) to the outputs; the status of the fatal
    // exit, or 0 when the program went on.
    int putEnding() {
        int status = setjmp(program->recovery()->jump);
        if (status == 0) zrhxPut(zrhx(), gcb(), nullptr, u"x=%d;", 5, 42, 0, nullptr);
        std::memset(static_cast<void*>(program->recovery()), 0, sizeof(zrhxRecovery));
        return status;
    }

    HX3StringOps failingOps{};
    HX3StringOps goodOps{};
    _HX3String failing{};
    _HX3String good{};
};

TEST_F(PutFailuresTest, AValueThatCannotBeConvertedIsLeftOutAndReportedAfterTheOutput) {
    withFile();
    zrhxPut(zrhx(), gcb(), nullptr, u"a=%a;b=%a;c=%d", 14, &failing, &good, 3, 0, nullptr);
    EXPECT_EQ(printed(), (std::vector<std::string>{"a=;b=ok;c=3"}));
    EXPECT_EQ(logged(), (std::vector<std::string>{"4|748|zrhxl|a=;b=ok;c=3"}));
    EXPECT_EQ(file.writes(), (std::vector<std::string>{"11", "\n", "a=;b=ok;c=3"}));
    EXPECT_EQ(codes(), (std::vector<uint32_t>{kValueLeftOut}));
}

TEST_F(PutFailuresTest, AFailedValueIsReportedOnceWithADestinationToo) {
    ZRHXC_STRING& target = national(50, true);
    zrhxPut(zrhx(), gcb(), &target, u"%a%a|%a", 7, &failing, &failing, &good, nullptr);
    EXPECT_EQ(desctest::textOf(target), u"|ok");
    EXPECT_EQ(codes(), (std::vector<uint32_t>{kValueLeftOut}));
}

TEST_F(PutFailuresTest, AFailedPrintEndsTheProgramAfterItsMessages) {
    struct Row {
        uint32_t status;
        std::vector<uint32_t> codes;
    };
    for (const Row& row : {Row{0x803FC0C9, {kPrintFailed, kLogFull}}, Row{0x803FC002, {kPrintFailed}}}) {
        SCOPED_TRACE(row.status);
        program->log().clear();
        writer.failPrints(row.status);
        EXPECT_EQ(putEnding(), 2);
        EXPECT_EQ(codes(), row.codes);
        EXPECT_EQ(logged().size(), 1u);
        putLogger().clear();
    }
    writer.failPrints(0);
}

TEST_F(PutFailuresTest, AFailedPrintOfAnEmptyLineEndsTheProgramToo) {
    writer.failPrints(0x803FC0C9);
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxPut(zrhx(), gcb(), nullptr, u"", 0, nullptr);
    std::memset(static_cast<void*>(program->recovery()), 0, sizeof(zrhxRecovery));
    writer.failPrints(0);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{kPrintFailed, kLogFull}));
}

TEST_F(PutFailuresTest, EachRefusedPartOfTheRecordEndsTheProgram) {
    withFile();
    for (int nth = 1; nth <= 3; ++nth) {
        for (bool quiet : {false, true}) {
            SCOPED_TRACE(std::to_string(nth) + (quiet ? " quiet" : ""));
            program->log().clear();
            RecordingPutFile refusing;
            refusing.failWrite(nth);
            zrhx()->putFile = refusing.handle();
            if (quiet) gcb()->flags |= ZRHX_GCB_NOWARN;
            EXPECT_EQ(putEnding(), 2);
            gcb()->flags &= ~ZRHX_GCB_NOWARN;
            EXPECT_EQ(refusing.writes().size(), static_cast<size_t>(nth - 1));
            EXPECT_EQ(codes(), quiet ? std::vector<uint32_t>{} : std::vector<uint32_t>{kWriteFailed});
            EXPECT_EQ(printed().back(), "x=42;");
            EXPECT_EQ(kernel.liveBlocks(zrhx()->pool), 0u);
        }
    }
    EXPECT_EQ(writer.flushes(), 0);
}

TEST_F(PutFailuresTest, ALengthWithoutAPutProfileEndsTheProgram) {
    withFile();
    zrhx()->putProfileHolder = nullptr;
    EXPECT_EQ(putEnding(), 2);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{kLengthNotTranscoded}));
    EXPECT_TRUE(file.writes().empty());
    program->log().clear();
    gcb()->flags |= ZRHX_GCB_NOWARN;
    EXPECT_EQ(putEnding(), 2);
    gcb()->flags &= ~ZRHX_GCB_NOWARN;
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(file.writes().empty());
}

// A PUT has no status to give back: on a task that does not own the runtime
// context the process ends with a message on standard error, never by a jump
// to the owner's recovery point from another task's stack.
using PutFailuresDeathTest = PutFailuresTest;

TEST_F(PutFailuresDeathTest, OnAnotherTaskTheProcessEndsWithoutAJump) {
    withFile();
    EXPECT_DEATH(
        {
            kernel.actAsOtherTask(true);
            writer.failPrints(0x803FC002);
            putEnding();
        },
        "status 0x00000002 on a task that does not own its runtime context");
}

}  // namespace
}  // namespace puttest
