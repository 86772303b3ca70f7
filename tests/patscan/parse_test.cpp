// The constructors, parse, and the table of engine codes.
#include "find_fixture.h"

namespace zrtest {
namespace {

using zrhost::RegexHost;

// A null expression is refused before the stored states are touched: state20 stays 1 and state29
// stays -1, as the constructor left them for "/a/".
TEST_F(FindTest, ParseOfAMissingExpressionKeepsTheStates) {
    ASSERT_EQ(construct("/a/"), 0u);
    EXPECT_EQ(parse(null()), -1);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(instance->state20, 1);
    EXPECT_EQ(instance->state29, -1);
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80C}}));
}

// Each successful parse replaces the states the previous one left. An encoding-29 expression
// compiles its own variant and leaves state20 at 0, to be compiled on demand. A UTF-8 expression
// sets state29 to -1, so no stale encoding-29 variant can be picked.
TEST_F(FindTest, ParseStartsAgainFromNothing) {
    ASSERT_EQ(construct(), 0u);
    EXPECT_EQ(instance->expression20->curlen, -1);
    EXPECT_EQ(instance->expression29->curlen, -1);
    EXPECT_EQ(parse("/a/", 29), 0);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(instance->state20, 0);
    EXPECT_EQ(instance->state29, 1);
    EXPECT_EQ(parse("/b/"), 0);
    EXPECT_EQ(instance->state20, 1);
    EXPECT_EQ(instance->state29, -1);
    // A failed encoding-29 compile falls back to encoding 20.
    RegexHost::forceResult("compile", -206);
    // The forced code is spent on the encoding-29 compile, so the encoding-20 compile that follows
    // gets its real result and parse answers 0.
    EXPECT_EQ(parse("/c/", 29), 0);
    EXPECT_EQ(instance->state20, 1);
    EXPECT_EQ(instance->state29, -1);
    EXPECT_TRUE(reports().empty());
}

// A positive code is passed through with status 4, unlike a negative one, which becomes -1 with
// the fail status. A caller that looks at status alone would miss that nothing was compiled:
// state20 is still 0.
TEST_F(FindTest, APositiveCompileCodeIsReturnedWithoutAMessage) {
    ASSERT_EQ(construct(), 0u);
    RegexHost::forceResult("compile", 7);
    EXPECT_EQ(parse("/a/"), 7);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(instance->state20, 0);
    // From encoding 29 the positive code only sends it on to encoding 20.
    RegexHost::forceResult("compile", 7);
    EXPECT_EQ(parse("/a/", 29), 0);
    EXPECT_EQ(instance->state20, 1);
    EXPECT_TRUE(reports().empty());
}

TEST_F(FindTest, AnEmptyExpressionGivesTheNoExpressionText) {
    ASSERT_EQ(construct(), 0u);
    EXPECT_EQ(parse(""), -1);
    auto m = messages();
    // Asserted, not expected, because the lines below index the vector.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 0x927FF803u);
    ASSERT_EQ(m[0].args.size(), 1u);
    EXPECT_EQ(std::get<std::u16string>(m[0].args[0]), u"(no expression)");
}

// The first message is the one parse gives for a failed compile, the second the constructor's own,
// through reportAlt. Both carry the expression text.
TEST_F(FindTest, AConstructorWhoseExpressionFailsReportsTwiceAndTearsDown) {
    // The instance is gone: the constructor answers a failure, never 0.
    EXPECT_EQ(construct("/a(/"), 0x927FF803u);
    auto m = messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].via, "report");
    EXPECT_EQ(m[0].code, 0x927FF803u);
    EXPECT_EQ(std::get<std::u16string>(m[0].args[0]), u"/a(/");
    EXPECT_EQ(m[1].via, "reportAlt");
    EXPECT_EQ(m[1].code, 0x927FF803u);
    EXPECT_EQ(std::get<std::u16string>(m[1].args[0]), u"/a(/");
    EXPECT_EQ(session.instances().liveInstances(), 0);
    EXPECT_EQ(session.instances().failStatusCalls(), 1u);
}

TEST_F(FindTest, AConstructorWithAMissingExpressionSaysNoExpression) {
    zrhost::Session& s = session;
    _HX3String* missing = null();
    // Calls the registered method directly so that a null string reaches the constructor.
    EXPECT_EQ(client->method<ConstructExpr>(u"patscan", {ZRRK_HX3STRING})(instance, missing), 0x927FF803u);
    auto m = messages();
    ASSERT_EQ(m.size(), 2u);
    // The first code names the missing argument, as parse does on its own; the constructor then
    // adds its compile failure message with the placeholder text.
    EXPECT_EQ(m[0].code, 0x927FF80Cu);
    EXPECT_EQ(m[1].code, 0x927FF803u);
    EXPECT_EQ(std::get<std::u16string>(m[1].args[0]), u"(no expression)");
    EXPECT_EQ(s.instances().liveInstances(), 0);
}

TEST_F(FindTest, CreationFailuresReportAndTearDown) {
    // With the second create failing, one object already exists, so the tear-down has to cope with
    // a half-built instance.
    RegexHost::forceResult("create", 1, 2);  // the second object cannot be made
    EXPECT_EQ(construct(), 0x817FF2B8u);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].via, "reportAlt");
    EXPECT_EQ(m[0].code, 0x817FF2B8u);
    EXPECT_EQ(std::get<std::u16string>(m[0].args[0]), u"Unable to create ZR extension for HX3 package hxpscan");
    EXPECT_EQ(session.instances().liveInstances(), 0);
}

