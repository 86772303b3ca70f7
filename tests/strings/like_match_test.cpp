// LIKE on string values: the text's own string manager when text, pattern
// and escape share its encoding and it has the service, else the common
// encoding's on the operands' copies in it; null and empty operands;
// statuses of the host.
#include <optional>

#include "compare_edit_support.h"

namespace strtest {
namespace {

using LikeTest = CompareEditTest;

struct Operand {
    int32_t cei;
    std::u16string text;  // "<null>" for a null value
};

TEST_F(LikeTest, TheHostMatchesInTheTextsEncodingOrThroughTheCommonOne) {
    struct Case {
        Operand text, pattern;
        // Without an operand the call gets a null pointer. That differs from an operand with the
        // text "<null>", which is a real value that is null; both mean that no escape applies.
        std::optional<Operand> escape;
        uint8_t match;
        // True when the text's own manager does the match, which shows as no transcoding and no
        // copy made.
        bool direct;
    } cases[] = {
        {{kLatin1, u"abc"}, {kLatin1, u"a%"}, {}, 1, true},
        {{kLatin1, u"abc"}, {kLatin1, u"a_"}, {}, 0, true},
        {{kLatin1, u"<null>"}, {kLatin1, u""}, {}, 1, true},  // a null text matches as an empty one
        {{kLatin1, u"<null>"}, {kLatin1, u"%"}, {}, 1, true},
        {{kLatin1, u"<null>"}, {kLatin1, u"_"}, {}, 0, true},
        {{kLatin1, u"a"}, {kLatin1, u"<null>"}, {}, 0, true},
        {{kLatin1, u"50%"}, {kLatin1, u"50!%"}, Operand{kLatin1, u"!"}, 1, true},
        {{kLatin1, u"50%"}, {kLatin1, u"50!%"}, Operand{kLatin1, u"<null>"}, 0, true},  // no escape then
        {{kUtf16, u"x\U0001F600y"}, {kUtf16, u"x_y"}, {}, 1, true},
        {{kEbcdic, u"A_B"}, {kEbcdic, u"A\\_%"}, Operand{kEbcdic, u"\\"}, 1, true},
        {{kEucJp, u"\u65E5\u672C"}, {kEucJp, u"_\u672C"}, {}, 1, true},
        // Any difference of encoding goes through the common encoding.
        {{kUtf8, u"\u00E9t\u00E9"}, {kLatin1, u"_t_"}, {}, 1, false},
        {{kLatin1, u"\u00E9t\u00E9"}, {kUtf16, u"\u00E9%"}, {}, 1, false},
        {{kEbcdic, u"abc"}, {kEucJp, u"%c"}, {}, 1, false},
        {{kLatin1, u"<null>"}, {kUtf16, u"%"}, {}, 1, false},
        {{kLatin1, u""}, {kUtf16, u"_"}, {}, 0, false},
        // An escape of a third encoding, even when text and pattern share theirs.
        {{kLatin1, u"50%"}, {kLatin1, u"50!%"}, Operand{kUtf16, u"!"}, 1, false},
        {{kLatin1, u"50x"}, {kLatin1, u"50!%"}, Operand{kUtf16, u"!"}, 0, false},
        {{kLatin1, u"5%"}, {kLatin1, u"5\u20AC%"}, Operand{kWindows1252, u"\u20AC"}, 0, false},  // Latin-1 has no €
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        _HX3String* text = val(c.text.cei, kVarchar, c.text.text);
        _HX3String* pattern = val(c.pattern.cei, kVarchar, c.pattern.text);
        _HX3String* escape = c.escape ? val(c.escape->cei, kVarchar, c.escape->text) : nullptr;
        // Neither 0 nor 1, so a result the call did not write cannot pass for an answer.
        uint8_t match = 99;
        uint64_t before = transcodings();
        EXPECT_EQ(text->ops->like(text, pattern, escape, &match), 0u);
        EXPECT_EQ(match, c.match);
        if (c.direct) {
            EXPECT_EQ(transcodings(), before);
            EXPECT_EQ(text->flags & HX3STR_ALTVALID, 0u);
        } else {
            for (_HX3String* s : {text, pattern, escape}) {
                // Null and empty operands have no bytes to convert, so no copy is demanded of
                // them.
                if (s && s->curlen > 0) {
                    EXPECT_EQ(s->flags & HX3STR_ALTVALID, HX3STR_ALTVALID);
                }
            }
        }
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(LikeTest, TrustedCopiesAreReused) {
    _HX3String* text = val(kUtf8, kVarchar, u"\u00E9t\u00E9");
    _HX3String* pattern = val(kLatin1, kVarchar, u"%t%");
    uint8_t match = 0;
    ASSERT_EQ(text->ops->like(text, pattern, nullptr, &match), 0u);
    // Read after the first match, which made the copies. The operands are not edited in between,
    // so a second match has no reason to transcode again.
    uint64_t made = transcodings();
    ASSERT_EQ(text->ops->like(text, pattern, nullptr, &match), 0u);
    EXPECT_EQ(transcodings(), made);
    EXPECT_EQ(match, 1);
}

TEST_F(LikeTest, AManagerWithoutTheServiceSendsTheMatchThroughTheCommonEncoding) {
    // The service has to be taken away before the first Shift-JIS value exists, because the
    // manager's entry is made on first use. This check makes sure that no entry is there yet.
    ASSERT_EQ(hx3::presentEntry(ctx(), kShiftJis), nullptr);
    nls.withoutLike(kShiftJis);
    _HX3String* text = val(kShiftJis, kVarchar, u"\u65E5\u672C");
    _HX3String* pattern = val(kShiftJis, kVarchar, u"\u65E5%");
    ASSERT_EQ(text->sm->vt->stringLike, nullptr);
    uint8_t match = 99;
    EXPECT_EQ(text->ops->like(text, pattern, nullptr, &match), 0u);
    EXPECT_EQ(match, 1);
    // Text and pattern share an encoding, yet both now carry copies: the empty slot alone sent the
    // match the other way.
    EXPECT_EQ(text->flags & HX3STR_ALTVALID, HX3STR_ALTVALID);
    EXPECT_EQ(pattern->flags & HX3STR_ALTVALID, HX3STR_ALTVALID);
}

// The context makes the common encoding's entry when it is created: the
// host must lack the service before that.
class LikeWithoutServiceTest : public CompareEditTest {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp, so the test can create the
    // context itself after changing the host.
    LikeWithoutServiceTest() { makeContext = false; }
};

TEST_F(LikeWithoutServiceTest, AHostWithoutTheServiceAnywhereCannotMatch) {
    nls.withoutLike(kUtf8);
    nls.withoutLike(kShiftJis);
    // Created only now, so the entry made along with the context already lacks the service.
    setup = std::make_unique<zrhost::StringSetup>(*program, kernel.table()->nls, eaa);
    // Taken again after the setup, so that the blocks of the new context belong to the starting
    // count.
    blocksAtStart = kernel.liveBlocks();
    _HX3String* text = val(kShiftJis, kVarchar, u"a");
    uint8_t match = 99;
    // The value is its own pattern and would match if any manager could do it. Instead the call is
    // refused, and the result is still written as 0.
    EXPECT_EQ(text->ops->like(text, text, nullptr, &match), 0x803FC003u);
    EXPECT_EQ(match, 0);
    EXPECT_EQ(reported(), (std::vector<Reported>{notAvailable("zrnlsStringLike")}));
}

TEST_F(LikeTest, MissingArgumentsAreRefused) {
    _HX3String* text = val(kLatin1, kVarchar, u"a");
    uint8_t match = 99;
    // Without a text the refusal is silent. The two calls below have one and leave a message each
    // under HX3StrLike.
    EXPECT_EQ(text->ops->like(nullptr, text, nullptr, &match), 0x803FC003u);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(text->ops->like(text, nullptr, nullptr, &match), 0x803FC003u);
    EXPECT_EQ(text->ops->like(text, text, nullptr, nullptr), 0x803FC003u);
    EXPECT_EQ(reported(), (std::vector<Reported>{notAvailable("HX3StrLike"), notAvailable("HX3StrLike")}));
    // Refused arguments leave the result untouched, whereas a failure of the host sets it to 0.
    EXPECT_EQ(match, 99);
}

TEST_F(LikeTest, HostStatusesGoThroughTheStatusCheck) {
    struct Case {
        uint32_t injected;
        uint32_t result;
        std::vector<Reported> reports;
    } cases[] = {
        {0x803FE806, 0x803FE806, {failed("zrnlsStringLike", 0x803FE806)}},
        {0x803FC003, 0x803FC003, {notAvailable("zrnlsStringLike")}},
        {0x803FE809, 0x803FE809, {plain(0x803FE809)}},
        {0x803FE807, 0, {}},
        {0x803FE82C, 0, {plain(0x817FF1B2)}},
    };
    // Equal texts would match, so a result of 0 shows that the injected status took the answer
    // away, even in the rows where it is mapped to success.
    _HX3String* text = val(kLatin1, kVarchar, u"ab");
    _HX3String* pattern = val(kLatin1, kVarchar, u"ab");
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        clearLog();
        nls.failAt("zrnlsStringLike", 1, c.injected);
        uint8_t match = 99;
        EXPECT_EQ(text->ops->like(text, pattern, nullptr, &match), c.result);
        EXPECT_EQ(match, 0);
        EXPECT_EQ(reported(), c.reports);
    }
}

// No failure is injected. The pattern ends in its escape character with nothing left to escape,
// and the host's own status for that is passed on.
TEST_F(LikeTest, ABadEscapeIsTheHostsFailure) {
    _HX3String* text = val(kUtf8, kVarchar, u"a");
    _HX3String* pattern = val(kUtf8, kVarchar, u"a!");
    _HX3String* escape = val(kUtf8, kVarchar, u"!");
    uint8_t match = 99;
    EXPECT_EQ(text->ops->like(text, pattern, escape, &match), 0x803FE80Au);
    EXPECT_EQ(match, 0);
    EXPECT_EQ(reported(), (std::vector<Reported>{failed("zrnlsStringLike", 0x803FE80A)}));
}

TEST_F(LikeTest, OutOfMemoryEndsTheProgramOnlyOnTheOwner) {
    _HX3String* text = val(kLatin1, kVarchar, u"ab");
    uint8_t match = 99;
    nls.failAt("zrnlsStringLike", 1, 0x803FC002);
    int ended = caught(program->recovery(), [&] { text->ops->like(text, text, nullptr, &match); });
    EXPECT_EQ(static_cast<uint32_t>(ended), 0x803FC002u);
    // The result was already 0 when the program was ended, so the caller's variable does not keep
    // its old content.
    EXPECT_EQ(match, 0);

    clearLog();
    kernel.actAsOtherTask(true);
    nls.failAt("zrnlsStringLike", 1, 0x803FC002);
    EXPECT_EQ(text->ops->like(text, text, nullptr, &match), 0x803FC002u);
    kernel.actAsOtherTask(false);
    EXPECT_EQ(reported(), (std::vector<Reported>{plain(0x803FC002)}));
}

TEST_F(LikeTest, AFailedCopyOrAMissingContextEndsTheMatch) {
    _HX3String* text = val(kLatin1, kVarchar, u"ab");
    _HX3String* pattern = val(kUtf16, kVarchar, u"a%");
    _HX3String* escape = val(kEbcdic, kVarchar, u"!");
    // Three operands in three encodings need up to three transcodings, so each round lets a
    // different one fail, the last after two copies have succeeded.
    for (uint64_t nth : {1, 2, 3}) {
        SCOPED_TRACE(nth);
        clearLog();
        // Copies from an earlier round would be reused, the service would be called less often,
        // and the later failures would not be reached.
        for (_HX3String* s : {text, pattern, escape}) s->flags &= ~HX3STR_ALTVALID;
        nls.failAt("zrnlsTranscodeByTP", nth, 0x803FE806);
        uint8_t match = 99;
        EXPECT_EQ(text->ops->like(text, pattern, escape, &match), 0x803FE806u);
        EXPECT_EQ(match, 0);
        EXPECT_EQ(reported(), (std::vector<Reported>{failed("zrnlsTranscodeByTP", 0x803FE806)}));
    }
    clearLog();
    HX3StringContext* context = text->ctx;
    // The text keeps its table, so the call still arrives, but there is no context to find the
    // common encoding in. The pointer goes back before the value is used again.
    text->ctx = nullptr;
    uint8_t match = 99;
    EXPECT_EQ(text->ops->like(text, pattern, nullptr, &match), 0x803FC003u);
    text->ctx = context;
    EXPECT_EQ(match, 0);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace strtest
