// LIKE matching, case mapping and reversal in place, character by
// character in every form of encoding.
#include "nls/string_manager_ops.h"
#include "nls_fixture.h"

namespace nlstest {
namespace {

// Checks the string managers' stringLike, upper, lower and reverse in single-byte, multi-byte and
// wide encodings. Most cases are written in UTF-16 and encoded for the manager under test;
// malformed text is given as raw bytes, since no encoder would produce it. like() builds the
// encoded arguments for a match, and rewrite() runs any of the in-place services over a copy. The
// fixture releases the managers that both of them make.
class NlsLikeCaseTest : public NlsTest {
protected:
    std::string in(int32_t cei, std::u16string_view text) { return icuEncode(zrhost::findEncoding(cei)->converter, text); }

    // A null escape is passed on as a null pointer with length 0, an empty one as a real pointer
    // with length 0; both must mean that there is no escape. The status is returned and the match
    // left to the caller, so refusals can be checked too.
    uint32_t like(int32_t cei, std::u16string_view text, std::u16string_view pattern, const char16_t* escape,
                  uint8_t* match) {
        zrnlsSM* m = sm(cei);
        // The encoded strings are locals because the service gets bare pointers into them, which
        // must stay valid through the call.
        std::string t = in(cei, text), p = in(cei, pattern), e = escape ? in(cei, escape) : std::string();
        return m->vt->stringLike(m, t.data(), static_cast<int64_t>(t.size()), p.data(), static_cast<int64_t>(p.size()),
                                 0, 0, 0, escape ? e.data() : nullptr, static_cast<int64_t>(e.size()), match);
    }

