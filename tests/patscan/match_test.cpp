// match and the queries of the last match, through the real module.
#include "find_fixture.h"
#include "nls/encodings.h"
#include "support/icu_bytes.h"

namespace zrtest {
namespace {

using zrhost::Session;
using namespace std::string_literals;

TEST_F(FindTest, WithoutAnExpressionNothingIsUsable) {
    ASSERT_EQ(construct(), 0u);
    _HX3String* result = null();
    EXPECT_EQ(match(text("abc")), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(getMatch(result), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(reports(), (decltype(reports()){{"reportAlt", 0x927FF801}, {"reportAlt", 0x927FF802}}));
    EXPECT_EQ(instance->current, nullptr);
}

TEST_F(FindTest, MatchesAndReportsTextAndPositions) {
    ASSERT_EQ(construct("/b(c+)/"), 0u);
    EXPECT_EQ(instance->state20, 1);
    EXPECT_EQ(instance->state29, -1);
    _HX3String* result = null();
    EXPECT_EQ(match(text("abccd")), 2);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(getMatch(result), 3);
    EXPECT_EQ(Session::bytesOf(result), "bcc");
    EXPECT_EQ(matchPosition(u"getMatchStart"), 2);
    EXPECT_EQ(matchPosition(u"getMatchEnd"), 5);
    EXPECT_EQ(matchPosition(u"getMatchLength"), 3);
    EXPECT_EQ(getGroup(result, 1), 2);
    EXPECT_EQ(Session::bytesOf(result), "cc");
    EXPECT_EQ(groupPosition(u"getGroupStart", 1), 3);
    EXPECT_EQ(groupPosition(u"getGroupEnd", 1), 5);
    EXPECT_EQ(groupPosition(u"getGroupLength", 1), 2);
    EXPECT_EQ(status, 4);
    EXPECT_TRUE(reports().empty());
}

TEST_F(FindTest, AMatchAtTheFirstCharacterIsOne) {
    ASSERT_EQ(construct("/a/"), 0u);
    EXPECT_EQ(match(text("abc")), 1);
    EXPECT_EQ(matchPosition(u"getMatchStart"), 1);
    EXPECT_EQ(matchPosition(u"getMatchEnd"), 2);
}

TEST_F(FindTest, OffsetsCountFromOne) {
    ASSERT_EQ(construct("/a/"), 0u);
    _HX3String* subject = text("aXa");
    EXPECT_EQ(match(subject, 1), 1);
    EXPECT_EQ(match(subject, 2), 3);
    // Offset 0 hands -1 to the engine, which refuses a negative start.
    EXPECT_EQ(match(subject, 0), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80B}}));
}

TEST_F(FindTest, NoMatchAndPastTheEndComeBackAsTheyAre) {
    ASSERT_EQ(construct("/z/"), 0u);
    EXPECT_EQ(match(text("abc")), -1);
    EXPECT_EQ(status, 4);
    EXPECT_NE(instance->current, nullptr);
    EXPECT_EQ(match(text("abc"), 10), -2);
    EXPECT_EQ(status, 4);
    EXPECT_NE(instance->current, nullptr);
    EXPECT_TRUE(reports().empty());
}

TEST_F(FindTest, MissingArgumentsAreReported) {
    ASSERT_EQ(construct("/a/"), 0u);
    _HX3String* result = null();
    EXPECT_EQ(match(null()), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(match(text("a"), 1, -1), 0);
    EXPECT_EQ(instance->current, nullptr);  // nothing else changes
    ASSERT_EQ(match(text("a")), 1);
    EXPECT_EQ(getGroup(result, 0, -1), 0);
    EXPECT_EQ(groupPosition(u"getGroupStart", 0, -1), 0);
    EXPECT_EQ(status, failStatus());
    EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80C},
                                              {"report", 0x927FF80C},
                                              {"report", 0x927FF80C},
                                              {"report", 0x927FF80C}}));
}

TEST_F(FindTest, AGroupThatDidNotTakePartIsMissing) {
    ASSERT_EQ(construct("/a(x)?b/"), 0u);
    ASSERT_EQ(match(text("ab")), 1);
    _HX3String* varying = text("old");
    EXPECT_EQ(getGroup(varying, 1), -1);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(varying->curlen, -1);
    _HX3String* fixed = text("old", 20, 12, true);
    EXPECT_EQ(getGroup(fixed, 1), -1);
    EXPECT_EQ(Session::bytesOf(fixed), "   ");
    EXPECT_EQ(groupPosition(u"getGroupStart", 1), -1);
    EXPECT_EQ(groupPosition(u"getGroupLength", 1), -1);
    EXPECT_EQ(status, 4);
    EXPECT_TRUE(reports().empty());
}

