// Runaway backtracking ends with the limit code instead of a hang; ordinary
// work on large subjects stays inside the limits.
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

}  // namespace
}  // namespace zrtest
