// Runaway backtracking ends with the limit code instead of a hang; ordinary
// work on large subjects stays inside the limits.
#include <condition_variable>
#include <mutex>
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

// One object first used on a thread that has ended, then handed back and
// forth between two threads that both live on,
// each running deep matches of another object of its own meanwhile: the
// object's matches run on the stack of the thread that makes them, never
// on the other one's while that thread is using it.
TEST_F(RegexLimits, DeepMatchesOfOneObjectHandedBetweenLiveThreads) {
    std::string text;
    for (int i = 0; i < 32 * 1024; ++i) text += "ab";
    zrRegex* shared = compiled("/^(?:a|b)*$/");
    zrRegex* own[2] = {compiled("/^(?:a|b)*$/"), compiled("/^(?:a|b)*$/")};
    _HX3String* sharedSubject = this->text(text);
    _HX3String* ownSubjects[2] = {this->text(text), this->text(text)};
    std::mutex lock;
    std::condition_variable changed;
    int turn = 0;  // whose turn it is with the shared object
    const int kRounds = 12;
    int64_t sharedResults[2 * kRounds];
    int64_t ownResults[2] = {0, 0};
    // Its first match on a thread that is gone before the next one: the
    // stack it ran on goes with that thread.
    int64_t firstResult = -999;
    std::thread([&] { firstResult = find(shared, sharedSubject); }).join();
    EXPECT_EQ(firstResult, 0);
    auto work = [&](int me) {
        for (int round = 0; round < kRounds; ++round) {
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return turn % 2 == me; });
            }
            sharedResults[turn] = find(shared, sharedSubject);
            {
                std::lock_guard<std::mutex> hold(lock);
                ++turn;
            }
            changed.notify_all();
            // While the other thread has the shared object, a deep match here.
            for (int i = 0; i < 3; ++i) ownResults[me] |= find(own[me], ownSubjects[me]);
        }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    for (int64_t r : sharedResults) EXPECT_EQ(r, 0);
    EXPECT_EQ(ownResults[0], 0);
    EXPECT_EQ(ownResults[1], 0);
    EXPECT_EQ(length(shared, 0), int64_t(text.size()));
}

}  // namespace
}  // namespace zrtest