TEST_F(FindTest, Latin1SubjectsUseTheirOwnVariant) {
    // "é" in ISO-8859-1 is the single byte 0xE9.
    ASSERT_EQ(construct("/\xE9(.)/", 29), 0u);
    EXPECT_EQ(instance->state29, 1);
    EXPECT_EQ(instance->state20, 0);  // compiled only when a subject needs it
    _HX3String* scratch = instance->ops->scratch(instance);
    int64_t scratchLength = scratch->curlen;
    _HX3String* subject = text("caf\xE9s", 29);
    EXPECT_EQ(match(subject), 4);
    EXPECT_EQ(instance->current, instance->regex29);
    EXPECT_EQ(scratch->curlen, scratchLength);  // no conversion

    // Group text in the variant's encoding, through the scratch for a result
    // in another encoding.
    _HX3String* latin1 = null(29);
    EXPECT_EQ(getMatch(latin1), 2);
    EXPECT_EQ(Session::bytesOf(latin1), "\xE9s");
    _HX3String* utf8 = null(20);
    EXPECT_EQ(getMatch(utf8), 2);
    EXPECT_EQ(Session::bytesOf(utf8), "\xC3\xA9s");
    EXPECT_EQ(status, 4);

    // A UTF-8 subject compiles the encoding-20 variant on first use.
    EXPECT_EQ(match(text("caf\xC3\xA9s")), 4);
    EXPECT_EQ(instance->state20, 1);
    EXPECT_EQ(instance->current, instance->regex20);
}

TEST_F(FindTest, AThirdEncodingIsTranscodedAndLeftAsItWas) {
    ASSERT_EQ(construct("/\xE2\x82\xAC+/"), 0u);  // "€+"
    // windows-1252: "€" is 0x80.
    _HX3String* subject = text("ab\x80\x80", 30);
    EXPECT_EQ(match(subject), 3);
    EXPECT_EQ(Session::bytesOf(subject), "ab\x80\x80");
    EXPECT_EQ(subject->cei, 30);
    _HX3String* result = null(30);
    EXPECT_EQ(getMatch(result), 2);
    EXPECT_EQ(Session::bytesOf(result), "\x80\x80");
}

TEST_F(FindTest, AFailedLatin1CompileAfterAFailedParseGoesOnWithTheCompiledVariant) {
    // A parse that fails while copying resets both states and keeps both
    // strings; a UTF-8 subject then compiles regex20 while state29 stays 0.
    ASSERT_EQ(construct("/a/", 29), 0u);
    instance->state20 = 0;
    instance->state29 = 0;
    EXPECT_EQ(match(text("xxa")), 3);
    ASSERT_EQ(instance->state20, 1);
    ASSERT_EQ(instance->state29, 0);
    zrhost::RegexHost::forceResult("compile", -206);
    EXPECT_EQ(match(text("xxxa", 29)), 4);
    EXPECT_EQ(instance->state29, -1);
    EXPECT_EQ(instance->current, instance->regex20);
    EXPECT_EQ(status, 4);
    EXPECT_TRUE(reports().empty());
}

