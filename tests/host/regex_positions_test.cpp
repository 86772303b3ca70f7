// Positions, lengths and start offsets count characters of the text searched.
#include "nls/char_boundaries.h"
#include "nls/encodings.h"
#include "regex_fixture.h"

namespace zrtest {
namespace {

// a (1 byte), é (2), € (3), 😀 (4), b (1).
constexpr const char* kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";

class RegexPositions : public RegexTest {};

// The match starts after 3 bytes but 2 characters: a, é, €, 😀 and b stand at characters 0 to 4 and
// at bytes 0, 1, 3, 6 and 10. Group 0 thus runs from 2 to 5, although it covers bytes 3 to 11.
TEST_F(RegexPositions, MatchAndGroupsCountCharactersOfEveryWidth) {
    zrRegex* re = compiled("/\xE2\x82\xAC(\xF0\x9F\x98\x80)(b)/");
    ASSERT_EQ(find(re, text(kMixed)), 2);
    struct Expected {
        int32_t group;
        int64_t start, end, length;
        const char* text;
    } groups[] = {
        {0, 2, 5, 3, "\xE2\x82\xAC\xF0\x9F\x98\x80" "b"},
        {1, 3, 4, 1, "\xF0\x9F\x98\x80"},
        {2, 4, 5, 1, "b"},
    };
    for (const Expected& g : groups) {
        SCOPED_TRACE(g.group);
        EXPECT_EQ(start(re, g.group), g.start);
        EXPECT_EQ(end(re, g.group), g.end);
        EXPECT_EQ(length(re, g.group), g.length);
        EXPECT_EQ(groupText(re, g.group), g.text);
    }
}

// One compiled expression is run on subjects of different widths, so a position kept from an
// earlier search would show up as a wrong number. The second subject leaves (c)? unset and
// shortens the whole match from 2 to 1.
TEST_F(RegexPositions, PositionsBelongToTheLatestMatch) {
    zrRegex* re = compiled("/(b)(c)?/");
    const struct {
        const char* subject;
        // Group 1 is the first thing the pattern matches, so at serves both as the result of find
        // and as the start of group 1.
        int64_t at, end1, length0;
    } cases[] = {
        {"\xC3\xA9\xC3\xA9" "bc", 2, 3, 2},
        {"b", 0, 1, 1},
        {"\xE2\x82\xAC" "bc", 1, 2, 2},
        {"\xE2\x82\xAC" "bc", 1, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        ASSERT_EQ(find(re, text(c.subject)), c.at);
        // Asks twice because reading a position must not change it: the second round has to give
        // the same three answers.
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_EQ(start(re, 1), c.at);
            EXPECT_EQ(end(re, 1), c.end1);
            EXPECT_EQ(length(re, 0), c.length0);
        }
    }
}

TEST_F(RegexPositions, CachedCountOfTheSubjectSparesCounting) {
    // The string's own cached count is trusted when it is marked current and
    // the string owns its pool; one character a byte means byte positions.
    const struct {
        uint32_t flags;
        // The subject has 6 bytes and 5 characters. A count of 6 claims one byte a character,
        // which puts b at its byte offset 3; counting puts it at character 2.
        int64_t charCount;
        int64_t expected;
    } cases[] = {
        {HX3STR_CHARCNT | HX3STR_OWNPOOL, 6, 3},  // the cache (here untrue) is believed
        {HX3STR_CHARCNT | HX3STR_OWNPOOL, 5, 2},  // not one byte each: counted
        {HX3STR_CHARCNT, 6, 2},                   // not its own pool: not consulted
        {HX3STR_OWNPOOL, 6, 2},                   // no current count
    };
    zrRegex* re = compiled("/b(.)/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        _HX3String* subject = text("\xC3\xA9" "xbcd");
        // The flags are added to those the string already has, and both they and the count must be
        // in place before find looks at the subject.
        subject->flags |= c.flags;
        subject->charCount = c.charCount;
        ASSERT_EQ(find(re, subject), c.expected);
        EXPECT_EQ(start(re, 1), c.expected + 1);
        EXPECT_EQ(length(re, 0), 2);
        // Start offsets have to be read by the same rule as the positions handed out. One past the
        // b is the c under either rule, byte 4 or character 3, so no b is left to find.
        EXPECT_EQ(find(re, subject, c.expected + 1), ZREPCRE_NO_MATCH);
    }
}

// Each text is searched twice, without and with a noted count, and the positions of all four
// groups must agree.
TEST_F(RegexPositions, AKnownCountGivesThePositionsThatCountingGives) {
    // With the value's count known, a match nearer the end is placed by
    // counting from there back; ill-formed bytes count as the characters
    // they are everywhere else.
    const std::string pieces[] = {
        kMixed, "\xE0\x80", "\xF0\x9F\x98", "\x80\xBF", "\xC0\xAF", "\xED\xA0\x80", "\xC3", "plain", "\xF4\x90\x80\x80",
    };
    std::string filler;
    // 7 and 9 have no common factor, so the step visits all nine pieces before repeating, in the
    // order 0, 7, 5, 3, 1, 8, 6, 4, 2. The filler comes to 153 bytes, and ill-formed pieces meet
    // different neighbours than in the table.
    for (int i = 0; i < 40; ++i) filler += pieces[static_cast<size_t>(i * 7) % std::size(pieces)];
    // Group 1 lies before the match, group 2 inside it and group 3 after the last e, where it is
    // empty if the text ends there. Positions are therefore needed on both sides of the match, not
    // just from its start onward.
    zrRegex* re = compiled("/(?<=(.))ne(e*)dle(.?)/");
    for (size_t before : {size_t{0}, size_t{1}, size_t{9}, filler.size() / 2, filler.size()}) {
        for (size_t after : {size_t{0}, size_t{3}, size_t{20}, filler.size()}) {
            // The é in front makes character and byte offsets differ from the first character on,
            // even with no filler. The x gives the lookbehind a whole character although substr
            // may cut the filler in the middle of a sequence.
            std::string bytes = "\xC3\xA9" + filler.substr(0, before) + "xneedle" + filler.substr(0, after);
            SCOPED_TRACE(testing::Message() << "before " << before << ", after " << after);
            _HX3String* counted = text(bytes, HX3_CEI_COMMON, 1 << 16);
            _HX3String* plain = text(bytes, HX3_CEI_COMMON, 1 << 16);
            // Starting at 1 skips the leading é, so the start offset itself has to be turned from
            // characters into bytes.
            for (int64_t from : {int64_t{0}, int64_t{1}}) {
                // Noted again each time, as a count of the string runtime
                // would: a search may leave its own note in place of it.
                counted->flags |= HX3STR_CHARCNT | HX3STR_OWNPOOL;
                counted->charCount = zrhost::CharBoundaries(*zrhost::findEncoding(HX3_CEI_COMMON), counted->s,
                                                            counted->curlen)
                                         .count();
                int64_t at = find(re, plain, from);
                ASSERT_GE(at, 1);
                std::vector<int64_t> expected;
                // Saved before the next search, since start and end answer for the latest match of
                // re.
                for (int32_t g = 0; g <= 3; ++g) expected.insert(expected.end(), {start(re, g), end(re, g)});
                ASSERT_EQ(find(re, counted, from), at);
                std::vector<int64_t> found;
                for (int32_t g = 0; g <= 3; ++g) found.insert(found.end(), {start(re, g), end(re, g)});
                EXPECT_EQ(found, expected);
            }
        }
    }
}

// The match is é€😀b. groupText returns its 4 characters, while curlen counts the 2 + 3 + 4 + 1 =
// 10 bytes written.
TEST_F(RegexPositions, GroupTextAnswersCharactersWritten) {
    zrRegex* re = compiled("/\xC3\xA9.+/");
    ASSERT_EQ(find(re, text(kMixed)), 1);
    _HX3String* out = text("");
    EXPECT_EQ(re->vt->groupText(re, out, 0), 4);
    EXPECT_EQ(out->curlen, 10);
}

TEST_F(RegexPositions, StartOffsetCountsCharacters) {
    // é € 😀 é: four characters in eleven bytes.
    const char* subject = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9";
    const struct {
        int64_t start;
        int64_t expected;
    } cases[] = {
        {0, 0}, {1, 3}, {3, 3}, {4, ZREPCRE_NO_MATCH}, {5, ZREPCRE_OFFSET_PAST_END},
        {1000, ZREPCRE_OFFSET_PAST_END}, {-1, ZREPCRE_NEGATIVE_OFFSET},
    };
    zrRegex* re = compiled("/\xC3\xA9/");
    // Offset 1 passes over the first é and finds the one at 3. Offset 4 is the end of the text and
    // still a legal start, so it reports no match; 5 is the first offset refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(find(re, text(subject), c.start), c.expected);
    }
    // At the very end an empty match is still possible.
    zrRegex* atEnd = compiled("/$/");
    EXPECT_EQ(find(atEnd, text(subject), 4), 4);
    EXPECT_EQ(find(atEnd, text(""), 0), 0);
    EXPECT_EQ(find(atEnd, text(""), 1), ZREPCRE_OFFSET_PAST_END);
}

// From 1, b matches because the lookbehind can see the € in front of the start. From 2, c does not
// match because the b before it is a word character; if the text began at the offset, \b would
// hold there.
TEST_F(RegexPositions, StartOffsetLeavesTheTextBeforeItVisible) {
    zrRegex* re = compiled("/(?<=\xE2\x82\xAC)b|\\bc/");
    EXPECT_EQ(find(re, text("\xE2\x82\xAC" "bc"), 1), 1);
    EXPECT_EQ(find(re, text("\xE2\x82\xAC" "bc"), 2), ZREPCRE_NO_MATCH);
}

// Group 1 covers characters 1 to 2 and the match begins at 2, so a group can start before group 0
// does.
TEST_F(RegexPositions, GroupBeforeTheMatchInALookbehind) {
    zrRegex* re = compiled("/(?<=(\xC3\xA9))\xE2\x82\xAC/");
    ASSERT_EQ(find(re, text("x\xC3\xA9\xE2\x82\xAC")), 2);
    EXPECT_EQ(start(re, 1), 1);
    EXPECT_EQ(end(re, 1), 2);
    EXPECT_EQ(groupText(re, 1), "\xC3\xA9");
}

TEST_F(RegexPositions, EmptyGroupsAndMatches) {
    zrRegex* re = compiled("/\xE2\x82\xAC()/");
    ASSERT_EQ(find(re, text("\xF0\x9F\x98\x80\xE2\x82\xAC")), 1);
    EXPECT_EQ(start(re, 1), 2);
    EXPECT_EQ(length(re, 1), 0);
    // The output starts with other text to show that an empty group overwrites it with nothing
    // instead of leaving it alone.
    _HX3String* out = text("old");
    EXPECT_EQ(re->vt->groupText(re, out, 1), 0);
    EXPECT_EQ(value(out), "");
}

TEST_F(RegexPositions, UnicodePropertiesInBothEncodings) {
    const struct {
        const char* expression;
        const char* subject;
        int32_t cei;
        int64_t expected;
    } cases[] = {
        {"/^\\w+$/", "\xC5\xBC\xC3\xB3\xC5\x82w", HX3_CEI_COMMON, 0},
        {"/\xC5\xBB\xC3\x93\xC5\x81W/i", "x\xC5\xBC\xC3\xB3\xC5\x82w", HX3_CEI_COMMON, 1},
        {"/\\p{Greek}/", "ab\xCE\xB1", HX3_CEI_COMMON, 2},
        {"/\\d/", "x\xD9\xA3", HX3_CEI_COMMON, 1},  // an Arabic-Indic digit
        // Encoding 29: the bytes are ISO-8859-1, their code points Unicode's.
        {"/^\\w+$/", "\xE9\xE8\xDF", HX3_CEI_LATIN1, 0},
        {"/\xC9/i", "x\xE9", HX3_CEI_LATIN1, 1},
        {"/\\s/", "a\xA0", HX3_CEI_LATIN1, 1},  // no-break space
        {"/\\w/", "\xD7\xE9", HX3_CEI_LATIN1, 1},  // the multiplication sign is no letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // The expression is compiled in the encoding of its subject. The byte E9 is a whole letter
        // in encoding 29, whereas in UTF-8 it would be the lead of a longer sequence.
        zrRegex* re = compiled(c.expression, c.cei);
        EXPECT_EQ(find(re, text(c.subject, c.cei)), c.expected);
    }
}

TEST_F(RegexPositions, SingleBytePositionsAreBytePositions) {
    zrRegex* re = compiled("/\xE9(t+)/", HX3_CEI_LATIN1);
    _HX3String* subject = latin1("\xE0\xE9tt\xE9");
    ASSERT_EQ(find(re, subject), 1);
    EXPECT_EQ(start(re, 1), 2);
    EXPECT_EQ(end(re, 1), 4);
    EXPECT_EQ(length(re, 1), 2);
    _HX3String* out = text("", HX3_CEI_LATIN1);
    EXPECT_EQ(re->vt->groupText(re, out, 0), 3);
    EXPECT_EQ(value(out), "\xE9tt");
    EXPECT_EQ(out->cei, HX3_CEI_LATIN1);
    // The five bytes are five characters, so 5 is the end and a legal start, and 6 is past it.
    EXPECT_EQ(find(re, subject, 5), ZREPCRE_NO_MATCH);
    EXPECT_EQ(find(re, subject, 6), ZREPCRE_OFFSET_PAST_END);
}

}  // namespace
}  // namespace zrtest
