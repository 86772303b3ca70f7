// The transcoding policy, the failures of descriptor transcoding and the
// work without a runtime context.
#include <csetjmp>

#include "descriptor_fixture.h"

namespace {

using desctest::bytesOf;
using desctest::DescriptorTest;
using desctest::icuEncode;
using desctest::textOf;

// Checks what descriptor assignments do when a character has no place in the target encoding, or
// when a host service fails during transcoding. The policy in the global block chooses between
// silence, a warning and an error, and the context's no-warnings flag silences some of the
// messages. An error under a context owned by the current task jumps to the root's recovery point;
// on another task, or without a context, the call returns and the target is set missing. The tests
// arm failures in the host's services, make one assignment and compare the target and the logged
// codes.
constexpr uint32_t kError = 0;

struct PolicyCase {
    uint32_t policy;
    bool noWarnings;
    std::vector<uint32_t> messages;
};

// GoogleTest picks this up to describe the parameter in its output.
void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << "policy " << c.policy << (c.noWarnings ? " no warnings" : "");
}

class PolicyTest : public DescriptorTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(PolicyTest, UnrepresentableCharacterUnderEachPolicy) {
    const PolicyCase& c = GetParam();
    zrhx()->transcodePolicy = c.policy;
    if (c.noWarnings) gcb()->flags |= ZRHX_GCB_NOWARN;
    // The euro sign does not exist in ISO-8859-1. The expected bytes come from ICU, so its
    // substitution is the reference, and they are the same for each policy in the table: these
    // policies differ in their messages only.
    ZRHXC_CHARSTRING& target = character(29, 10, true);
    std::u16string text = u"a\u20acb";
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(text), &target);
    EXPECT_EQ(bytesOf(target), icuEncode("ISO-8859-1", text));
    EXPECT_EQ(codes(), c.messages);
}

// Only the warning policy without the flag leaves a message; the flag turns the same case silent.
INSTANTIATE_TEST_SUITE_P(Policies, PolicyTest,
                         ::testing::Values(PolicyCase{ZRHX_POLICY_IGNORE, false, {}},
                                           PolicyCase{ZRHX_POLICY_IGNORE, true, {}},
                                           PolicyCase{ZRHX_POLICY_WARN, false, {0x817FF1A5}},
                                           PolicyCase{ZRHX_POLICY_WARN, true, {}}));

TEST_F(DescriptorTest, ErrorPolicyEndsTheProgramAtTheRoot) {
    zrhx()->transcodePolicy = kError;
    gcb()->flags |= ZRHX_GCB_NOWARN;  // silences warnings, never the error
    // The descriptors are made before setjmp, so the jump does not cut their construction short
    // and no local changes between setjmp and the jump.
    ZRHXC_STRING& source = nationalOf(u"\u20ac");
    ZRHXC_CHARSTRING& target = character(29, 4, true);
    // The direct return gives 0 and runs the assignment. The fatal exit jumps back here with the
    // message code as the status, so the second pass skips the call and goes on to the checks. Had
    // the assignment returned normally, the status would still be 0 and the next check would fail.
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxCStrAssignNStr(gcb(), zrhx(), &source, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF382u);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF382});
    // The fatal exit also resets the context's flags, including the no-warnings bit set above.
    EXPECT_EQ(gcb()->flags, 0u);
}

// On a task that does not own the context the error policy reports and
// leaves the target missing, as without a context: no jump.
TEST_F(DescriptorTest, ErrorPolicyOnAnotherTaskLeavesTheTargetMissing) {
    zrhx()->transcodePolicy = kError;
    ZRHXC_CHARSTRING& target = character(29, 4, false);
    kernel.actAsOtherTask(true);
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"\u20ac"), &target);
    // The kernel is switched back before the checks, so that only the assignment runs as the other
    // task.
    kernel.actAsOtherTask(false);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF382});
    EXPECT_EQ(bytesOf(target), "    ");  // a fixed target is blank when missing
}

TEST_F(DescriptorTest, ErrorPolicyWithoutContextLeavesTheTargetMissing) {
    zrhx()->transcodePolicy = kError;
    ZRHXC_CHARSTRING& target = character(29, 4, false);
    zrhxCStrAssignNStr(nullptr, zrhx(), &nationalOf(u"\u20ac"), &target);
    EXPECT_EQ(bytesOf(target), "    ");
    // The error has no context to be reported through, so the blank target is its only trace.
    EXPECT_TRUE(codes().empty());
}

