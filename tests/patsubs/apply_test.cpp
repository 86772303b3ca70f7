// apply through the replace package's registered methods.
#include "support/package_fixture.h"

namespace zrtest {
namespace {

using zrhost::RegexHost;
using zrhost::Session;
using namespace std::string_literals;

class ReplaceTest : public PackageTest {
public:
    ReplaceTest() : PackageTest(ZR_PATSUBS_PATH, "patsubs") {}

    using Apply = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
    using ApplyTimes = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);

    int32_t apply(_HX3String* subject) {
        return client->method<Apply>(u"apply", {ZRRK_HX3STRING})(instance, &status, subject);
    }
    int32_t apply(_HX3String* subject, int32_t times, zrhxIndicator indicator = 0) {
        return client->method<ApplyTimes>(u"apply", {ZRRK_HX3STRING, ZRRK_INTEGER})(instance, &status, subject,
                                                                                    times, &indicator);
    }
};

TEST_F(ReplaceTest, RewritesAUtf8SubjectInPlace) {
    ASSERT_EQ(construct("s/(\\w+)@(\\w+)/$2 at $1/g"), 0u);
    _HX3String* subject = text("ann@home, bob@work");
    _HX3String* scratch = instance->ops->scratch(instance);
    int64_t scratchLength = scratch->curlen;
    EXPECT_EQ(apply(subject), 2);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(Session::bytesOf(subject), "home at ann, work at bob");
    EXPECT_EQ(subject->cei, 20);
    EXPECT_EQ(scratch->curlen, scratchLength);  // the scratch was not used
    EXPECT_EQ(instance->current, instance->regex20);
    EXPECT_TRUE(reports().empty());
}

TEST_F(ReplaceTest, TimesLimitsTheReplacementsFromTheLeft) {
    ASSERT_EQ(construct("s/a/b/g"), 0u);
    _HX3String* subject = text("aaaa");
    EXPECT_EQ(apply(subject, 1), 1);
    EXPECT_EQ(Session::bytesOf(subject), "baaa");
    EXPECT_EQ(apply(subject, 0), 0);
    EXPECT_EQ(Session::bytesOf(subject), "baaa");
    EXPECT_EQ(apply(subject, 2), 2);
    EXPECT_EQ(Session::bytesOf(subject), "bbba");
    EXPECT_EQ(status, 4);
}

TEST_F(ReplaceTest, AThirdEncodingComesBackInItsEncoding) {
    ASSERT_EQ(construct("s/\xE2\x82\xAC/EUR/g"), 0u);  // s/€/EUR/g
    _HX3String* subject = text("1\x80 2\x80", 30);     // windows-1252
    EXPECT_EQ(apply(subject), 2);
    EXPECT_EQ(Session::bytesOf(subject), "1EUR 2EUR");
    EXPECT_EQ(subject->cei, 30);
}

TEST_F(ReplaceTest, ALatin1SubjectWithALatin1ExpressionIsNotConverted) {
    ASSERT_EQ(construct("s/\xE9/e/g", 29), 0u);
    EXPECT_EQ(instance->state29, 1);
    _HX3String* scratch = instance->ops->scratch(instance);
    int64_t scratchLength = scratch->curlen;
    _HX3String* subject = text("caf\xE9", 29);
    EXPECT_EQ(apply(subject), 1);
    EXPECT_EQ(Session::bytesOf(subject), "cafe");
    EXPECT_EQ(subject->cei, 29);
    EXPECT_EQ(instance->current, instance->regex29);
    EXPECT_EQ(scratch->curlen, scratchLength);
}

TEST_F(ReplaceTest, TimesMinusOneIsRefusedBeforeTheExpressionIsLookedAt) {
    ASSERT_EQ(construct(), 0u);  // no expression at all
    _HX3String* subject = text("abc");
    EXPECT_EQ(apply(subject, -1), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80E}}));
    EXPECT_EQ(Session::bytesOf(subject), "abc");
}

