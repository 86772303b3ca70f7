// Substitutions: replacement syntax, every match or the first, and times.
#include "regex_fixture.h"

namespace zrtest {
namespace {

class RegexSubstitution : public RegexTest {
protected:
    // Lies apart from the values applyTimes accepts, which are -1 for all matches and counts from
    // 0 up, so it cannot be taken for a real number of times.
    static constexpr int32_t kApply = -100;  // apply as the flags say, not applyTimes

    struct Case {
        const char* expression;
        const char* subject;
        int32_t times;  // kApply, or the times given to applyTimes
        int32_t replaced;
        const char* result;
    };

    // Compiles the expression, rewrites a fresh subject in place and compares the number of
    // replacements, the new text and the encoding, which a substitution must leave unchanged.
    // Expression and subject share the encoding cei, as apply refuses a mismatch.
    void check(const Case& c, int32_t cei = HX3_CEI_COMMON) {
        SCOPED_TRACE(std::string(c.expression) + " on " + c.subject + " times " + std::to_string(c.times));
        zrRegex* re = compiledSubst(c.expression, cei);
        _HX3String* subject = text(c.subject, cei);
        int32_t rc = c.times == kApply ? re->vt->apply(re, subject, 0)
                                       : re->vt->applyTimes(re, subject, c.times);
        EXPECT_EQ(rc, c.replaced);
        EXPECT_EQ(value(subject), c.result);
        EXPECT_EQ(subject->cei, cei);
    }
};

// Group numbers take as many digits as follow: with eleven groups $10 is j, while ${1}0 is a and
// then a zero. A group that took no part writes nothing, so the b in ab becomes []. A backslash
// before n is kept as two characters, not turned into a line break.
TEST_F(RegexSubstitution, ReplacementsNameGroups) {
    const Case cases[] = {
        {"s/a/b/", "aaa", kApply, 1, "baa"},
        {"s/(\\w+) (\\w+)/$2 $1/", "hello world", kApply, 1, "world hello"},
        {"s/(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)/${10}$1/", "abcdefghijkl", kApply, 1, "jal"},
        {"s/(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)/$10|${1}0/", "abcdefghijk", kApply, 1, "j|a0"},
        {"s/x/$$/g", "axbx", kApply, 2, "a$b$"},
        {"s/x/$$1/", "x", kApply, 1, "$1"},
        {"s/x/\\$1/", "x", kApply, 1, "$1"},
        {"s/x/a\\/b/", "x", kApply, 1, "a/b"},
        {"s{x}{\\}}", "x", kApply, 1, "}"},
        {"s/x/\\\\/", "x", kApply, 1, "\\"},
        {"s/x/\\n/", "x", kApply, 1, "\\n"},
        {"s/(a)|b/[$1]/g", "ab", kApply, 2, "[a][]"},
        {"s/(\\w+)/<$0>/g", "hi yo", kApply, 2, "<hi> <yo>"},
        {"s/a//g", "banana", kApply, 3, "bnn"},
        {"s/z/y/g", "banana", kApply, 0, "banana"},
        {"s/A/o/gi", "bAnana", kApply, 3, "bonono"},
        {"s/^/> /gm", "a\nb", kApply, 2, "> a\n> b"},
    };
    for (const Case& c : cases) check(c);
}

// After an empty match the search moves on by one whole character, which is copied. In xab, x*
// first takes the x, then matches empty before a, before b and at the end: four replacements,
// giving --a-b-. With €é the dots must fall between characters, not inside their bytes.
TEST_F(RegexSubstitution, EmptyMatchesAdvanceAsPerlDoes) {
    const Case cases[] = {
        {"s/x*/-/g", "abc", kApply, 4, "-a-b-c-"},
        {"s/x*/-/g", "xab", kApply, 4, "--a-b-"},
        {"s/x*/-/g", "", kApply, 1, "-"},
        {"s/\\b/|/g", "ab cd", kApply, 4, "|ab| |cd|"},
        {"s/(?=\xC3\xA9)/^/g", "\xC3\xA9t\xC3\xA9", kApply, 2, "^\xC3\xA9t^\xC3\xA9"},
        {"s//./g", "\xE2\x82\xAC\xC3\xA9", kApply, 3, ".\xE2\x82\xAC.\xC3\xA9."},
    };
    for (const Case& c : cases) check(c);
}

// The times given outweigh the g flag in both directions: 1 stops after one match despite g, and
// -1 replaces all four without it. A number above the matches present, such as 10, returns the 4
// actually made. Empty matches count like others.
TEST_F(RegexSubstitution, TimesCountsMatchesFromTheLeft) {
    const Case cases[] = {
        {"s/a/b/", "aaaa", 2, 2, "bbaa"},
        {"s/a/b/g", "aaaa", 1, 1, "baaa"},
        {"s/a/b/", "aaaa", 0, 0, "aaaa"},
        {"s/a/b/", "aaaa", -1, 4, "bbbb"},
        {"s/a/b/", "aaaa", 10, 4, "bbbb"},
        {"s/x*/-/", "ab", 2, 2, "-a-b"},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(RegexSubstitution, CharactersOfBothEncodings) {
    check({"s/\xC3\xA9/e/g", "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", kApply, 4, "ete ete"});
    check({"s/(.)(.)/$2$1/g", "\xE2\x82\xAC\xF0\x9F\x98\x80" "ab", kApply, 2,
           "\xF0\x9F\x98\x80\xE2\x82\xAC" "ba"});
    check({"s/\xE9/e/gi", "\xC9t\xE9", kApply, 2, "ete"}, HX3_CEI_LATIN1);
    // In encoding 29 these two bytes are two characters and change places; as UTF-8 they would be
    // the start of a cut €.
    check({"s/(.)(.)/$2$1/g", "\xE2\x82", kApply, 1, "\x82\xE2"}, HX3_CEI_LATIN1);
}

// Ill-formed bytes around the matches are copied through unchanged, neither dropped nor replaced,
// and do not hide the letters next to them.
TEST_F(RegexSubstitution, BrokenBytesOfTheSubjectAreKept) {
    check({"s/a/b/g", "\xFF" "a\xE2\x82" "a\x80", kApply, 2, "\xFF" "b\xE2\x82" "b\x80"});
}

// Two € need 6 bytes, so a maximum of 5 keeps one of them, 3 bytes, instead of a cut second one.
// The single-byte encoding can fill its 5 exactly. Ill-formed bytes are cut as a unit too: b, E2,
// 82 with a maximum of 2 leaves just b.
TEST_F(RegexSubstitution, RewrittenTextIsCutToTheMaximumOnACharacterBoundary) {
    const struct {
        const char* expression;
        const char* subject;
        int32_t cei;
        int64_t maxlen;
        const char* result;
    } cases[] = {
        {"s/a/\xE2\x82\xAC\xE2\x82\xAC/", "a", HX3_CEI_COMMON, 5, "\xE2\x82\xAC"},
        {"s/a/\xE2\x82\xAC\xE2\x82\xAC/", "a", HX3_CEI_COMMON, 6, "\xE2\x82\xAC\xE2\x82\xAC"},
        {"s/a/\xF0\x9F\x98\x80/g", "aaa", HX3_CEI_COMMON, 11, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"s/a/xyz/g", "aaa", HX3_CEI_LATIN1, 5, "xyzxy"},
        {"s/a/b/", "a\xE2\x82", HX3_CEI_COMMON, 2, "b"},
        {"s/a/b/", "a", HX3_CEI_COMMON, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxlen);
        zrRegex* re = compiledSubst(c.expression, c.cei);
        _HX3String* subject = text(c.subject, c.cei, c.maxlen);
        // The subjects of the g cases hold three a, the others one. The result counts replacements
        // made, not those that survive the cut: the 😀 case returns 3 although two fit into 11
        // bytes.
        EXPECT_EQ(re->vt->apply(re, subject, 0), c.expression[std::strlen(c.expression) - 1] == 'g' ? 3 : 1);
        EXPECT_EQ(value(subject), c.result);
        EXPECT_LE(subject->curlen, c.maxlen);
    }
}

TEST_F(RegexSubstitution, BufferGrowsFromTheSubjectsPool) {
    zrRegex* re = compiledSubst("s/a/0123456789/g");
    _HX3String* subject = text("aaaa", HX3_CEI_COMMON, 1000);
    // Marks facts about the old text as current. They would be wrong for the rewritten text, so
    // the last check wants none of the cached bits left set.
    subject->flags |= HX3STR_CHARCNT | HX3STR_ALTVALID;
    // Taken before apply, so that a second buffer left in the pool beside the first would show as
    // a higher number.
    size_t blocks = kernel.liveBlocks(pool);
    ASSERT_EQ(re->vt->apply(re, subject, 0), 4);
    EXPECT_EQ(subject->curlen, 40);
    EXPECT_GE(subject->alloclen, 40);
    EXPECT_LE(subject->alloclen, 1000);
    EXPECT_EQ(kernel.liveBlocks(pool), blocks);  // the same buffer, reallocated in its pool
    EXPECT_EQ(subject->flags & HX3STR_CACHED_FACTS, 0u);
}

TEST_F(RegexSubstitution, OutOfMemoryLeavesTheSubjectAsItWas) {
    zrRegex* re = compiledSubst("s/a/0123456789/g");
    _HX3String* subject = text("aaaa");
    // Copies the struct but not the text, so before.s is the same pointer and shows whether the
    // buffer was exchanged. The bytes themselves are checked separately through value.
    _HX3String before = *subject;
    // Set after the expression and the subject exist, so that the failure falls into apply and not
    // into the preparation.
    kernel.failAllocation(1);
    EXPECT_EQ(re->vt->apply(re, subject, 0), ZREPCRE_NO_MEMORY);
    EXPECT_EQ(subject->s, before.s);
    EXPECT_EQ(subject->curlen, before.curlen);
    EXPECT_EQ(subject->alloclen, before.alloclen);
    EXPECT_EQ(value(subject), "aaaa");
}

TEST_F(RegexSubstitution, WhatCannotBeApplied) {
    // The local name hides the fixture's find, so the calls below go through the vt table.
    zrRegex* find = compiled("/a/");
    EXPECT_EQ(find->vt->apply(find, text("a"), 0), ZREPCRE_NOT_SUBSTITUTION);
    EXPECT_EQ(find->vt->applyTimes(find, text("a"), 1), ZREPCRE_NOT_SUBSTITUTION);
    zrRegex* none = make();
    EXPECT_EQ(none->vt->apply(none, text("a"), 0), ZREPCRE_NOT_COMPILED);
    // -5 is a bad number of times as well, but the missing expression is reported first.
    EXPECT_EQ(none->vt->applyTimes(none, text("a"), -5), ZREPCRE_NOT_COMPILED);
    zrRegex* re = compiledSubst("s/a/b/");
    EXPECT_EQ(re->vt->applyTimes(re, text("a"), -2), ZREPCRE_BAD_TIMES);
    EXPECT_EQ(re->vt->applyTimes(re, text("a"), INT32_MIN), ZREPCRE_BAD_TIMES);
    EXPECT_EQ(re->vt->apply(re, text("a", HX3_CEI_LATIN1), 0), ZREPCRE_WRONG_ENCODING);
    _HX3String* missing = nullString();
    EXPECT_EQ(re->vt->apply(re, missing, 0), ZREPCRE_BAD_TEXT);
    // A refused null string stays null, which its length of -1 shows; it must not become an empty
    // text.
    EXPECT_EQ(missing->curlen, -1);
}

// A substitution expression can also be searched with, and its groups read as usual. A later apply
// drops the position that find left, even though it works on another string.
TEST_F(RegexSubstitution, FindWorksWithASubstitutionExpression) {
    zrRegex* re = compiledSubst("s/(b)/x/");
    ASSERT_EQ(find(re, text("abc")), 1);
    EXPECT_EQ(groupText(re, 1), "b");
    // Apply leaves no match behind.
    EXPECT_EQ(re->vt->apply(re, text("abc"), 0), 1);
    EXPECT_EQ(start(re, 0), ZREPCRE_NO_MATCH_STATE);
}

TEST_F(RegexSubstitution, RepeatedAppliesAndFindsAllocateNothingAfterTheFirst) {
    zrRegex* re = compiledSubst("s/b(c)/[$1]/g");
    zrRegex* find = compiled("/(b+)(c)/");
    _HX3String* subject = text("abcabc");
    _HX3String* searched = text("xxbbc");
    // One run of each comes before the counter is read, since the first use may allocate. After
    // that, twenty rounds must leave the counter where it was.
    ASSERT_EQ(re->vt->apply(re, subject, 0), 2);
    ASSERT_EQ(find->vt->find(find, searched, 0), 2);
    uint64_t before = zrhost::RegexHost::engineAllocations();
    for (int i = 0; i < 20; ++i) {
        // apply rewrites its subject, so each round needs a new one; the searched text is not
        // changed and is used again.
        subject = text("abcabc");
        ASSERT_EQ(re->vt->apply(re, subject, 0), 2);
        ASSERT_EQ(value(subject), "a[c]a[c]");
        ASSERT_EQ(find->vt->find(find, searched, 0), 2);
    }
    EXPECT_EQ(zrhost::RegexHost::engineAllocations(), before);
}

}  // namespace
}  // namespace zrtest
