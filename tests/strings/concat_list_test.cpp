// Joining a list of values (slot 22): separators only between pieces that
// gave text, removal of leading and trailing blanks, null and empty pieces,
// pieces in different encodings, adaptive and fixed targets, and the
// refusals of its arguments.
#include "concat_support.h"

namespace strtest {
namespace {

constexpr uint32_t V = HX3STR_VARYING;
constexpr uint32_t A = HX3STR_VARYING | HX3STR_ADAPTIVE;
// Removal is chosen for each end separately, so the two bits are joined where both ends are meant.
constexpr uint32_t kBoth = HX3CAT_STRIP_LEADING | HX3CAT_STRIP_TRAILING;

struct ListCase {
    const char* name;
    std::vector<Val> pieces;          // the first, then the further ones
    // There are two ways to have no separator: encoding -1 passes a null pointer, while vnull()
    // passes a real value that is null. Both join the pieces directly.
    Val separator;  // of encoding -1: no separator at all
    uint32_t options;
    int32_t cei;                      // the target's
    int64_t maxlen;
    uint32_t flags;
    const char16_t* expected;  // null: a null value
    int32_t endCei;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class List : public ConcatTest, public ::testing::WithParamInterface<ListCase> {
protected:
    // Hands up to four further pieces through the argument list.
    uint32_t call(_HX3String* first, _HX3String* t, _HX3String* sep, uint32_t options,
                  const std::vector<_HX3String*>& more) {
        // The number of arguments in a variable argument list is fixed where the call is written,
        // so each count needs its own call. The last branch passes exactly four, so a case may
        // have five pieces at most, the first included.
        switch (more.size()) {
            case 0: return t->ops->catVA(first, t, sep, options, 0);
            case 1: return t->ops->catVA(first, t, sep, options, 1, more[0]);
            case 2: return t->ops->catVA(first, t, sep, options, 2, more[0], more[1]);
            case 3: return t->ops->catVA(first, t, sep, options, 3, more[0], more[1], more[2]);
            default: return t->ops->catVA(first, t, sep, options, 4, more[0], more[1], more[2], more[3]);
        }
    }
};

TEST_P(List, CatVA) {
    const ListCase& c = GetParam();
    std::vector<_HX3String*> made;
    for (const Val& v : c.pieces) made.push_back(value(v));
    _HX3String* sep = c.separator.cei >= 0 ? value(c.separator) : nullptr;
    _HX3String* t = target(c.cei, c.maxlen, c.flags);
    // The first piece has its own parameter and the rest go through the argument list, so a case
    // needs at least one piece.
    std::vector<_HX3String*> more(made.begin() + 1, made.end());
    EXPECT_EQ(call(made[0], t, sep, c.options, more), 0u);
    EXPECT_EQ(t->cei, c.endCei);
    EXPECT_EQ(value(t), bytes(c.endCei, c.expected));
    EXPECT_TRUE(codes().empty());
    expectValid(t);
}

// The -1 is a mark of this test only: it is checked before value() is called, so no value is made
// from it.
Val noSeparator() {
    return {-1, 0, 0, nullptr};
}

Val comma(int32_t cei = kLatin1) {
    return vc(cei, 4, u",");
}

// A separator waits until a later piece gives text: "a", null, empty and "b" make "a,b". When the
// room cuts a piece to nothing, its separator goes too: with six bytes of UTF-16, "a" and a comma
// take four, the pair needs four more, so only "a" stays, and "x" is not tried. A piece cut in
// part keeps it: "abc" and "def" in five bytes give "abc,d". Without trim mode only blanks are
// removed; with it tabs and U+3000 go as well.
INSTANTIATE_TEST_SUITE_P(
    Values, List,
    ::testing::Values(
        ListCase{"SeparatorOnlyBetweenText",
                 {vc(kLatin1, 8, u"a"), vnull(), vc(kLatin1, 8, u""), vc(kLatin1, 8, u"b")}, comma(), 0, kLatin1, 16,
                 V, u"a,b", kLatin1},
        ListCase{"LeadingNullAndEmpty", {vnull(), vc(kLatin1, 8, u""), vc(kLatin1, 8, u"a"), vc(kLatin1, 8, u"b")},
                 comma(), 0, kLatin1, 16, V, u"a,b", kLatin1},
        ListCase{"BlankPieceSkippedWithItsSeparator",
                 {vc(kLatin1, 8, u" a "), vc(kLatin1, 8, u"   "), vc(kLatin1, 8, u" b")}, comma(), kBoth, kLatin1,
                 16, V, u"a,b", kLatin1},
        ListCase{"TrailingOnly", {vc(kLatin1, 8, u" a "), vc(kLatin1, 8, u"b ")}, comma(),
                 HX3CAT_STRIP_TRAILING, kLatin1, 16, V, u" a,b", kLatin1},
        ListCase{"LeadingOnly", {vc(kLatin1, 8, u" a "), vc(kLatin1, 8, u"b ")}, comma(), HX3CAT_STRIP_LEADING,
                 kLatin1, 16, V, u"a ,b ", kLatin1},
        ListCase{"NoOptionRemovesNothing", {vc(kLatin1, 8, u" a "), vc(kLatin1, 8, u"b ")}, comma(), 0, kLatin1, 16,
                 V, u" a ,b ", kLatin1},
        ListCase{"BlanksOnlyWithoutTrimMode", {vc(kLatin1, 8, u"a\t"), vc(kLatin1, 8, u"b")}, comma(),
                 HX3CAT_STRIP_TRAILING, kLatin1, 16, V, u"a\t,b", kLatin1},
        ListCase{"WhiteSpaceInTrimMode", {vc(kLatin1, 8, u"a\t "), vc(kLatin1, 8, u"b")}, comma(),
                 HX3CAT_STRIP_TRAILING | HX3CAT_TRIM_MODE, kLatin1, 16, V, u"a,b", kLatin1},
        ListCase{"Utf16Pieces", {vc(kUtf16, 16, u" a\u3000 "), vc(kUtf16, 16, u" b")}, comma(kUtf16), kBoth, kUtf16,
                 32, V, u"a\u3000,b", kUtf16},
        ListCase{"Utf16WhiteSpaceInTrimMode", {vc(kUtf16, 16, u"a\u3000 "), vc(kUtf16, 16, u"b")}, comma(kUtf16),
                 HX3CAT_STRIP_TRAILING | HX3CAT_TRIM_MODE, kUtf16, 32, V, u"a,b", kUtf16},
        ListCase{"NoSeparatorPointer", {vc(kLatin1, 8, u"a"), vc(kLatin1, 8, u"b"), vc(kLatin1, 8, u"c")},
                 noSeparator(), 0, kLatin1, 16, V, u"abc", kLatin1},
        ListCase{"NullSeparatorValue", {vc(kLatin1, 8, u"a"), vc(kLatin1, 8, u"b"), vc(kLatin1, 8, u"c")},
                 vnull(), 0, kLatin1, 16, V, u"abc", kLatin1},
        ListCase{"AllNull", {vnull(), vnull(), vnull()}, comma(), 0, kLatin1, 16, V, nullptr, kLatin1},
        ListCase{"AllNullChar", {vnull(), vnull()}, comma(), 0, kLatin1, 3, 0, u"   ", kLatin1},
        ListCase{"SingleEmpty", {vc(kLatin1, 8, u"")}, comma(), 0, kLatin1, 16, V, u"", kLatin1},
        ListCase{"FirstOnly", {vc(kLatin1, 8, u"abc")}, comma(), 0, kLatin1, 16, V, u"abc", kLatin1},
        ListCase{"CutAtTheRoom", {vc(kLatin1, 8, u"abc"), vc(kLatin1, 8, u"def")}, comma(), 0, kLatin1, 5, V,
                 u"abc,d", kLatin1},
        ListCase{"CutAtTheRoomWithoutSeparator", {vc(kLatin1, 8, u"abc"), vc(kLatin1, 8, u"def")}, noSeparator(), 0,
                 kLatin1, 4, V, u"abcd", kLatin1},
        ListCase{"PaddedChar", {vc(kLatin1, 8, u"a"), vc(kLatin1, 8, u"b")}, comma(), 0, kLatin1, 6, 0, u"a,b   ",
                 kLatin1},
        ListCase{"MixedIntoAnAdaptiveTarget",
                 {vc(kLatin1, 8, u"\u00e4"), vc(kUtf16, 8, u"b"), vc(kEbcdic, 8, u"c")}, comma(kUtf8), 0, kLatin1,
                 32, A, u"\u00e4,b,c", kUtf8},
        ListCase{"SameEncodingAdaptiveTakesIt", {vc(kUtf16, 8, u"\u00e4"), vc(kUtf16, 8, u"b")}, comma(kUtf16), 0,
                 kLatin1, 32, A, u"\u00e4,b", kUtf16},
        ListCase{"FixedTargetOfAnotherEncoding", {vc(kLatin1, 8, u"\u00e4"), vc(kLatin1, 8, u"b")}, comma(), kBoth,
                 kUtf16, 32, V, u"\u00e4,b", kUtf16},
        ListCase{"SeparatorOfAnotherEncoding", {vc(kLatin1, 8, u"a"), vc(kLatin1, 8, u"b")}, vc(kUtf16, 8, u"\u00b7"),
                 0, kLatin1, 16, V, u"a\u00b7b", kLatin1},
        ListCase{"TranscodedAndCut", {vc(kLatin1, 8, u"abc"), vc(kLatin1, 8, u"def")}, comma(), 0, kUtf16, 10, V,
                 u"abc,d", kUtf16},
        // Bytes within the room may be more characters than declared: cut.
        ListCase{"MoreCharactersThanDeclared", {vc(kUtf8, 8, u"ab"), vc(kUtf8, 8, u"cd")}, noSeparator(), 0, kUtf8, 8,
                 V, u"ab", kUtf8},
        ListCase{"MoreCharactersThanDeclaredChar", {vc(kUtf8, 8, u"ab"), vc(kUtf8, 8, u"cd")}, comma(kUtf8), 0, kUtf8,
                 8, 0, u"ab", kUtf8},
        // Nothing is written after a cut, no separator either.
        ListCase{"NothingAfterACut", {vc(kUtf16, 8, u"a\U00020000"), vc(kUtf16, 8, u"x")}, comma(kUtf16), 0, kUtf16,
                 4, V, u"a", kUtf16},
        ListCase{"NothingAfterACutWithoutSeparator", {vc(kUtf16, 8, u"a\U00020000"), vc(kUtf16, 8, u"x")},
                 noSeparator(), 0, kUtf16, 4, V, u"a", kUtf16},
        ListCase{"NoSeparatorBeforeAPieceCutToNothing",
                 {vc(kUtf16, 8, u"a"), vc(kUtf16, 8, u"\U00020000"), vc(kUtf16, 8, u"x")}, comma(kUtf16), 0, kUtf16,
                 6, V, u"a", kUtf16},
        ListCase{"NothingAfterACutStripped", {vc(kUtf16, 8, u" a\U00020000"), vc(kUtf16, 8, u"x ")}, comma(kUtf16),
                 kBoth, kUtf16, 4, V, u"a", kUtf16},
        ListCase{"NothingAfterACutChar", {vc(kUtf16, 8, u"a\U00020000"), vc(kUtf16, 8, u"x")}, comma(kUtf16), 0,
                 kUtf16, 4, 0, u"a ", kUtf16},
        ListCase{"MultiByteWithinTheDeclared", {vc(kEucJp, 9, u"\u3042"), vc(kEucJp, 9, u"b")}, comma(kEucJp), 0,
                 kEucJp, 12, V, u"\u3042,b", kEucJp}),
    [](const auto& info) { return std::string(info.param.name); });

// Pieces of the target's encoding whose bytes fit the declared characters
// are copied without asking the host anything.
TEST_F(ConcatTest, ListsThatFitAskTheHostNothing) {
    _HX3String* a = value(vc(kLatin1, 8, u"a"));
    _HX3String* b = value(vc(kLatin1, 8, u"b"));
    _HX3String* sep = value(comma());
    _HX3String* t = target(kLatin1, 16, V);
    const char* services[] = {"zrnlsNeedTP", "zrnlsByteEstimate", "zrnlsMove", "zrnlsTranscodeByTP"};
    // Making the operands may itself have called these services, so the counts are compared with
    // those taken here, not with zero.
    std::vector<uint64_t> before;
    for (const char* service : services) before.push_back(nls.calls(service));
    // Tried without and with a separator, the longest result being five bytes for a room of
    // sixteen. The options are 0 in both calls, so no removal of blanks is asked for.
    EXPECT_EQ(t->ops->catVA(a, t, nullptr, 0, 1, b), 0u);
    EXPECT_EQ(value(t), "ab");
    EXPECT_EQ(t->ops->catVA(a, t, sep, 0, 2, b, a), 0u);
    EXPECT_EQ(value(t), "a,b,a");
    for (size_t n = 0; n < before.size(); ++n) EXPECT_EQ(nls.calls(services[n]), before[n]) << services[n];
    expectValid(t);
}

TEST_F(ConcatTest, CatVARefusesMissingArguments) {
    _HX3String* a = value(vc(kLatin1, 8, u"a"));
    _HX3String* t = target(kLatin1, 8, V);
    // All refusals that are logged name the function in this one argument. The helper is qualified
    // because the local t hides it.
    const std::vector<zrhost::MessageArg> named{StringTest::t(u"HX3StrCatVA")};

    // Without a target the call is refused with the status alone, as in the joins of two values.
    EXPECT_EQ(a->ops->catVA(a, nullptr, nullptr, 0, 0), 0x803FC003u);
    EXPECT_TRUE(codes().empty());

    // A null first pointer and a negative count can be seen from the fixed arguments, before the
    // target is touched. Both are therefore logged, but the target keeps its old text.
    EXPECT_EQ(a->ops->catVA(nullptr, t, nullptr, 0, 1, a), 0x803FC003u);
    EXPECT_EQ(a->ops->catVA(a, t, nullptr, 0, -1), 0x803FC003u);
    auto m = messages();
    ASSERT_EQ(m.size(), 2u);
    for (const auto& message : m) {
        EXPECT_EQ(message.code, 0x817FF419u);
        EXPECT_EQ(message.args, named);
    }
    EXPECT_EQ(value(t), "old") << "unchanged";

    clearLog();
    // The null pointer stands behind a valid piece, and this refusal leaves the target null, not
    // unchanged. The cast gives the argument the pointer type the list is made of, since a bare
    // nullptr would be passed as a void pointer. A piece that is a null value is no error; only a
    // missing pointer is.
    EXPECT_EQ(a->ops->catVA(a, t, nullptr, 0, 2, a, static_cast<_HX3String*>(nullptr)), 0x803FC003u);
    m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 0x817FF419u);
    EXPECT_EQ(m[0].args, named);
    EXPECT_EQ(value(t), "<null>") << "missing";
    expectValid(t);
}

TEST_F(ConcatTest, CatVAAPieceOrTheSeparatorMayBeTheTarget) {
    _HX3String* t = value(vc(kLatin1, 64, u"ab"));
    _HX3String* x = value(vc(kLatin1, 8, u"x"));
    _HX3String* dash = value(vc(kLatin1, 8, u"-"));
    // The target is both the first and the last piece, so its old text must last until the end of
    // the join: "ab", "-", "x", "-", "ab". Read from the target itself, the last piece would
    // already be overwritten or longer.
    EXPECT_EQ(t->ops->catVA(t, t, dash, 0, 2, x, t), 0u);
    EXPECT_EQ(value(t), "ab-x-ab");
    // Now the target is the separator: the seven characters of "ab-x-ab" stand between two "x",
    // which makes nine. In the next call it is the further piece, and one more "x" goes in front.
    EXPECT_EQ(t->ops->catVA(x, t, t, 0, 1, x), 0u);
    EXPECT_EQ(value(t), "xab-x-abx");
    EXPECT_EQ(t->ops->catVA(x, t, nullptr, 0, 1, t), 0u);
    EXPECT_EQ(value(t), "xxab-x-abx");
    expectValid(t);
    // One block each for t, x and dash; a copy kept by one of the three calls would raise the
    // count.
    EXPECT_EQ(kernel.liveBlocks(pool), 3u) << "the set-aside copies went back";
}

}  // namespace
}  // namespace strtest
