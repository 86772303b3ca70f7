// Host statuses raised for a variable: the message each becomes, or the
// deferred warning it counts, the program state, and the status returned.
#include <string>
#include <vector>

#include "status_fixture.h"

namespace statustest {
namespace {

using VariableStatusTest = StatusTest;

// Raises host statuses with zrhxReportVariableStatus and checks what each leaves behind: messages
// in the log, the variable's warningCount, the program instance's state and the returned status. A
// table of cases covers the plain statuses with deferred mode off and on. Statuses 1 and 0x1D804
// have tests of their own, since they also read a record of argument flags and clear it. The last
// test covers how the variable's name is shown.
struct StatusCase {
    uint32_t status;
    std::vector<std::string> off;  // messages with deferred mode off
    bool deferredCounts;           // with it on: warningCount + 1 instead of the message
    bool stops;                    // the program instance's state becomes 2
};

// The variable is "cnt#", reported as "cnt".
const StatusCase kCases[] = {
    {0x1D801, {}, false, false},
    {2, {}, false, false},
    {0x8001D803, {}, false, false},
    {0x1D805, {"0x817FF26F 1 'cnt'"}, true, false},
    {0x1D806, {"0x817FF26F 2 'cnt'"}, true, false},
    {0x1D80D, {"0x817FF26F 9 'cnt'"}, true, false},
    {0x1D80E, {"0x817FF26F 10 'cnt'"}, true, false},
    {0x1D812, {"0x817FF14F 'cnt'"}, false, false},
    {0x8001D802, {"0x817FF270 'cnt'"}, false, true},
    {0x8001D80F, {"0x817FF273 'cnt'"}, false, true},
    {0x8001D810, {"0x817FF273 'cnt'"}, false, true},
    {0x8001D811, {"0x817FF273 'cnt'"}, false, true},
    {0x8001D813, {"0x817FF3D0 'cnt'"}, false, false},
    {0x8001D855, {"0x817FF3D9 'cnt'"}, false, false},
    // Neighbours of the named statuses are other statuses.
    {0x1D80F, {"0x817FF27A 'cnt'"}, false, false},
    {0x1D811, {"0x817FF27A 'cnt'"}, false, false},
    {0x8001D812, {"0x817FF27A 'cnt'"}, false, false},
    {0x8001D84B, {"0x817FF27A 'cnt'"}, false, false},
    {3, {"0x817FF27A 'cnt'"}, false, false},
    {0x803FC002, {"0x817FF27A 'cnt'"}, false, false},
};

TEST_F(VariableStatusTest, EachStatusBecomesItsMessageOrADeferredWarning) {
    // Both modes run over the full table, because deferring must hold back only the rows marked
    // for it; the others still send their message.
    for (bool deferred : {false, true}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(testing::Message() << std::hex << "status 0x" << c.status << (deferred ? " deferred" : ""));
            deferWarnings(deferred);
            program->log().clear();
            // A stopping status leaves 2 here, which would otherwise carry over into the next row.
            program->instance()->state = 0;
            // Starting from 5 tells an increment from a plain store: a deferred warning must give
            // 6, and anything else leaves 5.
            zrhxStatusVariable* v = variable(u"cnt#", 5);
            EXPECT_EQ(zrhxReportVariableStatus(zrhx(), program->root(), c.status, v, nullptr), c.status);
            bool counted = deferred && c.deferredCounts;
            EXPECT_EQ(reported(), counted ? std::vector<std::string>{} : c.off);
            EXPECT_EQ(v->warningCount, counted ? 6 : 5);
            EXPECT_EQ(program->instance()->state, c.stops ? 2u : 0u);
            // The hash is dropped from the message only; the variable itself keeps its 4 units.
            EXPECT_EQ(v->nameLength, 4);
        }
    }
}

TEST_F(VariableStatusTest, StatusD84AReportsNothingAndAnswersZero) {
    for (bool deferred : {false, true}) {
        deferWarnings(deferred);
        zrhxStatusVariable* v = variable(u"x", 1);
        // This status is swallowed: the caller gets 0 back, where the other tests get the status
        // they passed in.
        EXPECT_EQ(zrhxReportVariableStatus(zrhx(), program->root(), 0x8001D84A, v, nullptr), 0u);
        EXPECT_TRUE(reported().empty());
        EXPECT_EQ(v->warningCount, 1);
    }
}

TEST_F(VariableStatusTest, SuccessReportsNothing) {
    zrhxStatusVariable* v = variable(u"x");
    EXPECT_EQ(zrhxReportVariableStatus(zrhx(), program->root(), 0, v, nullptr), 0u);
    EXPECT_TRUE(reported().empty());
}

TEST_F(VariableStatusTest, FlaggedArgumentsAreReportedInOrderAndTheirFlagsCleared) {
    for (uint32_t status : {1u, 0x1D804u}) {
        program->log().clear();
        // Arguments 1 to 3 of five are flagged. Each gives its own message with its position,
        // counted from 1.
        ArgFlags flags(5, {1, 2, 3});
        zrhxStatusVariable* v = variable(u"total#");
        EXPECT_EQ(zrhxReportVariableStatus(zrhx(), program->root(), status, v, flags.record()), status);
        EXPECT_EQ(reported(), (std::vector<std::string>{"0x817FF26F 1 'total'", "0x817FF26F 2 'total'",
                                                        "0x817FF26F 3 'total'"}));
        // The loop also visits the unflagged entries 4 and 5, so a write to a wrong entry or to a
        // neighbouring bit shows up.
        for (int32_t k = 1; k <= 5; ++k) {
            EXPECT_FALSE(flags.flagged(k)) << k;
            EXPECT_TRUE(flags.othersKept(k)) << k;
        }
        EXPECT_EQ(v->warningCount, 0);
    }
}

TEST_F(VariableStatusTest, DeferredFlaggedArgumentsCountOneWarningEach) {
    deferWarnings(true);
    ArgFlags flags(4, {2, 3, 4});
    zrhxStatusVariable* v = variable(u"total", 10);
    EXPECT_EQ(zrhxReportVariableStatus(zrhx(), program->root(), 1, v, flags.record()), 1u);
    EXPECT_TRUE(reported().empty());
    // One warning for each flagged argument, not one for the call: 10 + 3 = 13. The flags are
    // cleared in this mode too.
    EXPECT_EQ(v->warningCount, 13);
    for (int32_t k = 1; k <= 4; ++k) {
        EXPECT_FALSE(flags.flagged(k)) << k;
        EXPECT_TRUE(flags.othersKept(k)) << k;
    }
}

TEST_F(VariableStatusTest, WithoutAFlaggedArgumentTheValueItselfIsReported) {
    ArgFlags none(3, {});
    ArgFlags empty(0, {});
    // The record still has its header, so the count can be read, but -2 must behave like 0 and
    // never serve as a size or an index.
    ArgFlags negative(-2, {});
    zrhxArgFlags* records[] = {nullptr, none.record(), empty.record(), negative.record()};
    for (zrhxArgFlags* record : records) {
        for (bool deferred : {false, true}) {
            deferWarnings(deferred);
            program->log().clear();
            zrhxStatusVariable* v = variable(u"ab#");
            EXPECT_EQ(zrhxReportVariableStatus(zrhx(), program->root(), 0x1D804, v, record), 0x1D804u);
            // With no argument to name, the message is a different one that carries no position,
            // and deferred mode counts it as a single warning.
            EXPECT_EQ(reported(), deferred ? std::vector<std::string>{} : std::vector<std::string>{"0x817FF26E 'ab'"});
            EXPECT_EQ(v->warningCount, deferred ? 1 : 0);
        }
    }
}

TEST_F(VariableStatusTest, OnlyALastHashIsLeftOutOfTheName) {
    // Only one hash goes, and only at the end: ab## becomes ab#, and a#b is unchanged. The empty
    // name has no last character to look at, so its length must be tested first.
    const struct {
        std::u16string name;
        std::string shown;
    } cases[] = {
        {u"abc#", "'abc'"}, {u"#", "''"}, {u"a#b", "'a#b'"}, {u"ab##", "'ab#'"}, {u"", "''"}, {u"plain", "'plain'"},
    };
    for (const auto& c : cases) {
        program->log().clear();
        // This status suits the check because its message holds nothing but the name and it leaves
        // the program state alone.
        EXPECT_EQ(zrhxReportVariableStatus(zrhx(), program->root(), 0x8001D813, variable(c.name), nullptr),
                  0x8001D813u);
        EXPECT_EQ(reported(), (std::vector<std::string>{"0x817FF3D0 " + c.shown}));
    }
    // The length handed over is the reported one.
    program->log().clear();
    zrhxReportVariableStatus(zrhx(), program->root(), 0x1D812, variable(u"abc#"), nullptr);
    auto messages = program->log().messages();
    ASSERT_EQ(messages.size(), 1u);
    // Of the 4 units in abc# the message receives 3, so the cut is made in the length and not just
    // in the display.
    EXPECT_EQ(std::get<std::u16string>(messages[0].args[0]).size(), 3u);
}

}  // namespace
}  // namespace statustest
