// Every engine code has a way to happen, and the test switch can make any
// operation answer any code.
#include <functional>

#include "regex_fixture.h"

namespace zrtest {
namespace {

// Provokes each result code through the object's function table, then replaces results by
// operation name and fails engine allocations by count. Both switches are static on RegexHost and
// so outlive the object under test. A test therefore arms one just before the call it is meant
// for, and turns the allocation switch off again before making further objects. The last tests
// check that a failed create leaves no object behind and that the live count follows each release.
class RegexEngineCodes : public RegexTest {};

TEST_F(RegexEngineCodes, EveryCodeIsReachable) {
    const struct {
        int64_t code;
        const char* how;
        // The rows are closures, so a row's objects are made when the loop calls run, under that
        // row's trace. The result is int64_t because find answers 64 bits, while compile and the
        // apply calls answer 32.
        std::function<int64_t()> run;
    } cases[] = {
        {ZREPCRE_NOT_COMPILED, "find before any compile", [&] { return find(make(), text("a")); }},
        {ZREPCRE_NO_MATCH_STATE, "group query before any find",
         [&] { return start(compiled("/a/"), 0); }},
        {ZREPCRE_WRONG_ENCODING, "subject in another encoding",
         [&] { return find(compiled("/a/"), latin1("a")); }},
        {ZREPCRE_GROUP_UNSET, "group that took no part", [&] {
             // The group is optional and "a" matches without it, so the find succeeds and group 1
             // exists but has no position.
             zrRegex* re = compiled("/(x)?a/");
             find(re, text("a"));
             return start(re, 1);
         }},
        {ZREPCRE_BAD_EXPRESSION, "pattern error", [&] { return int64_t(compile(make(), "/a)/")); }},
        {ZREPCRE_NO_MEMORY, "engine memory fails at compile", [&] {
             // The object is made before the switch is armed, so allocation 1 is the first one of
             // compile and not one of create.
             zrRegex* re = make();
             zrhost::RegexHost::failEngineAllocation(1);
             return int64_t(compile(re, "/a/"));
         }},
        {ZREPCRE_INTERNAL, "subject with a length but no buffer", [&] {
             // An empty text gets no buffer, so raising curlen to 3 claims bytes that do not
             // exist. TearDown skips the string because its s is null.
             _HX3String* subject = text("");
             subject->curlen = 3;
             return find(compiled("/a/"), subject);
         }},
        {ZREPCRE_LIMIT, "runaway backtracking",
         [&] { return find(compiled("/(a+)+$/"), text(std::string(1000, 'a') + "b")); }},
        {ZREPCRE_BAD_TEXT, "expression not UTF-8", [&] { return int64_t(compile(make(), "/\xC3/")); }},
        {ZREPCRE_GROUP_RANGE, "group past the last", [&] {
             // The pattern has no groups of its own, so 0 is the highest valid number and 1 is
             // already past the last.
             zrRegex* re = compiled("/a/");
             find(re, text("a"));
             return start(re, 1);
         }},
        {ZREPCRE_NEGATIVE_OFFSET, "negative start", [&] { return find(compiled("/a/"), text("a"), -1); }},
        {ZREPCRE_BAD_TIMES, "times below -1", [&] {
             zrRegex* re = compiledSubst("s/a/b/");
             return int64_t(re->vt->applyTimes(re, text("a"), -2));
         }},
        {ZREPCRE_NOT_SUBSTITUTION, "find expression given as substitution",
         [&] { return int64_t(compileSubst(make(), "/a/")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(c.run(), c.code);
        // Turns the switch off after each row, so a count that was not used up cannot fail an
        // allocation in the next one.
        zrhost::RegexHost::failEngineAllocation(0);
    }
}

TEST_F(RegexEngineCodes, EveryEngineAllocationFailureIsOutOfMemory) {
    // Fail each engine allocation of a compile, a find and a group query in
    // turn: each answers success or -207, and nothing is left behind.
    for (uint64_t nth = 1; nth < 40; ++nth) {
        SCOPED_TRACE(nth);
        zrRegex* re = make();
        zrhost::RegexHost::failEngineAllocation(nth);
        // A step runs only if the one before it succeeded, so rc keeps the first failure. Without
        // one, compile answers 0, find answers 1 for "bbc" in "abbc", and group 1, "bb", has
        // length 2.
        int64_t rc = compile(re, "/(b+)(c)/");
        if (rc == 0) rc = find(re, text("abbc"));
        if (rc >= 0) rc = length(re, 1);
        // Must come before the next round, whose make expects create to succeed. Once nth exceeds
        // the number of allocations made, nothing fails and rc is 2.
        zrhost::RegexHost::failEngineAllocation(0);
        EXPECT_TRUE(rc == 2 || rc == ZREPCRE_NO_MEMORY) << rc;
    }
}

TEST_F(RegexEngineCodes, ForcedResultsReplaceTheOperation) {
    using zrhost::RegexHost;
    zrRegex* re = make();
    RegexHost::forceResult("compile", 7);
    EXPECT_EQ(compile(re, "/a/"), 7);
    // The same call now answers 0, which shows that the 7 was used up by one call.
    EXPECT_EQ(compile(re, "/a/"), 0);

    // The third argument picks the call to replace: the first find really runs and answers 1, the
    // second answers -2, the third runs again.
    RegexHost::forceResult("find", -2, 2);
    EXPECT_EQ(find(re, text("xa")), 1);
    EXPECT_EQ(find(re, text("xa")), -2);
    // This real match, "a" at position 1, is the one the group rows below ask about and the one
    // the final check still expects.
    EXPECT_EQ(find(re, text("xa")), 1);

    const struct {
        const char* operation;
        int64_t code;
        std::function<int64_t()> run;
    } cases[] = {
        {"compileSubst", 3, [&] { return int64_t(compileSubst(make(), "s/a/b/")); }},
        {"groupText", -215, [&] { return int64_t(re->vt->groupText(re, text(""), 0)); }},
        {"groupStart", -209, [&] { return start(re, 0); }},
        {"groupEnd", 1234, [&] { return end(re, 0); }},
        {"groupLength", -212, [&] { return length(re, 0); }},
        {"apply", -205, [&] {
             // The result for "apply" is already armed while this object is created and compiled,
             // so the row also shows that a forced result waits for its own operation.
             zrRegex* s = compiledSubst("s/a/b/");
             return int64_t(s->vt->apply(s, text("a"), 0));
         }},
        {"applyTimes", 99, [&] {
             zrRegex* s = compiledSubst("s/a/b/");
             return int64_t(s->vt->applyTimes(s, text("a"), 1));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        RegexHost::forceResult(c.operation, c.code);
        EXPECT_EQ(c.run(), c.code);
    }
    // Once fired, a forced result is gone.
    EXPECT_EQ(start(re, 0), 1);
}

TEST_F(RegexEngineCodes, ForcedCreateFailure) {
    // For create the forced value comes back through the status argument, and the returned pointer
    // is null.
    zrhost::RegexHost::forceResult("create", 0x803FC002);
    uint32_t status = 0;
    EXPECT_EQ(extension->vt->create(extension, &status, nullptr, "hxpsubs"), nullptr);
    EXPECT_EQ(status, 0x803FC002u);
    EXPECT_EQ(zrhost::RegexHost::liveObjects(), baseObjects);
}

TEST_F(RegexEngineCodes, CreateWithoutEngineMemory) {
    // Create may need fewer than six engine allocations, so both outcomes are accepted, but a null
    // object must come with the failure status.
    for (uint64_t nth = 1; nth <= 6; ++nth) {
        SCOPED_TRACE(nth);
        zrhost::RegexHost::failEngineAllocation(nth);
        uint32_t status = 0;
        zrRegex* re = extension->vt->create(extension, &status, nullptr, "hxpscan");
        zrhost::RegexHost::failEngineAllocation(0);
        if (re == nullptr) {
            EXPECT_EQ(status, 0x803FC002u);
        } else {
            EXPECT_EQ(status, 0u);
            // Create was called directly, not through make, so the object has to be handed to the
            // fixture for release.
            objects.push_back(re);
        }
    }
}

TEST_F(RegexEngineCodes, ObjectsAreCountedUntilReleased) {
    zrRegex* a = make();
    zrRegex* b = compiled("/a/");
    EXPECT_EQ(zrhost::RegexHost::liveObjects(), baseObjects + 2);
    // The test releases both objects itself. Dropping them from the list first keeps TearDown from
    // releasing them a second time.
    objects.clear();
    zrRelease(a);
    EXPECT_EQ(zrhost::RegexHost::liveObjects(), baseObjects + 1);
    zrRelease(b);
    EXPECT_EQ(zrhost::RegexHost::liveObjects(), baseObjects);
    // SetUp loaded the extension once; making objects from it does not load it again.
    EXPECT_EQ(kernel.loads("zrepcre"), 1);
}

}  // namespace
}  // namespace zrtest
