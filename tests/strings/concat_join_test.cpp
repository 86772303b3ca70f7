// Joining two values (slot 20) and two values without their surrounding
// blanks (slot 21): null operands, cuts at the room, padding of CHAR
// targets, operands in different encodings, and the encoding an adaptive
// target takes.
#include "concat_support.h"

namespace strtest {
namespace {

struct JoinCase {
    const char* name;
    Val a, b;
    int32_t cei;  // the target's
    // In bytes: six hold the three UTF-16 characters "abc". A UTF-8 target is also held to its
    // declared characters, two for eight bytes, so "abc" and "def" leave "ab" although all six
    // bytes would fit.
    int64_t maxlen;
    uint32_t flags;
    const char16_t* expected;  // null: a null value
    // Differs from cei in adaptive cases only. The expected text is encoded in it before the
    // comparison, so a wrong final encoding shows in the bytes as well.
    int32_t endCei;  // the target's encoding afterwards
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name for a failing
// case in place of the raw bytes of the struct.
void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr uint32_t V = HX3STR_VARYING;
constexpr uint32_t A = HX3STR_VARYING | HX3STR_ADAPTIVE;

class Join : public ConcatTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(Join, Cat) {
    const JoinCase& c = GetParam();
    _HX3String* a = value(c.a);
    _HX3String* b = value(c.b);
    _HX3String* t = target(c.cei, c.maxlen, c.flags);
    EXPECT_EQ(t->ops->cat(a, b, t), 0u);
    EXPECT_EQ(t->cei, c.endCei);
    EXPECT_EQ(value(t), bytes(c.endCei, c.expected));
    // Cutting and padding are ordinary results: the status is 0 and nothing is logged, even where
    // text was lost.
    EXPECT_TRUE(codes().empty());
    expectValid(t);
    expectValid(a);
    expectValid(b);
}

// A null operand adds no text, but its encoding still counts for an adaptive target: a UTF-16 null
// with Latin-1 "x" ends in UTF-8. Two nulls give a null value, or blanks in a CHAR target. In
// NothingAfterACut the room is four bytes: "a" takes two, the surrogate pair needs four and is
// dropped whole, and "x" is not written although its two bytes would fit. The CHAR variant fills
// those two bytes with a blank.
INSTANTIATE_TEST_SUITE_P(
    Values, Join,
    ::testing::Values(
        JoinCase{"NullThenText", vnull(), vc(kLatin1, 8, u"abc"), kLatin1, 8, V, u"abc", kLatin1},
        JoinCase{"TextThenNull", vc(kLatin1, 8, u"abc"), vnull(), kLatin1, 8, V, u"abc", kLatin1},
        JoinCase{"BothNullVarchar", vnull(), vnull(), kLatin1, 8, V, nullptr, kLatin1},
        JoinCase{"BothNullChar", vnull(), vnull(), kLatin1, 4, 0, u"    ", kLatin1},
        JoinCase{"EmptyAndEmpty", vc(kLatin1, 8, u""), vc(kLatin1, 8, u""), kLatin1, 8, V, u"", kLatin1},
        JoinCase{"CutAtACharTarget", vc(kLatin1, 8, u"abc"), vc(kLatin1, 8, u"defg"), kLatin1, 5, 0, u"abcde",
                 kLatin1},
        JoinCase{"PaddedCharTarget", vc(kLatin1, 8, u"abc"), vc(kLatin1, 8, u"defg"), kLatin1, 8, 0, u"abcdefg ",
                 kLatin1},
        JoinCase{"CutAtTheFirstOperand", vc(kLatin1, 8, u"abcdefgh"), vc(kLatin1, 8, u"x"), kLatin1, 4, V,
                 u"abcd", kLatin1},
        JoinCase{"CharOperandsKeepTheirBlanks", {kLatin1, 3, 0, u"a"}, {kLatin1, 3, 0, u"b"}, kLatin1, 8, V,
                 u"a  b  ", kLatin1},
        JoinCase{"TwoEncodingsIntoUtf8", vc(kLatin1, 8, u"\u00e4b"), vc(kUtf16, 8, u"\u20acd"), kUtf8, 16, V,
                 u"\u00e4b\u20acd", kUtf8},
        JoinCase{"IntoUtf16", vc(kLatin1, 8, u"ab"), vc(kUtf8, 8, u"\u00e9"), kUtf16, 16, V, u"ab\u00e9", kUtf16},
        JoinCase{"TranscodedAndCut", vc(kLatin1, 8, u"abcdef"), vc(kLatin1, 8, u"g"), kUtf16, 6, V, u"abc",
                 kUtf16},
        JoinCase{"IntoEbcdicChar", vc(kLatin1, 8, u"a"), vc(kUtf8, 8, u"b"), kEbcdic, 4, 0, u"ab  ", kEbcdic},
        JoinCase{"IntoMultiByteVarchar", vc(kLatin1, 8, u"\u00e4b"), vc(kLatin1, 8, u"c"), kEucJp, 9, V,
                 u"\u00e4bc", kEucJp},
        // Bytes within the room may be more characters than declared: cut.
        JoinCase{"MoreCharactersThanDeclaredVarchar", vc(kUtf8, 16, u"abc"), vc(kUtf8, 16, u"def"), kUtf8, 8, V,
                 u"ab", kUtf8},
        JoinCase{"MoreCharactersThanDeclaredChar", vc(kUtf8, 16, u"abc"), vc(kUtf8, 16, u"def"), kUtf8, 8, 0, u"ab",
                 kUtf8},
        JoinCase{"AdaptiveTakesTheSharedEncoding", vc(kLatin1, 8, u"ab"), vc(kLatin1, 8, u"\u00e4"), kUtf16, 16, A,
                 u"ab\u00e4", kLatin1},
        JoinCase{"AdaptiveGoesToTheCommonEncoding", vc(kLatin1, 8, u"\u00e4"), vc(kUtf16, 8, u"\u20ac"), kUtf16, 16,
                 A, u"\u00e4\u20ac", kUtf8},
        JoinCase{"AdaptiveWithANullOperand", vnull(kUtf16, 8), vc(kLatin1, 8, u"x"), kLatin1, 16, A, u"x", kUtf8},
        JoinCase{"FixedEncodingIsKept", vc(kLatin1, 8, u"a"), vc(kLatin1, 8, u"b"), kUtf16, 16, V, u"ab", kUtf16},
        // Nothing is written after a cut: "x" would stand where the pair was.
        JoinCase{"NothingAfterACut", vc(kUtf16, 8, u"a\U00020000"), vc(kUtf16, 8, u"x"), kUtf16, 4, V, u"a", kUtf16},
        JoinCase{"NothingAfterACutChar", vc(kUtf16, 8, u"a\U00020000"), vc(kUtf16, 8, u"x"), kUtf16, 4, 0, u"a ",
                 kUtf16},
        JoinCase{"NothingAfterATranscodedCut", vc(kUtf8, 16, u"a\U00020000"), vc(kLatin1, 8, u"x"), kUtf16, 4, V,
                 u"a", kUtf16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConcatTest, AdaptiveTakesTheEncodingTheOtherPassesIntoUnchanged) {
    struct Case {
        int32_t from, to;  // the pair that needs no profile
        int32_t endCei;
    };
    // One case for each direction. In the first, the UTF-8 operand passes unchanged into Latin-1,
    // so the target takes Latin-1; in the second, the Latin-1 operand passes into 30, so it takes
    // 30. The result is thus the encoding on the receiving side, whichever operand has it.
    for (Case c : {Case{kUtf8, kLatin1, kLatin1}, Case{kLatin1, 30, 30}}) {
        SCOPED_TRACE(c.endCei);
        PassUnchanged::install(ctx()->nls, c.from, c.to);
        _HX3String* a = value(vc(kLatin1, 8, u"ab"));
        _HX3String* b = value(vc(c.endCei == 30 ? 30 : kUtf8, 8, u"cd"));
        _HX3String* t = target(kUtf16, 16, A);
        // Read after the operands are made, so that only the transcodings of the join itself would
        // change the count.
        uint64_t profiles = nls.calls("zrnlsTranscodeByTP");
        EXPECT_EQ(t->ops->cat(a, b, t), 0u);
        EXPECT_EQ(t->cei, c.endCei);
        EXPECT_EQ(value(t), "abcd");
        EXPECT_EQ(nls.calls("zrnlsTranscodeByTP"), profiles) << "moved, not transcoded";
        expectValid(t);
        // The pair is taken out again so that the next round runs with its own pair alone.
        PassUnchanged::remove(ctx()->nls);
    }
}

TEST_F(ConcatTest, CatReplacesWhateverTheTargetHeld) {
    _HX3String* t = target(kLatin1, 8, V);
    ASSERT_EQ(value(t), "old");
    _HX3String* a = value(vc(kLatin1, 8, u"x"));
    // A null pointer as an operand counts as a null value: with "x" it adds nothing, and two of
    // them make the target null.
    EXPECT_EQ(t->ops->cat(a, nullptr, t), 0u);
    EXPECT_EQ(value(t), "x");
    EXPECT_EQ(t->ops->cat(nullptr, nullptr, t), 0u);
    EXPECT_EQ(value(t), "<null>");
    expectValid(t);
}

TEST_F(ConcatTest, ANullTargetIsRefusedSilently) {
    _HX3String* a = value(vc(kLatin1, 8, u"x"));
    // Called through the operand's table, as there is no target to take one from. With no target
    // there is also nothing to set to missing, so the status is the only sign.
    EXPECT_EQ(a->ops->cat(a, a, nullptr), 0x803FC003u);
    EXPECT_EQ(a->ops->catStrip(a, a, nullptr), 0x803FC003u);
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(value(a), "x");
}

// The target itself as an operand: its text is read before it is rebuilt.
TEST_F(ConcatTest, TheTargetMayBeAnOperand) {
    _HX3String* t = value(vc(kLatin1, 64, u"ab"));
    _HX3String* x = value(vc(kUtf16, 8, u"\u00e9"));
    // The target is the first operand here, the second in the next call and both in the third, so
    // its text grows from two characters to three, four and eight. Written without a copy, the
    // second call would overwrite "ab" with the leading character before reading it.
    EXPECT_EQ(t->ops->cat(t, x, t), 0u);
    EXPECT_EQ(value(t), encode(kLatin1, u"ab\u00e9"));
    EXPECT_EQ(t->ops->cat(x, t, t), 0u);
    EXPECT_EQ(value(t), encode(kLatin1, u"\u00e9ab\u00e9"));
    EXPECT_EQ(t->ops->cat(t, t, t), 0u);
    EXPECT_EQ(value(t), encode(kLatin1, u"\u00e9ab\u00e9\u00e9ab\u00e9"));
    ASSERT_EQ(t->ops->assignBytes("  p ", 4, kLatin1, t), 0u);
    EXPECT_EQ(t->ops->catStrip(t, t, t), 0u);
    EXPECT_EQ(value(t), "pp");
    expectValid(t);
    // Two values were made, t and x, and two blocks are live, so no copy from the four calls is
    // left.
    EXPECT_EQ(kernel.liveBlocks(pool), 2u) << "the set-aside copies went back";
}

struct StripCase {
    const char* name;
    Val a, b;
    int32_t cei;
    int64_t maxlen;
    // None of the cases sets the adaptive flag, so the target ends in cei and no final encoding is
    // listed.
    uint32_t flags;
    const char16_t* expected;  // null: a null value
};

void PrintTo(const StripCase& c, std::ostream* os) {
    *os << c.name;
}

class Strip : public ConcatTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(Strip, CatStrip) {
    const StripCase& c = GetParam();
    _HX3String* a = value(c.a);
    _HX3String* b = value(c.b);
    _HX3String* t = target(c.cei, c.maxlen, c.flags);
    EXPECT_EQ(t->ops->catStrip(a, b, t), 0u);
    EXPECT_EQ(value(t), bytes(c.cei, c.expected));
    EXPECT_TRUE(codes().empty());
    expectValid(t);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Strip,
    ::testing::Values(
        StripCase{"BothEnds", vc(kLatin1, 8, u"  a  "), vc(kLatin1, 8, u" b"), kLatin1, 8, V, u"ab"},
        StripCase{"AllBlank", vc(kLatin1, 8, u"   "), vc(kLatin1, 8, u" "), kLatin1, 8, V, u""},
        StripCase{"BothNull", vnull(), vnull(), kLatin1, 8, V, nullptr},
        StripCase{"BothNullChar", vnull(), vnull(), kLatin1, 3, 0, u"   "},
        StripCase{"NullAndText", vnull(), vc(kLatin1, 8, u" x "), kLatin1, 8, V, u"x"},
        StripCase{"InnerBlanksStay", vc(kLatin1, 8, u" a b "), vc(kLatin1, 8, u"c d"), kLatin1, 8, V, u"a bc d"},
        StripCase{"CharOperands", {kLatin1, 4, 0, u"a"}, {kLatin1, 4, 0, u" b"}, kLatin1, 8, V, u"ab"},
        StripCase{"IntoACharTarget", vc(kLatin1, 8, u" a"), vc(kLatin1, 8, u"b "), kLatin1, 4, 0, u"ab  "},
        StripCase{"EbcdicBlanks", vc(kEbcdic, 8, u"  a "), vc(kEbcdic, 8, u" b"), kEbcdic, 8, V, u"ab"},
        StripCase{"Utf16TrailingSpaceOnly", vc(kUtf16, 16, u" a\u3000 "), vc(kUtf16, 8, u" b"), kUtf16, 16, V,
                  u"a\u3000b"},
        StripCase{"OtherWhiteSpaceStays", vc(kLatin1, 8, u"\ta\t"), vc(kLatin1, 8, u"b"), kLatin1, 8, V,
                  u"\ta\tb"},
        StripCase{"TwoEncodings", vc(kUtf16, 16, u" \u00e4 "), vc(kUtf8, 16, u" \u20ac "), kUtf8, 16, V,
                  u"\u00e4\u20ac"},
        StripCase{"NothingAfterACut", vc(kUtf16, 16, u" a\U00020000 "), vc(kUtf16, 8, u" x"), kUtf16, 4, V, u"a"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strtest