TEST_F(FindTest, AdaptiveResultsOfAThirdEncodingKeepTheirEncoding) {
    ASSERT_EQ(construct("/(\xE2\x82\xAC+)/"), 0u);  // "(€+)"
    ASSERT_EQ(match(text("ab\x80\x80", 30)), 3);   // windows-1252
    struct Case {
        int32_t cei;
        int64_t maxlen;
        std::string text;
    };
    const Case cases[] = {
        {30, 2, "\x80\x80"},  // six bytes in the common encoding
        {25, 4, "\xAC\x20\xAC\x20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cei);
        _HX3String* whole = adaptive("", c.cei, c.maxlen);
        EXPECT_EQ(getMatch(whole), 2);
        EXPECT_EQ(whole->cei, c.cei);
        EXPECT_EQ(Session::bytesOf(whole), c.text);
        _HX3String* group = adaptive("", c.cei, c.maxlen);
        EXPECT_EQ(getGroup(group, 1), 2);
        EXPECT_EQ(group->cei, c.cei);
        EXPECT_EQ(Session::bytesOf(group), c.text);
    }
    EXPECT_EQ(status, 4);
    EXPECT_TRUE(reports().empty());
}

// The engine writes an adaptive result straight when it is in the engine's
// encoding, and through the scratch in any other; the result is then finished
// as a result of fixed encoding is: a fixed one padded in its own encoding, a
// varying one cut to the characters it declares (a UTF-8 value declares a
// character for every four bytes, a Shift_JIS one for every two), and valid
// either way.
TEST_F(FindTest, AdaptiveResultsTheEngineWroteAreFinished) {
    ASSERT_EQ(construct("/a(b)/"), 0u);
    ASSERT_EQ(match(text("xab")), 2);
    struct Case {
        int32_t cei;
        int32_t group;
        int64_t maxlen;
        bool fixed;
        std::string result;
    };
    const Case cases[] = {
        {20, 0, 40, true, "ab" + std::string(8, ' ')},
        {20, 0, 4, false, "a"},
        {20, 1, 12, true, "b  "},
        {20, 1, 40, false, "b"},
        {30, 0, 5, true, "ab   "},
        {25, 0, 8, true, "a\0b\0 \0 \0"s},
        {25, 1, 6, true, "b\0 \0 \0"s},
        {25, 0, 2, false, "a\0"s},
        {120, 1, 4, true, "b "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cei) + "/" + std::to_string(c.maxlen));
        _HX3String* plain = null(c.cei, c.maxlen, c.fixed);
        _HX3String* adaptiveResult = adaptive("", c.cei, c.maxlen, c.fixed);
        for (_HX3String* s : {plain, adaptiveResult}) {
            EXPECT_EQ(getGroup(s, c.group), c.group == 0 ? 2 : 1);
            EXPECT_EQ(s->cei, c.cei);
            EXPECT_EQ(Session::bytesOf(s), c.result);
            EXPECT_EQ(s->ops->validate(s), 1);
        }
    }
    EXPECT_EQ(status, 4);
    EXPECT_TRUE(session.program().log().codes().empty());
    EXPECT_TRUE(reports().empty());
}

// A creator's buffer smaller than the declared length is no limit for the
// whole match, a group, or a Latin-1 match written without conversion.
TEST_F(FindTest, ASmallBufferOfTheCreatorIsNoLimit) {
    ASSERT_EQ(construct("/x(\\w+)/"), 0u);
    ASSERT_EQ(match(text("xabcdef")), 1);
    for (int32_t cei : {20, 30}) {
        SCOPED_TRACE(cei);
        _HX3String* whole = onBuffer("", cei, 100, 4);
        EXPECT_EQ(getMatch(whole), 7);
        EXPECT_EQ(Session::bytesOf(whole), "xabcdef");
        _HX3String* group = onBuffer("", cei, 100, 4);
        EXPECT_EQ(getGroup(group, 1), 6);
        EXPECT_EQ(Session::bytesOf(group), "abcdef");
    }
    ASSERT_EQ(parse("/x(\xE9+)/", 29), 0);
    ASSERT_EQ(match(text("x\xE9\xE9\xE9\xE9\xE9\xE9", 29)), 1);
    ASSERT_EQ(instance->current, instance->regex29);
    _HX3String* latin = onBuffer("", 29, 100, 4);
    EXPECT_EQ(getGroup(latin, 1), 6);
    EXPECT_EQ(Session::bytesOf(latin), "\xE9\xE9\xE9\xE9\xE9\xE9");
    EXPECT_EQ(status, 4);
    EXPECT_TRUE(reports().empty());
}