TEST_F(FindTest, AConstructorWhosePositiveCompileCodeFailsAnswersAFailure) {
    RegexHost::forceResult("compile", 7);
    EXPECT_EQ(construct("/a/"), 0x927FF803u);
    EXPECT_EQ(reports(), (decltype(reports()){{"reportAlt", 0x927FF803}}));
    EXPECT_EQ(session.instances().liveInstances(), 0);
    // The count is 0 here but 1 for "/a(/": a positive code does not make parse set the fail
    // status, and the constructor does not set it either.
    EXPECT_EQ(session.instances().failStatusCalls(), 0u);
}

TEST_F(FindTest, AConstructorWithAnExpressionWhoseObjectsCannotBeMadeAnswersAFailure) {
    RegexHost::forceResult("create", 1);
    EXPECT_EQ(construct("/a/"), 0x817FF2B8u);
    // The creation message stands alone: no compile failure follows, although an expression was
    // given.
    EXPECT_EQ(reports(), (decltype(reports()){{"reportAlt", 0x817FF2B8}}));
    EXPECT_EQ(session.instances().liveInstances(), 0);
}

// One row of the mapping: the engine's code, the reporting function and message it leads to, and
// whether that message carries one argument.
struct EngineCase {
    int32_t engineCode;
    const char* via;
    uint32_t message;
    bool withText;
};

// Several codes share 0x927FF807, among them -220, which the replace package reports as 0x927FF80F
// instead.
const EngineCase kEngineCases[] = {
    {-202, "reportAlt", 0x927FF801, false}, {-203, "reportAlt", 0x927FF802, false},
    {-204, "report", 0x927FF804, false},    {-205, "report", 0x927FF807, false},
    {-206, "report", 0x927FF803, true},     {-207, "reportAlt", 0x803FC002, false},
    {-208, "report", 0x927FF807, false},    {-209, "report", 0x927FF807, false},
    {-211, "report", 0x927FF806, true},     {-215, "report", 0x927FF807, false},
    {-216, "report", 0x927FF809, true},     {-217, "report", 0x927FF80A, false},
    {-218, "report", 0x927FF80B, false},    {-219, "report", 0x927FF80D, false},
    {-220, "report", 0x927FF807, false},    {-201, "report", 0x927FF807, false},
    {-300, "report", 0x927FF807, false},
};

TEST_F(FindTest, EveryEngineCodeBecomesItsMessage) {
    ASSERT_EQ(construct(), 0u);
    for (const EngineCase& c : kEngineCases) {
        SCOPED_TRACE(c.engineCode);
        clearReports();
        // "/x/" is a valid expression, so the failure comes from the forced code alone. It lasts
        // for one compile, which is why the plain parse after the loop succeeds.
        RegexHost::forceResult("compile", c.engineCode);
        EXPECT_EQ(parse("/x/"), -1);
        EXPECT_EQ(status, failStatus());
        auto m = messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].via, c.via);
        EXPECT_EQ(m[0].code, c.message);
        EXPECT_EQ(m[0].args.size(), c.withText ? 1u : 0u);
    }
    // The same table serves find and the group queries.
    ASSERT_EQ(parse("/x/"), 0);
    clearReports();
    RegexHost::forceResult("find", -211);
    EXPECT_EQ(match(text("x")), 0);
    RegexHost::forceResult("groupText", -217);
    // Starts with a value so that the length of -1 below shows a failed query making its result
    // missing instead of leaving the old text.
    _HX3String* result = text("old");
    EXPECT_EQ(getMatch(result), 0);
    EXPECT_EQ(result->curlen, -1);
    RegexHost::forceResult("groupStart", -208);
    EXPECT_EQ(matchPosition(u"getMatchStart"), 0);
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF806}, {"report", 0x927FF80A}, {"report", 0x927FF807}}));
}

// Where a failed allocation comes back (on a task that does not own the
// runtime context), a constructor either makes a working instance and answers
// 0, or answers a failure with the instance torn down: never 0 for an
// instance that is gone, and nothing leaked either way.
TEST_F(FindTest, AConstructorUnderAFailingAllocationAnswersWhatItDid) {
    int succeeded = 0;
    for (uint64_t nth = 1; nth <= 6; ++nth) {
        SCOPED_TRACE(nth);
        // The previous pass ended with its instance torn down or destroyed, so a fresh one is
        // needed.
        if (session.instances().liveInstances() == 0) instance = client->createInstance();
        ASSERT_NE(instance, nullptr);
        // Allocated before the failure is armed, so that nth counts from the constructor's own
        // allocations.
        _HX3String* expression = text("/a(b)/");
        session.kernel().actAsOtherTask(true);
        session.kernel().failAllocation(nth);
        uint32_t answer = client->method<ConstructExpr>(u"patscan", {ZRRK_HX3STRING})(instance, expression);
        // Disarmed before the checks, whose own strings and matches must not run into the failure.
        session.kernel().failAllocation(0);
        session.kernel().actAsOtherTask(false);
        if (answer != 0) {
            EXPECT_EQ(session.instances().liveInstances(), 0);
            continue;
        }
        ++succeeded;
        ASSERT_EQ(session.instances().liveInstances(), 1);
        // An answer of 0 is not enough: the instance must also find "ab" at position 2 and return
        // its group.
        EXPECT_EQ(match(text("xab")), 2);
        _HX3String* group = null();
        EXPECT_EQ(getGroup(group, 1), 1);
        EXPECT_EQ(zrhost::Session::bytesOf(group), "b");
        client->destroyInstance(instance);
    }
    // Keeps the loop from passing when every constructor fails and the working branch is not
    // reached.
    EXPECT_GT(succeeded, 0);
}

}  // namespace
}  // namespace zrtest