TEST_F(DescriptorTest, WarningsWithoutContextAreSkipped) {
    zrhx()->transcodePolicy = ZRHX_POLICY_WARN;
    ZRHXC_CHARSTRING& target = character(29, 2, false);
    // The target's own context is removed too, so the call can find none by way of the descriptor.
    target.gcb = nullptr;
    zrhxCStrAssignNStr(nullptr, zrhx(), &nationalOf(u"\u20acxyz"), &target);
    // The euro sign becomes the substitute byte 0x1A and the x follows; the capacity of two drops
    // the rest.
    EXPECT_EQ(bytesOf(target), "\x1Ax");
    EXPECT_TRUE(codes().empty());
    // Without a context there is no cache: the profile lives for the call only.
    EXPECT_EQ(nlsHost.liveProfiles(), 0);
    EXPECT_EQ(cachedPairs(), 0u);
}

// Failure A (estimate or profile) is reported always but by the national to
// character assignment, which the no-warnings flag silences.
struct FailureCase {
    const char* service;
    bool fromNational;
    bool noWarnings;
    bool reported;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.service << (c.fromNational ? " from national" : " from bytes") << (c.noWarnings ? " no warnings" : "");
}

class FailureATest : public DescriptorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureATest, ReportsAndSetsTheTargetMissing) {
    const FailureCase& c = GetParam();
    if (c.noWarnings) gcb()->flags |= ZRHX_GCB_NOWARN;
    nlsHost.failAt(c.service, 1, 0x803FE806);
    ZRHXC_CHARSTRING& target = character(29, 3, false);
    // Both routes end in the same blank target and differ only in whether the flag silences the
    // report. The byte route passes encoding 20 for a target of 29, so it has to transcode and
    // reaches the failing service.
    if (c.fromNational)
        zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"abc"), &target);
    else
        zrhxCStrAssignBytes(gcb(), zrhx(), "abc", 3, 20, &target);
    EXPECT_EQ(bytesOf(target), "   ");
    EXPECT_EQ(codes(), c.reported ? std::vector<uint32_t>{0x817FF382} : std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureATest,
                         ::testing::Values(FailureCase{"zrnlsByteEstimate", false, true, true},
                                           FailureCase{"zrnlsTPCreate", false, true, true},
                                           FailureCase{"zrnlsByteEstimate", true, false, true},
                                           FailureCase{"zrnlsByteEstimate", true, true, false},
                                           FailureCase{"zrnlsTPCreate", true, true, false}));

TEST_F(DescriptorTest, FailureAOfCharacterCopiesUsesTheTargetsMissingRule) {
    ZRHXC_CHARSTRING& target = character(29, 3, false);
    // A changed copy is passed in while the descriptors keep the fixture's block, so the results
    // reveal which of the two blocks each assignment consults.
    zrhxGlobalBlock ansi = *zrhx();
    ansi.options[0] |= ZRHX_OPT0_ANSIMODE;
    nlsHost.failAt("zrnlsByteEstimate", 1, 0x803FE806);
    zrhxCStrAssignBytes(gcb(), &ansi, "abc", 3, 20, &target);
    EXPECT_EQ(target.curlen, 3);  // the target's own block has no ANSI mode
    ZRHXC_STRING& national_ = national(3, false);
    // The failure is armed anew for the second assignment.
    nlsHost.failAt("zrnlsByteEstimate", 1, 0x803FE806);
    zrhxNStrAssignBytes(gcb(), &ansi, "abc", 3, 20, &national_);
    EXPECT_EQ(national_.curlen, -1);  // the block passed in
}

TEST_F(DescriptorTest, FailureBReportsUnlessNoWarnings) {
    // Each pass clears the log and sets the flags afresh, so the codes belong to that pass alone.
    // Here the transcoding call itself fails, after the estimate and the profile, and the varying
    // target becomes null in both passes.
    for (bool quiet : {false, true}) {
        program->log().clear();
        gcb()->flags = quiet ? ZRHX_GCB_NOWARN : 0;
        nlsHost.failAt("zrnlsTranscodeByTP", 1, 0x803FE806);
        ZRHXC_STRING& target = national(4, true);
        zrhxNStrAssignCStr(gcb(), zrhx(), &characterOf(29, "abc"), &target);
        EXPECT_EQ(target.curlen, -1);
        EXPECT_EQ(codes(), quiet ? std::vector<uint32_t>{} : std::vector<uint32_t>{0x817FF382});
    }
}

// Twice a national length above 2^30 - 1 units does not fit the host's
// signed 32-bit lengths: refused before any service sees it.
TEST_F(DescriptorTest, NationalSourceBeyondTheHostLimitIsRefused) {
    ZRHXC_STRING& source = nationalOf(u"abcd");
    // Twice 2^30 is 2^31, one more than a signed 32-bit length can hold. The buffer really has
    // four units, so the call must refuse on the length alone, without reading the text.
    source.curlen = int64_t{1} << 30;
    ZRHXC_CHARSTRING& target = character(29, 4, true);
    zrhxCStrAssignNStr(gcb(), zrhx(), &source, &target);
    EXPECT_EQ(target.curlen, -1);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF382});
    EXPECT_EQ(nlsHost.calls("zrnlsByteEstimate"), 0u);
}

}  // namespace