    using Service = uint32_t (*)(zrnlsSM*, void*, int64_t, uint32_t);
    // Takes the vtable slot as a pointer to member, so upper, lower and reverse share one helper.
    // The service gets the copy's address and byte size, never a new size back, so a result has to
    // fit the bytes it replaces. Going by size rather than a terminator keeps the zero bytes of
    // UTF-16 and UTF-32.
    std::string rewrite(int32_t cei, Service zrnlsSMVt::*service, std::string text, uint32_t options) {
        zrnlsSM* m = sm(cei);
        EXPECT_EQ((m->vt->*service)(m, text.data(), static_cast<int64_t>(text.size()), options), 0u);
        return text;
    }
};

TEST_F(NlsLikeCaseTest, LikeMatchesCharactersNotBytes) {
    // "%" takes any run of characters, even none, and "_" exactly one. In "abcbc" against "a%bc"
    // the first "bc" leaves text over, so the matcher has to go on and let "%" take it, leaving
    // the second "bc" for the end of the pattern.
    struct Case {
        int32_t cei;
        std::u16string text, pattern;
        const char16_t* escape;
        uint8_t match;
    } cases[] = {
        {29, u"abc", u"abc", nullptr, 1},
        {29, u"abc", u"ABC", nullptr, 0},  // case counts
        {29, u"abc", u"a%", nullptr, 1},
        {29, u"abc", u"%c", nullptr, 1},
        {29, u"abc", u"%b%", nullptr, 1},
        {29, u"abc", u"a_c", nullptr, 1},
        {29, u"abc", u"a_", nullptr, 0},
        {29, u"abc  ", u"abc", nullptr, 0},  // trailing blanks count
        {29, u"", u"", nullptr, 1},
        {29, u"", u"%", nullptr, 1},
        {29, u"", u"_", nullptr, 0},
        {29, u"a", u"", nullptr, 0},
        {29, u"abcbc", u"a%bc", nullptr, 1},
        {29, u"abcbd", u"a%bc", nullptr, 0},
        {29, u"aXbYc", u"a%b%c", nullptr, 1},
        {29, u"ab", u"a%%%b%", nullptr, 1},
        {29, u"50%", u"50!%", u"!", 1},
        {29, u"500", u"50!%", u"!", 0},
        {29, u"a_b", u"a!_b", u"!", 1},
        {29, u"axb", u"a!_b", u"!", 0},
        {29, u"a!b", u"a!!b", u"!", 1},
        {29, u"a%b", u"a%b", u"", 1},  // an empty escape is no escape
        {20, u"\u00E9t\u00E9", u"_t_", nullptr, 1},
        {20, u"\u00E9t\u00E9", u"__t__", nullptr, 0},
        {20, u"x\U0001F600y", u"x_y", nullptr, 1},
        {20, u"\u20AC10", u"\u20AC%", u"\u20AC", 0},  // a multi-byte escape: € then % is a literal %
        {20, u"%10", u"\u20AC%%", u"\u20AC", 1},
        {25, u"x\U0001F600y", u"x_y", nullptr, 1},  // a surrogate pair is one character
        {27, u"x\U0001F600y", u"_\U0001F600%", nullptr, 1},
        {77, u"abc", u"a%", nullptr, 1},            // EBCDIC: "%" and "_" are not the ASCII bytes
        {77, u"a_c", u"a\\_c", u"\\", 1},
        {120, u"\u65E5\u672C", u"_\u672C", nullptr, 1},
        {120, u"\u65E5\u672C", u"\u65E5_\u672C", nullptr, 0},
    };
    for (const Case& c : cases) {
        // Neither 0 nor 1, so a match that was never written cannot pass for a result.
        uint8_t match = 7;
        EXPECT_EQ(like(c.cei, c.text, c.pattern, c.escape, &match), 0u);
        EXPECT_EQ(match, c.match) << c.cei << " case " << (&c - cases);
    }
}

// Malformed bytes read as a substitute, but match only the same bytes, as
// equality tells them apart; well-formed text matches as before.
TEST_F(NlsLikeCaseTest, MalformedBytesMatchOnlyThemselves) {
    using namespace std::string_literals;
    // Text is held as bytes. The s suffix keeps zero bytes that a plain literal would be cut at,
    // and literals are split as in "\xFF" "b" because b is a hex digit and would join the escape.
    // "a\x00\xFF"s is thus one UTF-16LE unit, 0x0061, and half of another; a lone "_" byte in that
    // half is no wildcard.
    struct Case {
        int32_t cei;
        std::string text, pattern;
        const char* escape;
        uint8_t match;
    } cases[] = {
        {20, "\xFF", "\xFE", nullptr, 0},
        {20, "\xFF", "\xFF", nullptr, 1},
        {20, "\xFF", "_", nullptr, 1},             // still one character
        {20, "a\xFF" "b", "a%b", nullptr, 1},
        {20, "\xEF\xBF\xBD", "\xFF", nullptr, 0},  // U+FFFD itself is no malformed byte
        {20, "\xFF", "\xEF\xBF\xBD", nullptr, 0},
        {20, "\xEF\xBF\xBD", "\xEF\xBF\xBD", nullptr, 1},
        {20, "\xE2\x82", "\xE2\x83", nullptr, 0},   // two cut sequences
        {20, "\xFE" "abc", "\xFE%", "\xFF", 1},      // 0xFE is no escape 0xFF
        {20, "%", "\xFF%", "\xFF", 1},
        {25, "\x00\xD8"s, "\x00\xDC"s, nullptr, 0},  // lone high and low surrogates
        {25, "\x00\xD8"s, "\x00\xD8"s, nullptr, 1},
        {25, "a\x00\xFF"s, "a\x00\xFE"s, nullptr, 0}, // half units at the end
        {25, "a\x00\xFF"s, "a\x00_"s, nullptr, 0},
        {120, "\x81", "\x82", nullptr, 0},           // lone Shift_JIS lead bytes
        {120, "\x81", "\x81", nullptr, 1},
        {29, "\xFF", "\xFE", nullptr, 0},            // every Latin-1 byte is a character
    };
    for (const Case& c : cases) {
        zrnlsSM* m = sm(c.cei);
        const std::string escape = c.escape ? c.escape : "";
        uint8_t match = 7;
        EXPECT_EQ(m->vt->stringLike(m, c.text.data(), static_cast<int64_t>(c.text.size()), c.pattern.data(),
                                    static_cast<int64_t>(c.pattern.size()), 0, 0, 0,
                                    c.escape ? escape.data() : nullptr, static_cast<int64_t>(escape.size()), &match),
                  0u)
            << c.cei << " case " << (&c - cases);
        EXPECT_EQ(match, c.match) << c.cei << " case " << (&c - cases);
        // Equality says the same about a pattern without wildcards.
        if (!c.escape && c.pattern.find_first_of("%_") == std::string::npos) {
            // Padding is on, but no case ends in a blank, so it cannot change the answer.
            EXPECT_EQ(m->vt->equal(m, c.text.data(), static_cast<int64_t>(c.text.size()), c.pattern.data(),
                                   static_cast<int64_t>(c.pattern.size()), 1),
                      c.match)
                << c.cei << " case " << (&c - cases);
        }
    }
}

TEST_F(NlsLikeCaseTest, LikeRefusesBadEscapesAndArguments) {
    // In order: an escape with nothing after it, an escape before a character that needs none, and
    // two escapes longer than one character. The last two are refused although their patterns do
    // not use the escape.
    struct Case {
        std::u16string pattern;
        const char16_t* escape;
    } cases[] = {{u"a!", u"!"}, {u"!a", u"!"}, {u"a", u"!!"}, {u"%", u"ab"}};
    for (const Case& c : cases) {
        uint8_t match = 7;
        EXPECT_EQ(like(20, u"a", c.pattern, c.escape, &match), zrhost::ZRNLS_S_BAD_PATTERN) << (&c - cases);
        // A refused call must not touch the match.
        EXPECT_EQ(match, 7);
    }
    zrnlsSM* m = sm(29);
    EXPECT_EQ(m->vt->stringLike(m, "a", 1, "a", 1, 0, 0, 0, nullptr, 0, nullptr), zrhost::ZRNLS_S_BAD_ARGUMENT);
    uint8_t match = 7;
    EXPECT_EQ(m->vt->stringLike(m, nullptr, 1, "a", 1, 0, 0, 0, nullptr, 0, &match), zrhost::ZRNLS_S_BAD_ARGUMENT);
    // Null is refused only with a nonzero length; with length 0 it is empty text, and the empty
    // pattern matches that.
    EXPECT_EQ(m->vt->stringLike(m, nullptr, 0, nullptr, 0, 0, 0, 0, nullptr, 0, &match), 0u);
    EXPECT_EQ(match, 1);
}

TEST_F(NlsLikeCaseTest, AnEncodingCanBeMadeWithoutLike) {
    host.withoutLike(121);
    // The slot itself is null, so whoever calls stringLike has to test it first. Encoding 120
    // shows that the others keep theirs.
    EXPECT_EQ(sm(121)->vt->stringLike, nullptr);
    EXPECT_NE(sm(120)->vt->stringLike, nullptr);
}

TEST_F(NlsLikeCaseTest, CaseMappingKeepsTheByteLength) {
    struct Case {
        int32_t cei;
        std::u16string text, upper, lower;
    } cases[] = {
        {29, u"aB\u00E9\u00C9z1", u"AB\u00C9\u00C9Z1", u"ab\u00E9\u00E9z1"},
        {29, u"\u00FF\u00DF", u"\u00FF\u00DF", u"\u00FF\u00DF"},  // Ÿ is not in Latin-1; ß has no one-character upper
        {30, u"\u00FF", u"\u0178", u"\u00FF"},                    // but Ÿ is in windows-1252
        {20, u"\u0131i", u"\u0131I", u"\u0131i"},                 // I would be shorter than ı in UTF-8
        {20, u"\u00E9\u0436", u"\u00C9\u0416", u"\u00E9\u0436"},
        {25, u"a\U00010428", u"A\U00010400", u"a\U00010428"},
        {26, u"\u03C3x", u"\u03A3X", u"\u03C3x"},
        {77, u"abc", u"ABC", u"abc"},
        {121, u"a\u03B1\u65E5", u"A\u0391\u65E5", u"a\u03B1\u65E5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cei);
        std::string text = in(c.cei, c.text);
        EXPECT_EQ(rewrite(c.cei, &zrnlsSMVt::upper, text, ZRNLS_CASE_SIMPLE), in(c.cei, c.upper));
        // Lowering starts from the upper column, not from the original text, so the lower column
        // shows what comes back after both mappings.
        EXPECT_EQ(rewrite(c.cei, &zrnlsSMVt::lower, in(c.cei, c.upper), ZRNLS_CASE_SIMPLE), in(c.cei, c.lower));
    }
}

TEST_F(NlsLikeCaseTest, MalformedBytesStayAsTheyAre) {
    // 0xFF and the cut sequence 0xC3 are passed over, and the letters around them are still
    // mapped. In reversal a malformed byte moves as one character.
    EXPECT_EQ(rewrite(20, &zrnlsSMVt::upper, "a\xFF" "b\xC3", ZRNLS_CASE_SIMPLE), "A\xFF" "B\xC3");
    EXPECT_EQ(rewrite(20, &zrnlsSMVt::reverse, "a\xFF" "b", 0), "b\xFF" "a");
}

TEST_F(NlsLikeCaseTest, ReverseKeepsEachCharacterWhole) {
    // Reversing bytes would break the wider characters: the UTF-8 case has ones of 1, 2, 3 and 4
    // bytes, and each must keep its own byte order while its place changes.
    struct Case {
        int32_t cei;
        std::u16string text, reversed;
    } cases[] = {
        {29, u"ab\u00E9 ", u" \u00E9ba"},
        {20, u"a\u00E9\u20AC\U0001F600", u"\U0001F600\u20AC\u00E9a"},
        {24, u"x\U0001F600y", u"y\U0001F600x"},
        {25, u"x\U0001F600y", u"y\U0001F600x"},
        {27, u"abc", u"cba"},
        {120, u"a\u65E5b", u"b\u65E5a"},
        {122, u"\u4E2D\U00020000z", u"z\U00020000\u4E2D"},
        {29, u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(rewrite(c.cei, &zrnlsSMVt::reverse, in(c.cei, c.text), 0), in(c.cei, c.reversed)) << c.cei;
    // An incomplete unit at the end of UTF-16 stays at the end.
    EXPECT_EQ(rewrite(25, &zrnlsSMVt::reverse, std::string("a\0b\0c", 5), 0), std::string("b\0a\0c", 5));
}

TEST_F(NlsLikeCaseTest, TheServicesAnswerInjectedStatusesAndRefuseNoText) {
    zrnlsSM* m = sm(29);
    char text[] = "ab";
    // Each fault is spent by the first call to its service, so the upper and reverse calls at the
    // end reach the services themselves.
    for (const char* name : {"zrnlsUpper", "zrnlsLower", "zrnlsReverse", "zrnlsStringLike"}) host.failAt(name, 1, 0x803FE806);
    EXPECT_EQ(m->vt->upper(m, text, 2, 4), 0x803FE806u);
    EXPECT_EQ(m->vt->lower(m, text, 2, 4), 0x803FE806u);
    EXPECT_EQ(m->vt->reverse(m, text, 2, 0), 0x803FE806u);
    uint8_t match = 0;
    EXPECT_EQ(m->vt->stringLike(m, text, 2, text, 2, 0, 0, 0, nullptr, 0, &match), 0x803FE806u);
    EXPECT_STREQ(text, "ab");
    // As with stringLike, null text is an error only when its length says there is something to
    // read.
    EXPECT_EQ(m->vt->upper(m, nullptr, 2, 4), zrhost::ZRNLS_S_BAD_ARGUMENT);
    EXPECT_EQ(m->vt->reverse(m, nullptr, 0, 0), 0u);
}

}  // namespace
}  // namespace nlstest
