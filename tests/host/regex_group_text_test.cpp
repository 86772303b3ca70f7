// Group text written straight into a string value: its pool, its maximum, its
// encoding, and a match kept apart from the subject.
#include "regex_fixture.h"

namespace zrtest {
namespace {

// Runs a find and then has groupText write one group into a string value, checking the answer and
// the string's fields together. The answer counts characters, while curlen, alloclen and maxlen
// count bytes, so the two differ for text beyond ASCII. The object keeps the match for itself, so
// later queries work even after the subject is changed or freed, until another find replaces or
// clears it.
class RegexGroupText : public RegexTest {};

TEST_F(RegexGroupText, WritesBufferLengthAndEncoding) {
    zrRegex* re = compiled("/b(\xC3\xA9+)/");
    ASSERT_EQ(find(re, text("ab\xC3\xA9\xC3\xA9")), 1);
    _HX3String* out = text("previous value");
    // Marks facts cached about the old text. They would be wrong for the new one, so the write has
    // to clear them and keep HX3STR_VARYING.
    out->flags |= HX3STR_CHARCNT | HX3STR_ALTVALID;
    size_t blocks = kernel.liveBlocks(pool);
    // Two characters in four bytes. They fit in the 14-byte buffer of the previous value, so the
    // pool's block count stays the same.
    EXPECT_EQ(re->vt->groupText(re, out, 1), 2);
    EXPECT_EQ(value(out), "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(out->cei, HX3_CEI_COMMON);
    EXPECT_EQ(out->flags & HX3STR_CACHED_FACTS, 0u);
    EXPECT_EQ(out->flags & HX3STR_VARYING, HX3STR_VARYING);
    EXPECT_EQ(kernel.liveBlocks(pool), blocks);
}

TEST_F(RegexGroupText, ResultInAnotherEncodingIsRefused) {
    zrRegex* re = compiled("/b/");
    ASSERT_EQ(find(re, text("abc")), 1);
    // The matched "b" is the same byte in Latin-1, yet the call is refused: the encoding tag
    // decides, not the bytes. The old value stays untouched.
    for (int32_t cei : {HX3_CEI_LATIN1, 7}) {
        SCOPED_TRACE(cei);
        _HX3String* out = text("old", cei);
        EXPECT_EQ(re->vt->groupText(re, out, 0), ZREPCRE_WRONG_ENCODING);
        EXPECT_EQ(value(out), "old");
        EXPECT_EQ(out->cei, cei);
    }
}

TEST_F(RegexGroupText, CutToTheMaximumOnACharacterBoundary) {
    // The match is 3 + 3 + 1 = 7 bytes. A maximum of 5 holds one whole euro sign and two bytes of
    // the next, which are dropped, so the answer is 1; a maximum of 2 holds no whole character.
    const struct {
        int64_t maxlen;
        int32_t chars;
        const char* result;
    } cases[] = {
        {100, 3, "\xE2\x82\xAC\xE2\x82\xAC" "a"},
        {7, 3, "\xE2\x82\xAC\xE2\x82\xAC" "a"},
        {6, 2, "\xE2\x82\xAC\xE2\x82\xAC"},
        {5, 1, "\xE2\x82\xAC"},
        {2, 0, ""},
        {0, 0, ""},
    };
    zrRegex* re = compiled("/.+/");
    ASSERT_EQ(find(re, text("\xE2\x82\xAC\xE2\x82\xAC" "a")), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxlen);
        _HX3String* out = text("", HX3_CEI_COMMON, c.maxlen);
        EXPECT_EQ(re->vt->groupText(re, out, 0), c.chars);
        EXPECT_EQ(value(out), c.result);
        // The allocation also respects the maximum, not just the length written.
        EXPECT_LE(out->alloclen, c.maxlen);
    }
}

TEST_F(RegexGroupText, ABufferOfTheCreatorIsFilledButNeverGrown) {
    zrRegex* re = compiled("/.+/");
    ASSERT_EQ(find(re, text("abc\xC3\xA9" "def")), 0);
    uint8_t buffer[4] = {};
    _HX3String& out = strings.emplace_back();
    out.maxlen = 100;
    out.s = buffer;
    // The match has 8 bytes and maxlen would allow them, but the buffer has 4. "abc" takes 3, and
    // the two bytes of the next character would make 5.
    out.alloclen = sizeof buffer;
    out.pool = pool;
    out.cei = HX3_CEI_COMMON;
    // HX3STR_EXTBUF forbids replacing the buffer, and also keeps TearDown from freeing this stack
    // array to the pool.
    out.flags = HX3STR_VARYING | HX3STR_EXTBUF;
    EXPECT_EQ(re->vt->groupText(re, &out, 0), 3);  // "abc": é would not fit whole
    EXPECT_EQ(out.s, buffer);
    EXPECT_EQ(value(&out), "abc");
}

TEST_F(RegexGroupText, OutOfMemoryLeavesTheResultAsItWas) {
    zrRegex* re = compiled("/.+/");
    ASSERT_EQ(find(re, text("a longer subject than the result")), 0);
    _HX3String* out = text("old");
    uint8_t* buffer = out->s;
    // Armed after the find and after the string is filled, so the failure hits the larger buffer
    // groupText needs in place of the 3-byte one.
    kernel.failAllocation(1);
    EXPECT_EQ(re->vt->groupText(re, out, 0), ZREPCRE_NO_MEMORY);
    EXPECT_EQ(out->s, buffer);
    EXPECT_EQ(value(out), "old");
    EXPECT_EQ(out->alloclen, 3);
}

TEST_F(RegexGroupText, TheMatchOutlivesChangesToTheSubject) {
    zrRegex* re = compiled("/(w\\w+)/");
    _HX3String* subject = text("hello world");
    ASSERT_EQ(find(re, subject), 6);
    // The subject is overwritten, then freed.
    std::memset(subject->s, 'x', static_cast<size_t>(subject->curlen));
    zrPoolFree(pool, subject->s);
    // Keeps TearDown from freeing the same buffer again.
    subject->s = nullptr;
    EXPECT_EQ(groupText(re, 1), "world");
    EXPECT_EQ(start(re, 1), 6);
}

TEST_F(RegexGroupText, GroupTextIntoTheSubjectItself) {
    zrRegex* re = compiled("/\xC3\xA9(.+)/");
    _HX3String* subject = text("x\xC3\xA9 long enough to move");
    ASSERT_EQ(find(re, subject), 1);
    // Source and destination are the same string. The 20 characters come out intact because they
    // are taken from the object's own copy of the match.
    EXPECT_EQ(re->vt->groupText(re, subject, 1), 20);
    EXPECT_EQ(value(subject), " long enough to move");
    // Still the position in the original subject, after "x" and one two-byte character, although
    // the string now begins with the group's text.
    EXPECT_EQ(start(re, 1), 2);
}

TEST_F(RegexGroupText, GroupQueriesThatCannotBeAnswered) {
    // Matching "b" uses the second alternative: group 1 exists but is unset, group 2 is set, and 3
    // is the first number out of range. Negative numbers are out of range too.
    zrRegex* re = compiled("/(a)|(b)/");
    EXPECT_EQ(groupText(re, 0), "<code -203>");  // no find yet
    ASSERT_EQ(find(re, text("b")), 0);
    const struct {
        int32_t group;
        int64_t expected;
    } cases[] = {{1, ZREPCRE_GROUP_UNSET}, {3, ZREPCRE_GROUP_RANGE}, {-1, ZREPCRE_GROUP_RANGE},
                 {INT32_MIN, ZREPCRE_GROUP_RANGE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(start(re, c.group), c.expected);
        EXPECT_EQ(end(re, c.group), c.expected);
        EXPECT_EQ(length(re, c.group), c.expected);
        EXPECT_EQ(groupText(re, c.group), "<code " + std::to_string(c.expected) + ">");
    }
    EXPECT_EQ(groupText(re, 2), "b");
    // A find without a match, or past the end, leaves nothing to ask about.
    EXPECT_EQ(find(re, text("c")), ZREPCRE_NO_MATCH);
    EXPECT_EQ(start(re, 0), ZREPCRE_NO_MATCH_STATE);
    // Matches again first, so that the state cleared below is cleared by the find past the end and
    // not by the earlier failed one.
    ASSERT_EQ(find(re, text("b")), 0);
    // The subject has one character, so 1 would be its end and still allowed; 2 is the first start
    // past it.
    EXPECT_EQ(find(re, text("b"), 2), ZREPCRE_OFFSET_PAST_END);
    EXPECT_EQ(length(re, 0), ZREPCRE_NO_MATCH_STATE);
    zrRegex* none = make();
    // An object without an expression answers this code, not the one for a compiled object that
    // has no match.
    EXPECT_EQ(start(none, 0), ZREPCRE_NOT_COMPILED);
    EXPECT_EQ(groupText(none, 0), "<code -202>");
}

}  // namespace
}  // namespace zrtest
