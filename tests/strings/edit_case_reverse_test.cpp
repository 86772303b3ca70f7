// Lower case, upper case and reversal of a value into a target, or of a
// value in place: the assignment first, then the target's string manager.
#include "compare_edit_support.h"

namespace strtest {
namespace {

using CaseReverseTest = CompareEditTest;

using Operation = uint32_t (*)(_HX3String*, _HX3String*);
// The member pointer lets one row be called through the function table of whichever value a test
// picks. The service name is the key under which nls counts calls and takes injected failures.
struct Named {
    Operation HX3StringOps::*slot;
    const char* service;
};
const Named kOperations[] = {
    {&HX3StringOps::lower, "zrnlsLower"},
    {&HX3StringOps::upper, "zrnlsUpper"},
    {&HX3StringOps::reverse, "zrnlsReverse"},
};

// The table is the target's, whatever the source's encoding. The in-place tests pass one value as
// both arguments.
uint32_t run(Operation HX3StringOps::*slot, _HX3String* source, _HX3String* target) {
    return (target->ops->*slot)(source, target);
}

TEST_F(CaseReverseTest, TheTargetHoldsTheMappedValueInItsOwnEncodingAndKind) {
    struct Case {
        int32_t sourceCei;
        std::u16string source;
        int32_t targetCei;
        uint32_t targetFlags;
        // Capacity in bytes. UTF-8 declares one character per four bytes, so 12 is room for
        // exactly the three characters of the second row.
        int64_t maxlen;
        // Fixed targets are padded before the mapping: "aB" in four bytes is first "aB" and two
        // blanks, so its reversal starts with those blanks.
        std::u16string lower, upper, reversed;
    } cases[] = {
        {kLatin1, u"aB\u00E9", kLatin1, kVarchar, 8, u"ab\u00E9", u"AB\u00C9", u"\u00E9Ba"},
        {kLatin1, u"aB\u00E9", kUtf8, kVarchar, 12, u"ab\u00E9", u"AB\u00C9", u"\u00E9Ba"},
        {kLatin1, u"aB", kLatin1, kChar, 4, u"ab  ", u"AB  ", u"  Ba"},
        {kUtf8, u"\u0416x\U0001F600", kUtf16, kVarchar, 16, u"\u0436x\U0001F600", u"\u0416X\U0001F600",
         u"\U0001F600x\u0416"},
        {kUtf16, u"\u00C9t\u00E9", kEbcdic, kChar, 4, u"\u00E9t\u00E9 ", u"\u00C9T\u00C9 ", u" \u00E9t\u00C9"},
        {kEucJp, u"a\u65E5B", kEucJp, kVarchar, 12, u"a\u65E5b", u"A\u65E5B", u"B\u65E5a"},
        {kLatin1, u"abcdef", kLatin1, kVarchar, 3, u"abc", u"ABC", u"cba"},  // cut first, then mapped
        {kLatin1, u"", kLatin1, kVarchar, 4, u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        _HX3String* source = val(c.sourceCei, kVarchar, c.source);
        const std::u16string* expected[] = {&c.lower, &c.upper, &c.reversed};
        for (size_t k = 0; k < std::size(kOperations); ++k) {
            SCOPED_TRACE(kOperations[k].service);
            // A fresh target per operation keeps one result from standing in for the next, while
            // the source is shared and so has to come out of each call unchanged.
            _HX3String* target = make(c.targetCei, c.maxlen, c.targetFlags);
            EXPECT_EQ(run(kOperations[k].slot, source, target), 0u);
            EXPECT_EQ(text(target), *expected[k]);
            EXPECT_EQ(text(source), c.source);
            expectValid(target);
        }
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CaseReverseTest, InPlaceTheCachedFactsOfTheValueAreDropped) {
    for (const Named& op : kOperations) {
        SCOPED_TRACE(op.service);
        _HX3String* s = val(kUtf8, kVarchar, u"\u00E9a");
        uint64_t count = 0;
        // The copy and the count are put in place first and asserted, otherwise the check for
        // cleared flags could pass on a value that never had them.
        ASSERT_EQ(HX3StrMakeAltCopy(s), 0u);
        ASSERT_EQ(s->ops->numChars(s, &count), 0u);
        ASSERT_NE(s->flags & HX3STR_CHARCNT, 0u);
        ASSERT_NE(s->flags & HX3STR_ALTVALID, 0u);
        EXPECT_EQ(run(op.slot, s, s), 0u);
        EXPECT_EQ(s->flags & HX3STR_CACHED_FACTS, 0u);
        EXPECT_EQ(s->curlen, 3);
    }
    // The loop looks only at flags and length, so one operation is repeated here for its text.
    _HX3String* s = val(kUtf8, kVarchar, u"\u00E9a");
    EXPECT_EQ(run(&HX3StringOps::upper, s, s), 0u);
    EXPECT_EQ(text(s), u"\u00C9A");
}

TEST_F(CaseReverseTest, ANullSourceLeavesTheTargetMissingAndAnEmptyOneCallsNoService) {
    for (const Named& op : kOperations) {
        SCOPED_TRACE(op.service);
        // The target starts with a text and a copy of it, so both the missing mark and the dropped
        // copy are changes made by the call.
        _HX3String* varchar = val(kLatin1, kVarchar, u"old");
        ASSERT_EQ(HX3StrMakeAltCopy(varchar), 0u);
        EXPECT_EQ(run(op.slot, null(kLatin1, kVarchar), varchar), 0u);
        EXPECT_EQ(varchar->curlen, -1);
        EXPECT_EQ(varchar->flags & HX3STR_CACHED_FACTS, 0u);
        // A fixed value shows missing as blanks of its own encoding: three EBCDIC blanks, 0x40,
        // for a length of three.
        _HX3String* fixed = val(kEbcdic, kChar, u"old", 3);
        EXPECT_EQ(run(op.slot, null(kLatin1, kVarchar), fixed), 0u);
        EXPECT_EQ(value(fixed), "\x40\x40\x40");
        // The target is still missing from the null source above. An empty source makes it present
        // again with length 0 instead of -1.
        EXPECT_EQ(run(op.slot, val(kLatin1, kVarchar, u""), varchar), 0u);
        EXPECT_EQ(value(varchar), "");
        EXPECT_EQ(nls.calls(op.service), 0u);
    }
}

TEST_F(CaseReverseTest, AFailingServiceLeavesTheTargetMissing) {
    for (const Named& op : kOperations) {
        SCOPED_TRACE(op.service);
        clearLog();
        _HX3String* source = val(kLatin1, kVarchar, u"ab");
        _HX3String* fixed = make(kLatin1, 4, kChar);
        // The 1 counts from the injection, not from the start of the test: the second failAt below
        // uses it again after the service has already been called.
        nls.failAt(op.service, 1, 0x803FE806);
        EXPECT_EQ(run(op.slot, source, fixed), 0x803FE806u);
        // The assignment had already stored "ab", so four blanks show that the failure wiped it.
        EXPECT_EQ(value(fixed), "    ");
        _HX3String* varchar = make(kLatin1, 4, kVarchar);
        nls.failAt(op.service, 1, 0x803FE809);
        EXPECT_EQ(run(op.slot, source, varchar), 0x803FE809u);
        EXPECT_EQ(varchar->curlen, -1);
        EXPECT_EQ(reported(), (std::vector<Reported>{failed(op.service, 0x803FE806), plain(0x803FE809)}));
    }
}

TEST_F(CaseReverseTest, StatusesMappedToSuccessKeepTheAssignedValue) {
    for (const Named& op : kOperations) {
        SCOPED_TRACE(op.service);
        clearLog();
        _HX3String* source = val(kLatin1, kVarchar, u"ab");
        _HX3String* target = make(kLatin1, 4, kVarchar);
        nls.failAt(op.service, 1, 0x803FE82C);
        EXPECT_EQ(run(op.slot, source, target), 0u);
        // For upper and reverse the mapped text would be "AB" or "ba", so "ab" proves that the
        // assigned text stayed. For lower the two are alike.
        EXPECT_EQ(value(target), "ab");
        EXPECT_EQ(reported(), (std::vector<Reported>{plain(0x817FF1B2)}));
    }
}

TEST_F(CaseReverseTest, OutOfMemoryEndsTheProgramOnTheOwnerAndIsReturnedElsewhere) {
    _HX3String* source = val(kLatin1, kVarchar, u"ab");
    _HX3String* target = make(kLatin1, 4, kVarchar);
    nls.failAt("zrnlsUpper", 1, 0x803FC002);
    // On the owner the status does not come back from run: control leaves through the program's
    // recovery point, and caught hands over the code it left with.
    int ended = caught(program->recovery(), [&] { run(&HX3StringOps::upper, source, target); });
    EXPECT_EQ(static_cast<uint32_t>(ended), 0x803FC002u);

    clearLog();
    // Off the owner the same status is an ordinary return value, and the target is left missing.
    kernel.actAsOtherTask(true);
    nls.failAt("zrnlsReverse", 1, 0x803FC002);
    EXPECT_EQ(run(&HX3StringOps::reverse, source, target), 0x803FC002u);
    kernel.actAsOtherTask(false);
    EXPECT_EQ(target->curlen, -1);
    EXPECT_EQ(reported(), (std::vector<Reported>{plain(0x803FC002)}));
}

TEST_F(CaseReverseTest, AFailedAssignmentLeavesTheTargetMissingAndCallsNoService) {
    for (const Named& op : kOperations) {
        SCOPED_TRACE(op.service);
        clearLog();
        // Latin-1 to UTF-16 needs a transcoding, so the injected failure strikes in the
        // assignment, before the operation's own service has its turn.
        _HX3String* source = val(kLatin1, kVarchar, u"\u00E9");
        _HX3String* target = val(kUtf16, kVarchar, u"old");
        nls.failAt("zrnlsTranscodeByTP", 1, 0x803FE806);
        EXPECT_EQ(run(op.slot, source, target), 0x803FE806u);
        EXPECT_EQ(target->curlen, -1);
        EXPECT_EQ(nls.calls(op.service), 0u);
        EXPECT_EQ(reported(), (std::vector<Reported>{failed("zrnlsTranscodeByTP", 0x803FE806)}));
    }
}

}  // namespace
}  // namespace strtest