TEST_F(FindTest, PositionsInASingleByteEncodingAreItsBytes) {
    // A subject in a single-byte encoding other than UTF-8 is searched as
    // UTF-8, where its bytes above ASCII take two or three bytes each; the
    // positions are still those of its own characters, a byte each, wherever
    // the match lies and wherever the search starts, after text of every
    // byte value, those that convert to a substitute too.
    session.program().globalBlock()->transcodePolicy = ZRHX_POLICY_IGNORE;
    ASSERT_EQ(construct("/(?<=(.))ne(e*)dle(.?)/"), 0u);
    for (const zrhost::Encoding& e : zrhost::encodings()) {
        if (e.form != zrhost::EncodingForm::SingleByte) continue;
        std::string needle = icuBytesOf(e.converter, u"xneedle");
        ASSERT_EQ(needle.size(), 7u) << e.converter;
        // Controls would end a line for "." and letters of the needle could
        // make another.
        std::string filler, usable;
        for (int b = 0; b < 256; ++b) {
            auto byte = static_cast<uint8_t>(b);
            int32_t c = icuCharacterOf(e.converter, byte);
            if (!icuHasCharacter(e.converter, byte) ||
                (c >= 0x20 && (c < 0x7F || c > 0x9F) && c != 0x2028 && c != 0x2029 &&
                 std::u16string_view(u"xnedl").find(static_cast<char16_t>(c)) == std::u16string_view::npos))
                usable += static_cast<char>(b);
        }
        while (filler.size() < 3000) filler += usable;
        for (size_t before : {size_t{0}, size_t{70}, size_t{1500}, size_t{2999}}) {
            for (size_t after : {size_t{0}, size_t{5}, size_t{1500}}) {
                SCOPED_TRACE(testing::Message() << e.converter << ", before " << before << ", after " << after);
                _HX3String* subject = text(filler.substr(0, before) + needle + filler.substr(0, after), e.cei);
                auto at = static_cast<int64_t>(before) + 2;  // past the "x"
                for (int64_t from : {int64_t{1}, int64_t{2}, at}) {
                    SCOPED_TRACE(testing::Message() << "from " << from);
                    ASSERT_EQ(from == 1 ? match(subject) : match(subject, from), at);
                    EXPECT_EQ(status, 4);
                    EXPECT_EQ(matchPosition(u"getMatchStart"), at);
                    EXPECT_EQ(matchPosition(u"getMatchEnd"), at + 6 + (after ? 1 : 0));
                    EXPECT_EQ(groupPosition(u"getGroupStart", 1), at - 1);
                    EXPECT_EQ(groupPosition(u"getGroupStart", 2), at + 2);
                    EXPECT_EQ(groupPosition(u"getGroupEnd", 2), at + 3);
                    EXPECT_EQ(groupPosition(u"getGroupLength", 3), after ? 1 : 0);
                }
                EXPECT_EQ(match(subject, at + 1), -1);  // no match
                EXPECT_EQ(Session::bytesOf(subject), filler.substr(0, before) + needle + filler.substr(0, after));
            }
        }
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(FindTest, AScratchOfFixedLengthKeepsItsBlanksInTheCount) {
    // A scratch that the kernel makes fixed-length is padded with blanks
    // after the converted subject; the characters counted back from its end
    // are then more than the subject has, so positions must not be taken
    // from the subject's own count.
    session.instances().setScratchMaker(
        [this](void*) { return session.newString(HX3_CEI_COMMON, 4000, HX3STR_ADAPTIVE); },
        [this](_HX3String* scratch) { session.freeString(scratch); });
    ASSERT_EQ(construct("/(?<=(.))ne(e*)dle( *)$/"), 0u);
    for (size_t before : {size_t{0}, size_t{500}, size_t{990}}) {
        SCOPED_TRACE(testing::Message() << "before " << before);
        // 0x80 is the euro sign in windows-1252, three bytes in UTF-8.
        _HX3String* subject = text(std::string(before, '\x80') + "xneedle", 30);
        auto at = static_cast<int64_t>(before) + 2;
        ASSERT_EQ(match(subject), at);
        EXPECT_EQ(status, 4);
        EXPECT_EQ(groupPosition(u"getGroupStart", 1), at - 1);
        EXPECT_EQ(groupPosition(u"getGroupStart", 3), at + 6);
        // The blanks that fill the scratch up to the 1000 characters it declares.
        EXPECT_EQ(groupPosition(u"getGroupLength", 3), static_cast<int64_t>(1000 - before - 7));
        EXPECT_EQ(match(subject, 2), at);
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(FindTest, RepeatedMatchesAllocateNothing) {
    ASSERT_EQ(construct("/(b+)/"), 0u);
    _HX3String* subject = text("abbbc");
    _HX3String* third = text("abbbc", 30);
    _HX3String* result = null();
    ASSERT_EQ(match(subject), 2);
    ASSERT_EQ(match(third), 2);
    ASSERT_EQ(getGroup(result, 1), 3);
    uint64_t before = session.kernel().allocations();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(match(subject), 2);
        ASSERT_EQ(match(third), 2);
        ASSERT_EQ(match(subject, 3), 3);
    }
    EXPECT_EQ(session.kernel().allocations(), before);
}

}  // namespace
}  // namespace zrtest
