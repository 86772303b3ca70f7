// Stripping blanks from either end of a value into a target, and the
// justification of a value's blanks into a copy or in place.
#include "compare_edit_support.h"

namespace strtest {
namespace {

using StripTest = CompareEditTest;
using JustifyTest = CompareEditTest;

TEST_F(StripTest, TheOptionsChooseTheEndsAndTheTrailingTrimMode) {
    struct Case {
        int32_t cei;
        std::u16string source;
        // Bit 1 takes the leading end and bit 2 the trailing one; neither or both means both ends.
        // Bit 4 widens the trailing trim from blanks to white space, so 6 trims white space at the
        // end and leaves the front alone.
        uint32_t options;
        std::u16string stripped;
    } cases[] = {
        {kLatin1, u"  ab  ", 0, u"ab"},
        {kLatin1, u"  ab  ", 1, u"ab  "},
        {kLatin1, u"  ab  ", 2, u"  ab"},
        {kLatin1, u"  ab  ", 3, u"ab"},
        {kLatin1, u"  ab \t", 3, u"ab \t"},  // a tab is no blank
        {kLatin1, u"  ab \t", 4, u"ab"},     // both ends, trailing white space too
        {kLatin1, u"  ab \t", 6, u"  ab"},
        {kLatin1, u"\tab ", 4, u"\tab"},     // leading: blanks only
        {kLatin1, u"a b", 0, u"a b"},
        {kUtf16, u"  a\U0001F600  ", 0, u"a\U0001F600"},
        {kUtf16, u" ab\u3000\t", 6, u" ab"},  // zrWTrimLen's white space
        {kUtf16, u" ab\u3000", 2, u" ab\u3000"},
        {kUtf8, u" \u00E9t\u00E9  ", 0, u"\u00E9t\u00E9"},
        {kUtf8, u" \u00E9\u2003", 4, u"\u00E9"},
        {kEbcdic, u"  ab  ", 0, u"ab"},
        {kEucJp, u"  \u65E5\u672C ", 0, u"\u65E5\u672C"},
        {kUtf32, u" a ", 0, u"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        _HX3String* source = val(c.cei, kVarchar, c.source);
        _HX3String* target = make(c.cei, 32, kVarchar);
        // The strip runs through the source's table. Source and target share an encoding here and
        // 32 bytes hold every row, so the options alone decide the result.
        EXPECT_EQ(source->ops->strip(source, target, c.options), 0u);
        EXPECT_EQ(text(target), c.stripped);
        EXPECT_EQ(text(source), c.source);
        expectValid(target);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(StripTest, TheTargetsKindAndEncodingShapeTheResult) {
    struct Case {
        std::u16string source;
        int32_t targetCei;
        uint32_t targetFlags;
        int64_t maxlen;
        std::u16string stored;
    } cases[] = {
        {u"    ", kLatin1, kVarchar, 8, u""},
        {u"    ", kLatin1, kChar, 4, u"    "},
        {u"", kLatin1, kVarchar, 8, u""},
        {u"", kLatin1, kChar, 3, u"   "},
        {u" ab ", kLatin1, kChar, 4, u"ab  "},
        {u" ab ", kEbcdic, kChar, 4, u"ab  "},
        {u" \u00E9 ", kUtf8, kVarchar, 8, u"\u00E9"},
        {u" \u00E9 ", kUtf16, kChar, 6, u"\u00E9  "},
        {u"  abcdef ", kLatin1, kVarchar, 3, u"abc"},  // cut at the capacity without a message
        {u"  \u00E9\u00E9\u00E9 ", kUtf8, kVarchar, 8, u"\u00E9\u00E9"},  // two characters declared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        _HX3String* source = val(kLatin1, kVarchar, c.source);
        _HX3String* target = make(c.targetCei, c.maxlen, c.targetFlags);
        EXPECT_EQ(source->ops->strip(source, target, 0), 0u);
        EXPECT_EQ(text(target), c.stored);
        expectValid(target);
    }
    EXPECT_TRUE(messages().empty());
}

// The assignment cuts only what may hold more characters than the target
// declares: the stripped length, and a trusted character count, bound them.
TEST_F(StripTest, TheBoundOnCharactersSparesTheCutOfATextThatSurelyFits) {
    struct Case {
        // Flags taken off the source for the call. Without HX3STR_OWNPOOL the planted character
        // count is not relied on.
        uint32_t dropFlags;
        // Whether the assignment has to ask zrnlsCharsBytes where to cut.
        bool counted;
    } cases[] = {{0, false}, {HX3STR_OWNPOOL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropFlags);
        _HX3String* source = val(kUtf8, kVarchar, u"  \u00E9\u00E9  ", 40);
        source->charCount = 2;
        source->flags |= 0x0200;
        source->flags &= ~c.dropFlags;
        _HX3String* target = make(kUtf8, 8, kVarchar);  // two characters declared
        // The counter runs on through the test, so only its growth is compared.
        uint64_t before = nls.calls("zrnlsCharsBytes");
        EXPECT_EQ(source->ops->strip(source, target, 0), 0u);
        // The bits go back right after the call, before the values are used again.
        source->flags |= c.dropFlags;
        EXPECT_EQ(text(target), u"\u00E9\u00E9");
        EXPECT_EQ(nls.calls("zrnlsCharsBytes") > before, c.counted);
    }
    // No count is planted here, so the stripped length has to be enough by itself.
    _HX3String* ascii = val(kUtf8, kVarchar, u"  ab  ", 40);
    _HX3String* target = make(kUtf8, 8, kVarchar);
    uint64_t before = nls.calls("zrnlsCharsBytes");
    EXPECT_EQ(ascii->ops->strip(ascii, target, 0), 0u);
    EXPECT_EQ(value(target), "ab");
    EXPECT_EQ(nls.calls("zrnlsCharsBytes"), before) << "two bytes are at most two characters";
}

TEST_F(StripTest, AnAdaptiveTargetTakesTheSourcesEncoding) {
    _HX3String* source = val(kEucJp, kVarchar, u" \u65E5 ");
    _HX3String* target = make(kLatin1, 16, kVarchar | HX3STR_ADAPTIVE);
    EXPECT_EQ(source->ops->strip(source, target, 0), 0u);
    EXPECT_EQ(target->cei, kEucJp);
    EXPECT_EQ(text(target), u"\u65E5");
}

TEST_F(StripTest, ANullSourceLeavesTheTargetMissing) {
    _HX3String* source = null(kLatin1, kVarchar);
    _HX3String* varchar = val(kLatin1, kVarchar, u"old");
    ASSERT_EQ(HX3StrMakeAltCopy(varchar), 0u);
    // A null source is no failure: the status is 0, and the missing state is the result.
    EXPECT_EQ(source->ops->strip(source, varchar, 0), 0u);
    EXPECT_EQ(varchar->curlen, -1);
    EXPECT_EQ(varchar->flags & HX3STR_CACHED_FACTS, 0u);
    _HX3String* fixed = val(kEbcdic, kChar, u"old", 3);
    EXPECT_EQ(source->ops->strip(source, fixed, 0), 0u);
    // The blanks are the target's 0x40, not the 0x20 of the Latin-1 source.
    EXPECT_EQ(value(fixed), "\x40\x40\x40");
}

TEST_F(StripTest, AValueCanBeStrippedIntoItself) {
    // With one value on both sides, the kept text has to move to the front of the storage it is
    // read from, here past two leading blanks.
    _HX3String* s = val(kUtf8, kVarchar, u"  \u00E9 ");
    EXPECT_EQ(s->ops->strip(s, s, 0), 0u);
    EXPECT_EQ(text(s), u"\u00E9");
    // A fixed value keeps its four bytes, so the two blanks taken from the front come back as
    // padding at the end.
    _HX3String* fixed = val(kLatin1, kChar, u"  ab", 4);
    EXPECT_EQ(fixed->ops->strip(fixed, fixed, 0), 0u);
    EXPECT_EQ(value(fixed), "ab  ");
}

TEST_F(StripTest, AFailedCountOfLeadingBlanksLeavesTheTargetMissing) {
    _HX3String* source = val(kLatin1, kVarchar, u"  ab ");
    // Leading blanks are counted with zrnlsJustify, which is why a strip can fail under that name.
    // The trailing trim does not depend on it: in the last row the blank after "ab" goes while the
    // two in front stay.
    struct Case {
        uint32_t flags;
        uint32_t injected;
        uint32_t result;
        std::vector<Reported> reports;
        std::string stored;
    } cases[] = {
        {kVarchar, 0x803FE806, 0x803FE806, {failed("zrnlsJustify", 0x803FE806)}, "<null>"},
        {kChar, 0x803FE806, 0x803FE806, {failed("zrnlsJustify", 0x803FE806)}, "      "},
        {kVarchar, 0x803FC003, 0x803FC003, {notAvailable("zrnlsJustify")}, "<null>"},
        {kVarchar, 0x803FE807, 0, {}, "  ab"},  // mapped to success: nothing counted, nothing skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        clearLog();
        // The old text makes a missing result visible, and the length of 6 gives the six blanks
        // expected of the fixed target.
        _HX3String* target = val(kLatin1, c.flags, u"old", 6);
        nls.failAt("zrnlsJustify", 1, c.injected);
        EXPECT_EQ(source->ops->strip(source, target, 0), c.result);
        EXPECT_EQ(reported(), c.reports);
        EXPECT_EQ(value(target), c.stored);
    }
}

TEST_F(StripTest, AFailedAssignmentReturnsItsStatus) {
    _HX3String* source = val(kLatin1, kVarchar, u" \u00E9 ");
    _HX3String* target = val(kUtf16, kVarchar, u"old");
    nls.failAt("zrnlsTranscodeByTP", 1, 0x803FE806);
    EXPECT_EQ(source->ops->strip(source, target, 0), 0x803FE806u);
    EXPECT_EQ(target->curlen, -1);
    EXPECT_EQ(reported(), (std::vector<Reported>{failed("zrnlsTranscodeByTP", 0x803FE806)}));
}

TEST_F(JustifyTest, InPlaceTheHostMovesTheBlanks) {
    struct Case {
        int32_t cei;
        uint32_t flags;
        std::u16string text;
        // 'l' moves the blanks to the end, 'r' to the front, and 'c' splits them with the odd one
        // at the end: the three blanks of "  ab " become one before and two after.
        uint32_t mode;
        std::u16string justified;
    } cases[] = {
        {kLatin1, kVarchar, u"  ab ", 'l', u"ab   "},
        {kLatin1, kChar, u"  ab ", 'r', u"   ab"},
        {kLatin1, kVarchar, u"  ab ", 'c', u" ab  "},
        {kUtf16, kVarchar, u" \U0001F600", 'l', u"\U0001F600 "},
        {kEbcdic, kChar, u"a  ", 'r', u"  a"},
        {kEucJp, kVarchar, u"\u65E5   ", 'c', u" \u65E5  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The capacity is exactly the encoded length. A fixed value thus gets no padding that
        // would join the blanks to be moved, and the result has to fit in the same bytes.
        _HX3String* s = val(c.cei, c.flags, c.text, static_cast<int64_t>(zrhost::encode(c.cei, c.text).size()));
        ASSERT_EQ(HX3StrMakeAltCopy(s), 0u);
        // The count need not be right, and for the two characters of the emoji row it is not. What
        // matters is that the flag vouching for it is cleared once the text has been rearranged.
        s->charCount = 5;
        s->flags |= HX3STR_CHARCNT;
        EXPECT_EQ(s->ops->justifyInPlace(s, c.mode), 0u);
        EXPECT_EQ(text(s), c.justified);
        EXPECT_EQ(s->flags & HX3STR_CACHED_FACTS, 0u);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(JustifyTest, AValueOfAtMostOneByteIsLeftAloneWhateverTheMode) {
    // "<null>" makes a null value. Together the three cover the lengths -1, 0 and 1, where there
    // is nothing to move.
    for (const char16_t* t : {u"<null>", u"", u"a"}) {
        _HX3String* s = val(kLatin1, kVarchar, t);
        ASSERT_EQ(HX3StrMakeAltCopy(s), 0u);
        // 'x' is refused for longer values, so success here means that the length is looked at
        // before the mode reaches the host.
        EXPECT_EQ(s->ops->justifyInPlace(s, 'x'), 0u);
        EXPECT_EQ(text(s), t);
        // Nothing was changed, so the copy still describes the value and stays trusted.
        EXPECT_EQ(s->flags & HX3STR_ALTVALID, HX3STR_ALTVALID);
    }
    EXPECT_EQ(nls.calls("zrnlsJustify"), 0u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(JustifyTest, ARefusedModeLeavesTheValueMissing) {
    _HX3String* varchar = val(kLatin1, kVarchar, u" ab");
    // The mode is not checked ahead of the call: the refusal is reported under the host's service,
    // and the value is given up, not kept as it was.
    EXPECT_EQ(varchar->ops->justifyInPlace(varchar, 'x'), 0x803FC003u);
    EXPECT_EQ(varchar->curlen, -1);
    _HX3String* fixed = val(kEbcdic, kChar, u" ab", 3);
    EXPECT_EQ(fixed->ops->justifyInPlace(fixed, 'x'), 0x803FC003u);
    EXPECT_EQ(value(fixed), "\x40\x40\x40");
    EXPECT_EQ(reported(), (std::vector<Reported>{notAvailable("zrnlsJustify"), notAvailable("zrnlsJustify")}));
}

TEST_F(JustifyTest, StatusesMappedToSuccessKeepTheValue) {
    _HX3String* s = val(kLatin1, kVarchar, u" ab");
    nls.failAt("zrnlsJustify", 1, 0x803FE813);
    EXPECT_EQ(s->ops->justifyInPlace(s, 'l'), 0u);
    // Justifying to the left would have given "ab ", so the unchanged text shows that the accepted
    // status ended the work without touching the value.
    EXPECT_EQ(value(s), " ab");
    nls.failAt("zrnlsJustify", 1, 0x803FE808);
    int ended = caught(program->recovery(), [&] { s->ops->justifyInPlace(s, 'l'); });
    EXPECT_EQ(static_cast<uint32_t>(ended), 0x817FF382u) << "substitution under the error policy";
    // One message for two injected statuses: the first passed silently, and the second was turned
    // into the code that ended the program.
    EXPECT_EQ(reported(), (std::vector<Reported>{plain(0x817FF382)}));
}

TEST_F(JustifyTest, IntoACopyTheSourceIsAssignedFirst) {
    _HX3String* source = val(kLatin1, kVarchar, u"  \u00E9");
    _HX3String* target = make(kUtf8, 16, kVarchar);
    EXPECT_EQ(source->ops->justify(source, target, 'l'), 0u);
    EXPECT_EQ(text(target), u"\u00E9  ");
    EXPECT_EQ(text(source), u"  \u00E9");

    _HX3String* fixed = make(kUtf16, 8, kChar);
    EXPECT_EQ(source->ops->justify(source, fixed, 'r'), 0u);
    EXPECT_EQ(text(fixed), u"   \u00E9");

    // The two calls before left the source as it was, so there are still two blanks to split, one
    // to each side.
    EXPECT_EQ(source->ops->justify(source, source, 'c'), 0u);  // in place
    EXPECT_EQ(text(source), u" \u00E9 ");
}

TEST_F(JustifyTest, IntoACopyANullSourceOrAFailedAssignmentLeavesTheTargetMissing) {
    _HX3String* target = val(kLatin1, kChar, u"old", 3);
    // The null value is only an argument here; the table used is the target's.
    EXPECT_EQ(target->ops->justify(null(kLatin1, kVarchar), target, 'l'), 0u);
    EXPECT_EQ(value(target), "   ");

    _HX3String* source = val(kLatin1, kVarchar, u" \u00E9");
    _HX3String* varchar = val(kUtf16, kVarchar, u"old");
    nls.failAt("zrnlsTranscodeByTP", 1, 0x803FE806);
    EXPECT_EQ(source->ops->justify(source, varchar, 'l'), 0x803FE806u);
    EXPECT_EQ(varchar->curlen, -1);
    // Covers both halves of the test: neither the null source nor the failed assignment gets as
    // far as the host's justification.
    EXPECT_EQ(nls.calls("zrnlsJustify"), 0u);
}

}  // namespace
}  // namespace strtest