TEST_F(ReplaceTest, OtherNegativeTimesGoToTheEngine) {
    ASSERT_EQ(construct("s/a/b/"), 0u);
    _HX3String* subject = text("abc");
    EXPECT_EQ(apply(subject, -2), 0);
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80D}}));
    EXPECT_EQ(Session::bytesOf(subject), "abc");  // an engine error loses nothing
}

TEST_F(ReplaceTest, MissingArgumentsAreReported) {
    ASSERT_EQ(construct("s/a/b/"), 0u);
    EXPECT_EQ(apply(null()), 0);
    _HX3String* subject = text("a");
    EXPECT_EQ(apply(subject, 1, -1), 0);
    EXPECT_EQ(Session::bytesOf(subject), "a");
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80C}, {"report", 0x927FF80C}}));
}

TEST_F(ReplaceTest, EngineErrorsKeepTheSubject) {
    ASSERT_EQ(construct("s/a/b/"), 0u);
    _HX3String* varying = text("abc");
    RegexHost::forceResult("apply", -208);
    EXPECT_EQ(apply(varying), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(Session::bytesOf(varying), "abc");
    _HX3String* fixed = text("abc", 20, 12, true);
    RegexHost::forceResult("applyTimes", -208);
    EXPECT_EQ(apply(fixed, 2), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(Session::bytesOf(fixed), "abc");
    // In a third encoding the engine works on the scratch copy: the subject
    // is not touched either.
    _HX3String* latin = text("abc", 30);
    RegexHost::forceResult("apply", -208);
    EXPECT_EQ(apply(latin), 0);
    EXPECT_EQ(Session::bytesOf(latin), "abc");
    EXPECT_EQ(latin->cei, 30);
}

TEST_F(ReplaceTest, NotASubstitutionIsItsOwnMessage) {
    ASSERT_EQ(construct(), 0u);
    EXPECT_EQ(parse("/a/"), -1);
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80F}}));
    clearReports();
    RegexHost::forceResult("compileSubst", -220);
    EXPECT_EQ(parse("s/a/b/"), -1);
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80F}}));
}

TEST_F(ReplaceTest, ARewrittenValueIsCutToTheDeclaredLengthAtACharacterBoundary) {
    ASSERT_EQ(construct("s/x/\xC3\xA9\xC3\xA9/g"), 0u);  // each x becomes "éé"
    // Eight bytes of UTF-8 declare two characters: the engine stops at a
    // character boundary within the bytes, the fix-up cuts to two characters.
    _HX3String* subject = text("xx", 20, 8);
    EXPECT_EQ(apply(subject), 2);
    EXPECT_EQ(Session::bytesOf(subject), "\xC3\xA9\xC3\xA9");
}

TEST_F(ReplaceTest, CreationFailureNamesTheReplacePackage) {
    RegexHost::forceResult("create", 1);
    EXPECT_EQ(construct(), 0x817FF2B8u);  // a failure, never 0 after the tear-down
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 0x817FF2B8u);
    EXPECT_EQ(std::get<std::u16string>(m[0].args[0]), u"Unable to create ZR extension for HX3 package hxpsubs");
}

// An adaptive value keeps its own encoding through the scratch string: the
// text comes back rewritten in it, never in the common encoding cut to what
// the declared length holds there. Expressions are UTF-8.
struct AdaptiveCase {
    const char* name;
    std::string expression;
    int32_t cei;
    int64_t maxlen;
    std::string before;  // in cei
    int32_t replaced;
    std::string after;  // in cei
};

