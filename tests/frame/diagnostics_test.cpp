// The reporter lookup, the fatal exit, internal-error keys and package
// registration of the runtime.
#include <gtest/gtest.h>

#include <csetjmp>
#include <thread>

#include <unistd.h>

#include "ext/hx2_service.h"
#include "kernel/kernel.h"
#include "program/program.h"
#include "strings/diagnostics.h"
#include "strings/kernel_global.h"
#include "strings/registration.h"

namespace {

// Both failing lookups below report this key last; kNoLinkKey comes before it only when the
// environment is there but its reporter link is not.
constexpr char16_t kNoContextKey[] = u"0xD5B8BA3029EE47D6";
constexpr char16_t kNoLinkKey[] = u"0x5561021E1DF74F1F";

class DiagnosticsTest : public ::testing::Test {
protected:
    // The runtime works on the kernel table set here, so each test sets its own and clears it
    // again before that kernel is destroyed.
    void SetUp() override { hx3::setKernel(kernel.table()); }
    void TearDown() override { hx3::setKernel(nullptr); }

    zrhost::Kernel kernel;
    zrhost::Hx2Service hx2{kernel};
};

TEST_F(DiagnosticsTest, FindsTheReporterThroughTheEnvironment) {
    zrhost::Program program(kernel);
    EXPECT_EQ(zrhxGetReporter(program.innermost()), program.reporter());
    EXPECT_TRUE(hx2.keys().empty());
}

TEST_F(DiagnosticsTest, FatalExitResumesAtTheRootKeepingOnlyBit5) {
    zrhost::Program program(kernel, 3);
    // The root starts with all bits set, so 0xFFFFFFFF has to come back as 0x20, which is bit 5
    // alone. The innermost context gets other bits to show that the exit leaves its flags as they
    // are.
    program.root()->flags = 0xFFFFFFFF;
    program.innermost()->flags = 0x0F;
    volatile int resumed = 0;
    // setjmp answers 0 when it is called and the status when the fatal exit jumps back. The result
    // is an int, so 0x817FF382 arrives as a negative number and is cast to uint32_t before it is
    // compared.
    int status = setjmp(program.recovery()->jump);
    if (status == 0) {
        zrhxFatalExit(program.innermost(), 0x817FF382);
    } else {
        resumed = 1;
    }
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF382u);
    EXPECT_EQ(program.root()->flags, 0x20u);
    EXPECT_EQ(program.innermost()->flags, 0x0Fu);
}

TEST_F(DiagnosticsTest, MissingReporterLinkReportsTwoKeysThenEndsTheProgram) {
    zrhost::Program program(kernel, 2);
    program.dropReporter();
    int status = setjmp(program.recovery()->jump);
    if (status == 0) zrhxGetReporter(program.innermost());
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF455u);
    EXPECT_EQ(hx2.keys(), (std::vector<std::u16string>{kNoLinkKey, kNoContextKey}));
    // A jump runs no destructors, so an extension loaded for reporting has to be released before
    // the exit.
    EXPECT_EQ(kernel.liveExtensions(), 0);
}

TEST_F(DiagnosticsTest, NoEnvironmentReportsOneKeyThenEndsTheProgram) {
    zrhost::Program program(kernel, 2);
    // With no environment there is no link to look up, so kNoLinkKey is not reported, yet the
    // program ends with the same status.
    program.instance()->environment = nullptr;
    int status = setjmp(program.recovery()->jump);
    if (status == 0) zrhxGetReporter(program.innermost());
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF455u);
    EXPECT_EQ(hx2.keys(), (std::vector<std::u16string>{kNoContextKey}));
}

using DiagnosticsDeathTest = DiagnosticsTest;

TEST_F(DiagnosticsDeathTest, AllZeroRecoveryBufferAborts) {
    // No setjmp fills the recovery buffer here, so there is no frame to resume in. EXPECT_DEATH
    // runs the call in a child process, which lets the test program go on.
    zrhost::Program program(kernel, 3);
    EXPECT_DEATH(zrhxFatalExit(program.innermost(), 0x803FC002), "");
}

TEST_F(DiagnosticsDeathTest, NullContextReportsTheKeyAndAborts) {
    EXPECT_DEATH(
        {
            zrhxGetReporter(nullptr);
        },
        "");
}

TEST_F(DiagnosticsTest, ReportKeyAnswersTheSameWithOrWithoutZrhx2) {
    EXPECT_EQ(zrhxReportKey(kNoLinkKey), 0x817FF45Au);
    EXPECT_EQ(hx2.keys(), (std::vector<std::u16string>{kNoLinkKey}));
    kernel.failLoad("zrhx2", true);
    EXPECT_EQ(zrhxReportKey(kNoContextKey), 0x817FF45Au);
    EXPECT_EQ(hx2.keys().size(), 1u);
    EXPECT_EQ(kernel.liveExtensions(), 0);
}

