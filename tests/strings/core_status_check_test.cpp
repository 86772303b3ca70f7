// The status check, row by row, through the byte estimate with the host's
// status injected, under every policy, with and without warnings, on the
// owner task and on another task.
#include <csetjmp>

#include "string_fixture.h"

namespace strtest {
namespace {

// No real estimate can be negative, so finding this value again proves that the output was not
// written.
constexpr int64_t kUntouched = -777;

struct Row {
    uint32_t status;
    // Reports and result by policy 0 (error), 1 (warn), 2 (ignore).
    std::vector<uint32_t> reports[3];
    // Zero means that the check cleared the status and the operation goes on.
    uint32_t result[3];
    // Whether the error leaves through the recovery point. This happens on the owner task only,
    // and elsewhere the same status is returned.
    bool raises[3];
    bool warning;  // the report is a warning that bit 3 suppresses
};

// Only 0x803FE808 depends on the policy: as an error it is reported as 0x817FF382 and raised, as a
// warning it is reported as 0x817FF1A5 and cleared, and when ignored it is cleared without a
// report. 0x803FE82C is reported but cleared under every policy. The last row is a status without
// a rule of its own: it is returned unchanged and reported as 0x817FF410.
const std::vector<Row> kRows = {
    {0x803FE807, {{}, {}, {}}, {0, 0, 0}, {false, false, false}, false},
    {0x803FE813, {{}, {}, {}}, {0, 0, 0}, {false, false, false}, false},
    {0x803FE808, {{0x817FF382}, {0x817FF1A5}, {}}, {0x817FF382, 0, 0}, {true, false, false}, true},
    {0x803FE809, {{0x803FE809}, {0x803FE809}, {0x803FE809}}, {0x803FE809, 0x803FE809, 0x803FE809},
     {false, false, false}, false},
    {0x803FE82C, {{0x817FF1B2}, {0x817FF1B2}, {0x817FF1B2}}, {0, 0, 0}, {false, false, false}, false},
    {0x803FE841, {{0x803FE841}, {0x803FE841}, {0x803FE841}}, {0x803FE841, 0x803FE841, 0x803FE841},
     {false, false, false}, false},
    {0x803FC002, {{0x803FC002}, {0x803FC002}, {0x803FC002}}, {0x803FC002, 0x803FC002, 0x803FC002},
     {true, true, true}, false},
    {0x803FC003, {{0x817FF419}, {0x817FF419}, {0x817FF419}}, {0x803FC003, 0x803FC003, 0x803FC003},
     {false, false, false}, false},
    {0x803FE806, {{0x817FF410}, {0x817FF410}, {0x817FF410}}, {0x803FE806, 0x803FE806, 0x803FE806},
     {false, false, false}, false},
    {0x917FF001, {{0x817FF410}, {0x817FF410}, {0x817FF410}}, {0x917FF001, 0x917FF001, 0x917FF001},
     {false, false, false}, false},
};

struct Outcome {
    int exitStatus;
    uint32_t result;
    int64_t estimate;
};

class StatusCheckTest : public StringTest {
protected:
    // One byte estimate with the status injected, caught at the recovery point.
    __attribute__((noinline)) Outcome estimateWith(_HX3String* s, uint32_t status) {
        nls.failAt("zrnlsByteEstimate", 1, status);
        // Volatile, like result, because both are read after a possible jump back to setjmp.
        volatile int64_t estimate = kUntouched;
        volatile uint32_t result = 0xFFFFFFFF;
        int exitStatus = setjmp(program->recovery()->jump);
        if (exitStatus == 0) {
            // A plain local takes the output and is copied only after a normal return, so a raised
            // error leaves estimate at its start value.
            int64_t out = kUntouched;
            result = s->ops->byteEstimate(s, kLatin1, &out);
            estimate = out;
        }
        return {exitStatus, result, estimate};
    }
};

// Ten rows, three policies, two warning settings and two tasks make 120 combinations, all on one
// string, so a check that damaged the string would also upset the later ones.
TEST_F(StatusCheckTest, EveryRowUnderEveryPolicyFlagAndTask) {
    _HX3String* s = holding(kUtf8, 100, HX3STR_VARYING, "abc");
    for (const Row& row : kRows) {
        for (uint32_t policy : {0u, 1u, 2u}) {
            for (bool noWarnings : {false, true}) {
                for (bool owner : {true, false}) {
                    SCOPED_TRACE(testing::Message() << std::hex << "status 0x" << row.status << " policy " << policy
                                                    << " nowarn " << noWarnings << " owner " << owner);
                    // The log gathers messages over the whole test, so it is emptied before each
                    // combination.
                    clearLog();
                    program->globalBlock()->transcodePolicy = policy;
                    gcb()->flags = noWarnings ? ZRHX_GCB_NOWARN : 0;
                    kernel.actAsOtherTask(!owner);
                    // The setjmp sits in a function that is not inlined, so the loop variables
                    // here belong to another frame and keep their values after a jump.
                    const Outcome o = estimateWith(s, row.status);
                    const int exitStatus = o.exitStatus;
                    const uint32_t result = o.result;
                    const int64_t estimate = o.estimate;
                    const bool raised = row.raises[policy] && owner;
                    std::vector<uint32_t> expected = row.reports[policy];
                    // The flag silences only the report marked as a warning, and only under the
                    // warn policy. The report of 0x803FE82C, which is cleared too, still appears.
                    if (row.warning && policy == 1 && noWarnings) expected.clear();
                    EXPECT_EQ(codes(), expected);
                    if (raised) {
                        EXPECT_EQ(static_cast<uint32_t>(exitStatus), row.result[policy]);
                    } else {
                        EXPECT_EQ(exitStatus, 0);
                        EXPECT_EQ(result, row.result[policy]);
                        // Cleared: the estimate of the host (no call was made: 0); failed: untouched.
                        EXPECT_EQ(estimate, row.result[policy] ? kUntouched : 0);
                    }
                    gcb()->flags = 0;
                }
            }
        }
    }
    // Back to the owner task before the closing validation.
    kernel.actAsOtherTask(false);
    expectValid(s);
}

TEST_F(StatusCheckTest, NamedFailuresCarryTheNameAndTheStatusWithItsSign) {
    _HX3String* s = holding(kUtf8, 100, HX3STR_VARYING, "abc");
    int64_t out = 0;
    nls.failAt("zrnlsByteEstimate", 1, 0x803FE806);
    EXPECT_EQ(s->ops->byteEstimate(s, kLatin1, &out), 0x803FE806u);
    nls.failAt("zrnlsByteEstimate", 1, 0x803FC003);
    EXPECT_EQ(s->ops->byteEstimate(s, kLatin1, &out), 0x803FC003u);
    auto m = messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].code, 0x817FF410u);
    // The status is passed as a signed number, so 0x803FE806 appears as a negative argument. The
    // 0x817FF419 report below carries the name alone.
    EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"zrnlsByteEstimate"), i(sx(0x803FE806))}));
    EXPECT_EQ(m[1].code, 0x817FF419u);
    EXPECT_EQ(m[1].args, (std::vector<zrhost::MessageArg>{t(u"zrnlsByteEstimate")}));
}