const AdaptiveCase kAdaptiveCases[] = {
    {"nothing replaced, windows-1252", "s/x/y/", 30, 4, "abcd", 0, "abcd"},
    {"nothing replaced, UTF-16", "s/x/y/", 25, 8, "a\0b\0c\0d\0"s, 0, "a\0b\0c\0d\0"s},
    {"nothing replaced, Shift_JIS", "s/x/y/", 120, 4, "\x82\xA0\x82\xA2", 0, "\x82\xA0\x82\xA2"},
    {"euro into windows-1252", "s/b/\xE2\x82\xAC/", 30, 4, "abcd", 1, "a\x80" "cd"},
    {"into UTF-16", "s/b/\xC3\xA9/g", 25, 8, "a\0b\0b\0d\0"s, 2, "a\0\xE9\0\xE9\0d\0"s},
    {"into Shift_JIS", "s/\xE3\x81\x82/\xE3\x81\x84/", 120, 4, "\x82\xA0z", 1, "\x82\xA2z"},
    {"cut to the declared length, windows-1252", "s/a/xx/", 30, 4, "abcd", 1, "xxbc"},
    {"cut before a surrogate pair, UTF-16", "s/b/\xF0\x9F\x98\x80/", 25, 4, "a\0b\0"s, 1, "a\0"s},
};

TEST_F(ReplaceTest, AnAdaptiveSubjectComesBackInItsOwnEncoding) {
    ASSERT_EQ(construct(), 0u);
    for (const AdaptiveCase& c : kAdaptiveCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(parse(c.expression), 0);
        _HX3String* subject = adaptive(c.before, c.cei, c.maxlen);
        ASSERT_EQ(Session::bytesOf(subject), c.before);
        EXPECT_EQ(apply(subject), c.replaced);
        EXPECT_EQ(status, 4);
        EXPECT_EQ(subject->cei, c.cei);
        EXPECT_EQ(Session::bytesOf(subject), c.after);
        EXPECT_EQ(subject->ops->validate(subject), 1);
    }
    EXPECT_TRUE(reports().empty());
}

// A subject in the engine's encoding is rewritten in place, adaptive or not,
// and finished alike: padded when fixed, cut to its characters when varying.
TEST_F(ReplaceTest, AnAdaptiveSubjectRewrittenInPlaceIsFinished) {
    ASSERT_EQ(construct("s/x/yy/g"), 0u);
    struct Case {
        int64_t maxlen;
        bool fixed;
        std::string result;
    };
    const Case cases[] = {{12, true, "yy "}, {40, true, "yy" + std::string(8, ' ')}, {4, false, "y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxlen);
        _HX3String* plain = text("x", 20, c.maxlen, c.fixed);
        _HX3String* adaptiveSubject = adaptive("x", 20, c.maxlen, c.fixed);
        for (_HX3String* s : {plain, adaptiveSubject}) {
            EXPECT_EQ(apply(s), 1);
            EXPECT_EQ(Session::bytesOf(s), c.result);
            EXPECT_EQ(s->ops->validate(s), 1);
        }
    }
    EXPECT_TRUE(session.program().log().codes().empty());
}

// A creator's buffer smaller than the declared length is no limit: the value
// moves into a block of its own, in place and through the scratch alike.
TEST_F(ReplaceTest, ASmallBufferOfTheCreatorIsNoLimit) {
    ASSERT_EQ(construct("s/b/bbbb/"), 0u);
    for (int32_t cei : {20, 30}) {
        SCOPED_TRACE(cei);
        _HX3String* subject = onBuffer("ab", cei, 100, 4);
        EXPECT_EQ(apply(subject), 1);
        EXPECT_EQ(Session::bytesOf(subject), "abbbb");
        EXPECT_EQ(subject->flags & HX3STR_EXTBUF, 0u);
    }
    EXPECT_EQ(status, 4);
    EXPECT_TRUE(reports().empty());
}

// Where a failed copy back returns (on a task that does not own the runtime
// context), the subject keeps the value it had.
TEST_F(ReplaceTest, AFailedCopyBackKeepsTheSubject) {
    ASSERT_EQ(construct("s/b/\xE2\x82\xAC/"), 0u);  // the euro sign has no Latin-1 form
    _HX3String* varying = text("abc", 29);
    _HX3String* fixed = text("abc", 29, 5, true);
    session.kernel().actAsOtherTask(true);
    EXPECT_EQ(apply(varying), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(apply(fixed, 1), 0);
    session.kernel().actAsOtherTask(false);
    EXPECT_EQ(Session::bytesOf(varying), "abc");
    EXPECT_EQ(varying->cei, 29);
    EXPECT_EQ(Session::bytesOf(fixed), "abc  ");
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF810}, {"report", 0x927FF810}}));
}

