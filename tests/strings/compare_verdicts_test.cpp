// Three-way comparison and equality of string values: null, empty and blank
// values, the blank-padding flag, and operands of different encodings,
// compared in one operand's encoding or through their copies in the common
// encoding.
#include "compare_edit_support.h"

namespace strtest {
namespace {

using CompareTest = CompareEditTest;

// The size of a non-zero order is left open where texts are compared, so only its direction is
// tested: -7 becomes 0 - 1 = -1, 7 becomes 1, and 0 stays 0.
int64_t sign(int64_t v) {
    return (v > 0) - (v < 0);
}

// One operand of a table row, turned into a value by val(). The marker text becomes a length of
// -1, so a row cannot hold those six characters as real text.
struct Side {
    int32_t cei;
    uint32_t flags;
    std::u16string text;  // "<null>" for a null value
};

// Rows often come in swapped pairs because the verdict is not always mirrored: a varying null
// against a varying empty value gives -1 from either side, while against varying blanks it gives
// -1 one way and 1 the other. Against an empty or blank fixed non-ANSI value, null ties with 0.
TEST_F(CompareTest, NullEmptyAndBlankValuesFollowTheirKinds) {
    struct Case {
        Side a, b;
        // The exact result, not just its sign: these verdicts are compared without sign().
        int64_t order;
    } cases[] = {
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kVarchar, u"<null>"}, 0},
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kVarchar, u""}, -1},
        {{kLatin1, kVarchar, u""}, {kLatin1, kVarchar, u"<null>"}, -1},  // both ways
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kChar, u""}, 0},
        {{kLatin1, kChar, u""}, {kLatin1, kVarchar, u"<null>"}, 0},
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kAnsiChar, u""}, -1},
        {{kLatin1, kAnsiChar, u""}, {kLatin1, kVarchar, u"<null>"}, -1},
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kChar, u"   "}, 0},
        {{kLatin1, kChar, u"   "}, {kLatin1, kVarchar, u"<null>"}, 0},
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kVarchar, u"   "}, -1},
        {{kLatin1, kVarchar, u"   "}, {kLatin1, kVarchar, u"<null>"}, 1},
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kChar, u" a"}, -1},
        {{kLatin1, kChar, u" a"}, {kLatin1, kChar, u"<null>"}, 1},
        {{kLatin1, kVarchar, u""}, {kLatin1, kVarchar, u""}, 0},
        {{kLatin1, kVarchar, u""}, {kUtf8, kVarchar, u"  "}, 0},
        {{kUtf8, kVarchar, u"  "}, {kLatin1, kAnsiChar, u""}, 0},
        {{kLatin1, kVarchar, u""}, {kLatin1, kVarchar, u"a"}, -1},
        {{kLatin1, kVarchar, u"a"}, {kLatin1, kVarchar, u""}, 1},
        {{kLatin1, kVarchar, u"\t"}, {kLatin1, kVarchar, u""}, 1},  // a tab is no blank
        // The blank test reads each operand in its own encoding.
        {{kEbcdic, kChar, u"  "}, {kLatin1, kVarchar, u"<null>"}, 0},
        {{kUtf16, kChar, u"   "}, {kUtf8, kVarchar, u"<null>"}, 0},
        {{kUtf16, kVarchar, u""}, {kEucJp, kChar, u"  "}, 0},
        {{kUtf32, kVarchar, u"  "}, {kUtf8, kVarchar, u""}, 0},
    };
    for (const Case& c : cases) {
        // The row's index, shown when a check fails. It works because c is a reference into the
        // array; a copy would have an unrelated address.
        SCOPED_TRACE(&c - cases);
        _HX3String* a = val(c.a.cei, c.a.flags, c.a.text);
        _HX3String* b = val(c.b.cei, c.b.flags, c.b.text);
        int64_t out = 99;
        EXPECT_EQ(a->ops->compare(a, b, &out, 0), 0u);
        EXPECT_EQ(out, c.order);
        // Reset to a value no verdict has, so that a second call which wrote nothing could not
        // pass on the first call's answer.
        out = 99;
        EXPECT_EQ(a->ops->compare(a, b, &out, 1), 0u);
        EXPECT_EQ(out, c.order) << "with blank padding";
    }
    // Null, empty and blank verdicts are reached without converting anything, even in the rows
    // that pair two encodings, such as an empty UTF-16 value with EUC-JP blanks.
    EXPECT_EQ(transcodings(), 0u);
    EXPECT_TRUE(messages().empty());
}

