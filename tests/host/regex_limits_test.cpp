// Runaway backtracking ends with the limit code instead of a hang; ordinary
// work on large subjects stays inside the limits.
#include <thread>

#include "regex_fixture.h"

namespace zrtest {
namespace {

class RegexLimits : public RegexTest {};

TEST_F(RegexLimits, CatastrophicBacktrackingAnswersTheLimitCode) {
    const std::string subject = std::string(5000, 'a') + "b";
    const struct {
        const char* expression;
        int32_t cei;
    } cases[] = {
        {"/(a+)+$/", HX3_CEI_COMMON},
        {"/(a+)+$/", HX3_CEI_LATIN1},
        {"/(*NO_JIT)(a+)+$/", HX3_CEI_COMMON},  // the interpreter has the same limits
        {"/(a|aa)+$/", HX3_CEI_COMMON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        zrRegex* re = compiled(c.expression, c.cei);
        EXPECT_EQ(find(re, text(subject, c.cei)), ZREPCRE_LIMIT);
        // The failed search leaves no match to ask about.
        EXPECT_EQ(start(re, 0), ZREPCRE_NO_MATCH_STATE);
    }
}

TEST_F(RegexLimits, SubstitutionThatRunsAwayLeavesTheSubject) {
    zrRegex* re = compiledSubst("s/(a+)+$/x/");
    const std::string original = std::string(3000, 'a') + "b";
    _HX3String* subject = text(original);
    EXPECT_EQ(re->vt->apply(re, subject, 0), ZREPCRE_LIMIT);
    EXPECT_EQ(value(subject), original);
}

TEST_F(RegexLimits, LargeSubjectsWithinTheLimits) {
    std::string subject;
    for (int i = 0; i < 32 * 1024; ++i) subject += "ab";
    for (const char* expression : {"/^(?:a|b)*$/", "/(*NO_JIT)^(?:a|b)*$/", "/^(ab)+$/"}) {
        SCOPED_TRACE(expression);
        zrRegex* re = compiled(expression);
        EXPECT_EQ(find(re, text(subject)), 0);
        EXPECT_EQ(length(re, 0), int64_t(subject.size()));
    }
}

TEST_F(RegexLimits, DeepMatchesOnSeveralThreadsAtOnce) {
    std::string text;
    for (int i = 0; i < 32 * 1024; ++i) text += "ab";
    std::vector<zrRegex*> res;
    std::vector<_HX3String*> subjects;
    for (int i = 0; i < 4; ++i) {
        res.push_back(compiled("/^(?:a|b)*$/"));
        subjects.push_back(this->text(text));
    }
    std::vector<int64_t> results(res.size(), -999);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < res.size(); ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round) results[i] = find(res[i], subjects[i]);
        });
    for (std::thread& t : threads) t.join();
    for (int64_t r : results) EXPECT_EQ(r, 0);
}

// An object's matches on one thread after another, each thread ending before
// the next begins: every deep match runs on a stack of its own thread, never
// on one freed with an earlier thread.
TEST_F(RegexLimits, DeepMatchesOnThreadAfterThreadWithOneObject) {
    std::string text;
    for (int i = 0; i < 32 * 1024; ++i) text += "ab";
    zrRegex* re = compiled("/^(?:a|b)*$/");
    _HX3String* subject = this->text(text);
    EXPECT_EQ(find(re, subject), 0);
    for (int round = 0; round < 4; ++round) {
        int64_t result = -999;
        std::thread([&] {
            result = find(re, subject);
            // Another object on the same thread shares its stack.
            zrRegex* other = compiled("/^(?:a|b)*$/");
            EXPECT_EQ(find(other, subject), 0);
        }).join();
        EXPECT_EQ(result, 0) << "round " << round;
        EXPECT_EQ(length(re, 0), int64_t(text.size()));
    }
    EXPECT_EQ(find(re, subject), 0);
}

}  // namespace
}  // namespace zrtest