// On a task that does not own the runtime context a failed allocation comes
// back instead of ending the program. Whichever allocation fails, apply
// either rewrites the subject or fails and leaves it as it was: in place on a
// creator's small buffer and on a block of the value's own, through the
// scratch, and once or a number of times.
TEST_F(ReplaceTest, AFailedAllocationOnAnotherTaskKeepsTheSubject) {
    ASSERT_EQ(construct("s/b/bbbbbbbb/"), 0u);
    struct Case {
        const char* name;
        int32_t cei;
        bool onCreatorBuffer;
        bool times;
    };
    const Case cases[] = {
        {"in place, creator's buffer", 20, true, false},
        {"in place, own block", 20, false, false},
        {"in place, own block, times", 20, false, true},
        {"through the scratch", 30, false, false},
        {"through the scratch, creator's buffer, times", 30, true, true},
    };
    for (const Case& c : cases) {
        for (uint64_t nth = 1; nth <= 4; ++nth) {
            SCOPED_TRACE(std::string(c.name) + ", allocation " + std::to_string(nth));
            _HX3String* subject = c.onCreatorBuffer ? onBuffer("ab", c.cei, 100, 4) : text("ab", c.cei, 100);
            clearReports();
            session.kernel().actAsOtherTask(true);
            session.kernel().failAllocation(nth);
            int32_t r = c.times ? apply(subject, 1) : apply(subject);
            session.kernel().failAllocation(0);
            session.kernel().actAsOtherTask(false);
            if (r == 1) {
                EXPECT_EQ(status, 4);
                EXPECT_EQ(Session::bytesOf(subject), "abbbbbbbb");
            } else {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(status, failStatus());
                EXPECT_FALSE(reports().empty());
                ASSERT_GE(subject->curlen, 0) << "the subject lost its value";
                EXPECT_EQ(Session::bytesOf(subject), "ab");
            }
            EXPECT_EQ(subject->cei, c.cei);
            EXPECT_EQ(subject->ops->validate(subject), 1);
        }
    }
}

// Substitutions as Perl makes them (tools/perl/subst_reference.pl), on a
// subject rewritten in place and on one in UTF-16 rewritten through the
// scratch string.
struct PerlCase {
    const char* expression;
    const char* subject;
    int32_t times;  // -2: apply(subject)
    const char* result;
    int32_t replaced;
};

const PerlCase kPerlCases[] = {
#include "subst_reference.inc"
};

TEST_F(ReplaceTest, SubstitutionsAgreeWithPerl) {
    ASSERT_EQ(construct(), 0u);
    for (const PerlCase& c : kPerlCases) {
        SCOPED_TRACE(std::string(c.expression) + " on " + c.subject);
        ASSERT_EQ(parse(c.expression), 0);
        for (int32_t cei : {20, 25}) {
            SCOPED_TRACE(cei);
            _HX3String* subject = null(cei);
            ASSERT_EQ(subject->ops->transcode(text(c.subject), cei, subject), 0u);
            EXPECT_EQ(c.times == -2 ? apply(subject) : apply(subject, c.times), c.replaced);
            EXPECT_EQ(status, 4);
            EXPECT_EQ(subject->cei, cei);
            _HX3String* back = null();
            ASSERT_EQ(back->ops->transcode(subject, 20, back), 0u);
            EXPECT_EQ(Session::bytesOf(back), c.result);
        }
    }
    EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace zrtest