// The same pointer is passed on both sides. Even a null value ties with itself and is equal to
// itself.
TEST_F(CompareTest, AValueEqualsItselfWhateverItHolds) {
    for (const char16_t* text : {u"<null>", u"", u"ab"}) {
        _HX3String* a = val(kLatin1, kVarchar, text);
        int64_t order = 99;
        uint8_t equal = 99;
        EXPECT_EQ(a->ops->compare(a, a, &order, 0), 0u);
        EXPECT_EQ(a->ops->equal(a, a, &equal), 0u);
        EXPECT_EQ(order, 0);
        EXPECT_EQ(equal, 1);
    }
}

// Each row is judged three ways: by its own options, by equality, and by a padded comparison that
// equality must agree with. For "ab" and "ab" with two blanks, options 0 gives -1, options 1 gives
// 0, and equal gives 1.
TEST_F(CompareTest, TextsAreOrderedByTheHostWithOrWithoutBlankPadding) {
    struct Case {
        Side a, b;
        uint32_t options;
        // The expected sign only. Two rows would turn round under a plain comparison of units or
        // bytes: U+FF21 is below U+1F600, yet its unit FF21 is above the surrogate D83D; and
        // EBCDIC "a" is 81, below "1" at F1, though the character "a" comes after "1".
        int64_t order;
    } cases[] = {
        {{kLatin1, kVarchar, u"abc"}, {kLatin1, kVarchar, u"abd"}, 0, -1},
        {{kLatin1, kVarchar, u"abd"}, {kLatin1, kVarchar, u"abc"}, 0, 1},
        {{kLatin1, kVarchar, u"ab"}, {kLatin1, kVarchar, u"ab  "}, 1, 0},
        {{kLatin1, kVarchar, u"ab"}, {kLatin1, kVarchar, u"ab  "}, 0, -1},
        {{kLatin1, kVarchar, u"ab"}, {kLatin1, kVarchar, u"ab  "}, 0xFFFE, -1},  // only bit 0 pads
        {{kLatin1, kVarchar, u"   "}, {kLatin1, kVarchar, u" "}, 1, 0},
        {{kUtf8, kVarchar, u"\u00E9"}, {kUtf8, kVarchar, u"\U0001F600"}, 0, -1},
        {{kUtf16, kChar, u"\uFF21"}, {kUtf16, kChar, u"\U0001F600"}, 0, -1},  // by code point, not unit
        {{kEucJp, kVarchar, u"\u65E5 "}, {kEucJp, kVarchar, u"\u65E5"}, 1, 0},
        {{kEbcdic, kVarchar, u"a"}, {kEbcdic, kVarchar, u"1"}, 0, 1},  // by character, not EBCDIC byte
        // Through the common encoding.
        {{kLatin1, kVarchar, u"\u00E9"}, {kUtf8, kVarchar, u"\u00E9"}, 0, 0},
        {{kLatin1, kVarchar, u"\u00E9"}, {kUtf16, kVarchar, u"\u00E9  "}, 1, 0},
        {{kUtf16, kVarchar, u"b"}, {kEbcdic, kVarchar, u"a"}, 0, 1},
        {{kEbcdic, kVarchar, u"a"}, {kUtf16, kVarchar, u"b"}, 0, -1},
        {{kWindows1252, kChar, u"\u20AC"}, {kEucJp, kChar, u"\u65E5"}, 0, -1},
        {{kUtf8, kVarchar, u"\u00E9t\u00E9"}, {kLatin1, kVarchar, u"\u00E9t\u00E9"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        _HX3String* a = val(c.a.cei, c.a.flags, c.a.text);
        _HX3String* b = val(c.b.cei, c.b.flags, c.b.text);
        int64_t out = 99;
        EXPECT_EQ(a->ops->compare(a, b, &out, c.options), 0u);
        EXPECT_EQ(sign(out), c.order);
        uint8_t equal = 99;
        EXPECT_EQ(a->ops->equal(a, b, &equal), 0u);
        // Padding is asked for here whatever the row's options say, since equal takes no options
        // and is expected to pad.
        int64_t padded = 99;
        EXPECT_EQ(a->ops->compare(a, b, &padded, 1), 0u);
        EXPECT_EQ(equal, padded == 0 ? 1 : 0) << "equality pads the shorter text";
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CompareTest, ANegativeOrderIsSignExtended) {
    _HX3String* a = val(kLatin1, kVarchar, u"a");
    _HX3String* b = val(kLatin1, kVarchar, u"b");
    int64_t out = 0;
    ASSERT_EQ(a->ops->compare(a, b, &out, 0), 0u);
    EXPECT_LT(out, 0);
    // A negative 32-bit result widened with its sign lies between INT32_MIN and -1. Widened
    // without it, -1 would arrive as 4294967295 and fail the check above.
    EXPECT_GE(out, INT32_MIN);
}

// Null equals only null here, in the same or another encoding. A null differs even from blanks in
// a fixed value, where compare can report a tie, so a compare result of 0 cannot stand in for
// equal once null is possible.
TEST_F(CompareTest, EqualityHasNoBlankRuleForNull) {
    struct Case {
        Side a, b;
        // 1 for equal and 0 for different, the reverse of compare, where 0 is the tie.
        uint8_t equal;
    } cases[] = {
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kVarchar, u"<null>"}, 1},
        {{kLatin1, kVarchar, u"<null>"}, {kUtf16, kVarchar, u"<null>"}, 1},
        {{kLatin1, kVarchar, u"<null>"}, {kLatin1, kVarchar, u""}, 0},
        {{kLatin1, kVarchar, u""}, {kLatin1, kVarchar, u"<null>"}, 0},
        {{kLatin1, kChar, u"<null>"}, {kLatin1, kChar, u"   "}, 0},
        {{kLatin1, kChar, u"  "}, {kLatin1, kChar, u"<null>"}, 0},
        {{kLatin1, kVarchar, u""}, {kLatin1, kVarchar, u""}, 1},
        {{kLatin1, kVarchar, u""}, {kUtf16, kVarchar, u""}, 1},
        {{kLatin1, kVarchar, u""}, {kLatin1, kVarchar, u"  "}, 1},  // the host pads the shorter text
        {{kEbcdic, kChar, u"ab  "}, {kEbcdic, kChar, u"ab"}, 1},
        {{kLatin1, kVarchar, u"ab"}, {kLatin1, kVarchar, u"AB"}, 0},
        {{kEucJp, kVarchar, u"\u65E5\u672C"}, {kUtf16, kVarchar, u"\u65E5\u672C "}, 1},
        {{kEucJp, kVarchar, u"\u65E5\u672C"}, {kUtf16, kVarchar, u"\u65E5"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        _HX3String* a = val(c.a.cei, c.a.flags, c.a.text);
        _HX3String* b = val(c.b.cei, c.b.flags, c.b.text);
        uint8_t out = 99;
        EXPECT_EQ(a->ops->equal(a, b, &out), 0u);
        EXPECT_EQ(out, c.equal);
    }
    EXPECT_TRUE(messages().empty());
}

// Latin-1 "Ã" against UTF-16 "é": read as Latin-1 the bytes E9 00 are "é"
// and a NUL (after "Ã"); read as UTF-16 the lone byte C3 is malformed (after
// "é"); through the common encoding U+00C3 is before U+00E9.
class CompareWhereTest : public CompareEditTest {
protected:
    void SetUp() override {
        CompareEditTest::SetUp();
        a = holding(kLatin1, 8, kVarchar, "\xC3");
        // The length is given because the second byte is NUL: built from the literal alone, the
        // string would stop after E9 and hold half a UTF-16 unit.
        b = holding(kUtf16, 8, kVarchar, std::string("\xE9\0", 2));
    }
    // For verdicts that should succeed, as it expects status 0. The tests of failures call compare
    // themselves to see the status and the raw result.
    int64_t order() {
        int64_t out = 99;
        EXPECT_EQ(a->ops->compare(a, b, &out, 0), 0u);
        return sign(out);
    }
    _HX3String* a = nullptr;
    _HX3String* b = nullptr;
};

TEST_F(CompareWhereTest, TextThatReadsInTheFirstEncodingIsComparedThere) {
    // Makes the first call of the service answer 0, which sends the comparison to a's encoding: C3
    // against E9 00 is decided at the first byte, giving -1. A single call shows that the second
    // direction was not asked about.
    nls.failAt("zrnlsNeedTP", 1, 0);  // b's text reads in a's encoding
    EXPECT_EQ(order(), -1);
    EXPECT_EQ(nls.calls("zrnlsNeedTP"), 1u);
    EXPECT_EQ(transcodings(), 0u);
    EXPECT_EQ((a->flags | b->flags) & HX3STR_ALTVALID, 0u);
}

// The only one of the three routes that gives 1, so the sign itself proves which route was taken.
TEST_F(CompareWhereTest, TextThatReadsInTheSecondEncodingIsComparedThere) {
    nls.failAt("zrnlsNeedTP", 2, 0);  // only a's text reads in b's encoding
    EXPECT_EQ(order(), 1);
    EXPECT_EQ(nls.calls("zrnlsNeedTP"), 2u);
    EXPECT_EQ(transcodings(), 0u);
    uint8_t equal = 99;
    // Armed again because an arming serves one hit, counted from the moment it is set.
    nls.failAt("zrnlsNeedTP", 2, 0);
    EXPECT_EQ(a->ops->equal(a, b, &equal), 0u);
    EXPECT_EQ(equal, 0);
}

TEST_F(CompareWhereTest, ElseBothCopiesInTheCommonEncodingAreMadeAndKept) {
    EXPECT_EQ(order(), -1);
    EXPECT_EQ(a->flags & HX3STR_ALTVALID, HX3STR_ALTVALID);
    EXPECT_EQ(b->flags & HX3STR_ALTVALID, HX3STR_ALTVALID);
    EXPECT_EQ(value(a), "\xC3");  // the values stay as they were
    EXPECT_EQ(value(b), std::string("\xE9\0", 2));
    // Two transcodings, one for each operand. The verdicts that follow must add none, which shows
    // that equal uses the copies compare has made.
    uint64_t made = transcodings();
    EXPECT_EQ(made, 2u);
    EXPECT_EQ(order(), -1);
    uint8_t equal = 99;
    EXPECT_EQ(a->ops->equal(a, b, &equal), 0u);
    EXPECT_EQ(equal, 0);
    EXPECT_EQ(transcodings(), made) << "the copies were made again";
}

TEST_F(CompareWhereTest, ACopyOfAValueWithoutItsOwnPoolIsNotTrusted) {
    EXPECT_EQ(order(), -1);
    // Only the ownership flag goes; the mark of a valid copy stays set. The extra transcoding
    // therefore comes from the missing pool alone, while b's copy is reused.
    a->flags &= ~HX3STR_OWNPOOL;
    uint64_t made = transcodings();
    EXPECT_EQ(order(), -1);
    EXPECT_EQ(transcodings(), made + 1) << "only a's copy is made again";
    a->flags |= HX3STR_OWNPOOL;
}

TEST_F(CompareWhereTest, AFailedCopyEndsTheVerdictWithItsStatus) {
    // The first turn fails the first of the two copies, the second turn lets that one succeed and
    // fails the other.
    for (uint64_t nth : {1, 2}) {
        SCOPED_TRACE(nth);
        clearLog();
        // Without clearing these marks, copies kept from an earlier verdict would be reused, no
        // transcoding would run, and the armed failure would not be met.
        a->flags &= ~HX3STR_ALTVALID;
        b->flags &= ~HX3STR_ALTVALID;
        nls.failAt("zrnlsTranscodeByTP", nth, 0x803FE806);
        int64_t order = 99;
        EXPECT_EQ(a->ops->compare(a, b, &order, 0), 0x803FE806u);
        // A failed comparison leaves 1 and a failed equality leaves 0, so the result reads as
        // different, not as a match, beside the error status.
        EXPECT_EQ(order, 1);
        EXPECT_EQ(reported(), (std::vector<Reported>{failed("zrnlsTranscodeByTP", 0x803FE806)}));
        nls.failAt("zrnlsTranscodeByTP", nth, 0x803FE806);
        a->flags &= ~HX3STR_ALTVALID;
        b->flags &= ~HX3STR_ALTVALID;
        uint8_t equal = 99;
        EXPECT_EQ(a->ops->equal(a, b, &equal), 0x803FE806u);
        EXPECT_EQ(equal, 0);
    }
}

// The context makes the entry when it is created; taken away here, it is
// made again on first use, and a failure to make it ends the verdict.
TEST_F(CompareWhereTest, AFailureToMakeTheCommonEncodingsEntryEndsTheVerdict) {
    HX3EncodingEntry saved = ctx()->entries[kUtf8];
    // Neither operand is in UTF-8, so emptying this entry touches just the common encoding and
    // leaves the operands' own entries alone.
    ctx()->entries[kUtf8] = HX3EncodingEntry{};
    nls.failAt("zrnlsSMCreate", 1, 0x803FE806);
    int64_t order = 99;
    EXPECT_EQ(a->ops->compare(a, b, &order, 0), 0x803FE806u);
    EXPECT_EQ(order, 1);
    // The first failure leaves the entry empty, so equal tries to make it again and reports a
    // second message of its own.
    nls.failAt("zrnlsSMCreate", 1, 0x803FE806);
    uint8_t equal = 99;
    EXPECT_EQ(a->ops->equal(a, b, &equal), 0x803FE806u);
    EXPECT_EQ(equal, 0);
    EXPECT_EQ(reported(), (std::vector<Reported>{failed("zrnlsSMCreate", 0x803FE806), failed("zrnlsSMCreate", 0x803FE806)}));
    EXPECT_EQ(ctx()->entries[kUtf8].props, nullptr);
    ctx()->entries[kUtf8] = saved;
    // The local variable order hides the method of that name, hence this->. With the entry put
    // back, the verdict is again the -1 of the common encoding.
    EXPECT_EQ(this->order(), -1);
}

TEST_F(CompareWhereTest, WithoutAContextNothingCanBeCompared) {
    HX3StringContext* context = a->ctx;
    // Only a loses its context; b keeps one, and it does not serve in place of a's.
    a->ctx = nullptr;
    int64_t order = 99;
    uint8_t equal = 99;
    EXPECT_EQ(a->ops->compare(a, b, &order, 0), 0x803FC003u);
    EXPECT_EQ(a->ops->equal(a, b, &equal), 0x803FC003u);
    a->ctx = context;
    EXPECT_EQ(order, 1);
    EXPECT_EQ(equal, 0);
    // This refusal is told by the status alone, unlike a failing service, which also logs a
    // message.
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace strtest