uint32_t releaseCallback(zrExtension*) { return 0; }

TEST_F(DiagnosticsTest, RegistrationReplacesTheReleaseCallbackOnlyOnSuccess) {
    zrExtension extension{};
    zrhxMethodEntry table[1]{};
    extension.terminate = releaseCallback;

    hx2.setRegisterStatus(0x803FC00A);
    EXPECT_EQ(zrhxPackageRegister(&extension, table), 0x803FC00Au);
    EXPECT_EQ(extension.terminate, releaseCallback);

    // The refusal set above is still in force, so 0x803FC003 shows that the load failed before the
    // service was asked.
    kernel.failLoad("zrhx2", true);
    EXPECT_EQ(zrhxPackageRegister(&extension, table), 0x803FC003u);
    EXPECT_EQ(zrhxPackageUnregister(&extension), 0x803FC003u);
    EXPECT_EQ(extension.terminate, releaseCallback);
    kernel.failLoad("zrhx2", false);

    hx2.setRegisterStatus(0);
    EXPECT_EQ(zrhxPackageRegister(&extension, table), 0u);
    EXPECT_EQ(extension.terminate, zrhxPackageUnregister);
    EXPECT_EQ(hx2.tableOf(&extension), table);

    // terminate now leads to the unregistration and passes its status on. After a refusal it can
    // be called again: the second call succeeds and the table is gone.
    hx2.setUnregisterStatus(0x803FC00B);
    EXPECT_EQ(extension.terminate(&extension), 0x803FC00Bu);
    hx2.setUnregisterStatus(0);
    EXPECT_EQ(extension.terminate(&extension), 0u);
    EXPECT_EQ(hx2.tableOf(&extension), nullptr);
    EXPECT_EQ(kernel.liveExtensions(), 0);
}

TEST_F(DiagnosticsTest, RaiseEndsOnlyOnTheOwnerTask) {
    zrhost::Program program(kernel, 2);
    // No recovery point is set yet: on another task raise only returns the status, and a jump
    // would have no frame to land in.
    kernel.actAsOtherTask(true);
    EXPECT_EQ(hx3::raise(program.innermost(), 0x803FC002), 0x803FC002u);
    kernel.actAsOtherTask(false);
    int status = setjmp(program.recovery()->jump);
    if (status == 0) hx3::raise(program.innermost(), 0x803FC002);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x803FC002u);
}

// A worker thread never resumes in the frame of the thread that owns the
// runtime context: with a recovery point set, the fatal exit on the worker
// ends the process with a message on standard error.
TEST_F(DiagnosticsDeathTest, AFatalExitOnAWorkerThreadEndsTheProcessWithoutAJump) {
    zrhost::Program program(kernel, 3);
    EXPECT_DEATH(
        {
            if (setjmp(program.recovery()->jump) != 0) _exit(3);  // resumed: the fault
            std::thread worker([&] { zrhxFatalExit(program.innermost(), 0x817FF382); });
            worker.join();
        },
        "status 0x817FF382 on a task that does not own its runtime context");
    // On the owner the same call still jumps.
    int status = setjmp(program.recovery()->jump);
    if (status == 0) zrhxFatalExit(program.innermost(), 0x817FF382);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF382u);
}

// The failed lookup ends in the same fatal exit, so the owner check has to hold there too. A
// resume would leave through _exit(3) without the expected message, and the match would fail.
TEST_F(DiagnosticsDeathTest, ABrokenReporterChainOnAWorkerThreadEndsTheProcessWithoutAJump) {
    zrhost::Program program(kernel, 2);
    program.dropReporter();
    EXPECT_DEATH(
        {
            if (setjmp(program.recovery()->jump) != 0) _exit(3);
            std::thread worker([&] { zrhxGetReporter(program.innermost()); });
            worker.join();
        },
        "status 0x817FF455 on a task that does not own its runtime context");
}

TEST_F(DiagnosticsTest, RaiseOnAWorkerThreadReturnsTheStatus) {
    zrhost::Program program(kernel, 2);
    // Starts at 0 so that the status can only come from raise; join makes the worker's write
    // visible before it is read.
    uint32_t status = 0;
    std::thread worker([&] { status = hx3::raise(program.innermost(), 0x803FC002); });
    worker.join();
    EXPECT_EQ(status, 0x803FC002u);
}

}  // namespace