TEST_F(StatusCheckTest, WithoutANameOnlyTheUnavailableStatusIsReported) {
    // Without a name the 0x817FF419 text would have nothing to fill in, so 0x803FC003 is reported
    // under its own code. The other failure passes through silently, and the caller must report
    // it.
    EXPECT_EQ(HX3StrCheckStatus(ctx(), 0x803FC003, nullptr), 0x803FC003u);
    EXPECT_EQ(HX3StrCheckStatus(ctx(), 0x803FE806, nullptr), 0x803FE806u);
    EXPECT_EQ(HX3StrCheckStatus(ctx(), 0, nullptr), 0u);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC003}));
}

TEST_F(StatusCheckTest, ByteEstimateStoresTheHostsEstimate) {
    // Four bytes of UTF-8 but three characters, so the estimate is 3 bytes for Latin-1 and 6 for
    // UTF-16.
    _HX3String* s = holding(kUtf8, 100, HX3STR_VARYING, "a\xC3\xA9z");
    int64_t out = -1;
    EXPECT_EQ(s->ops->byteEstimate(s, kLatin1, &out), 0u);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(s->ops->byteEstimate(s, kUtf16, &out), 0u);
    EXPECT_EQ(out, 6);
    EXPECT_TRUE(codes().empty());
    expectValid(s);
}

}  // namespace
}  // namespace strtest
