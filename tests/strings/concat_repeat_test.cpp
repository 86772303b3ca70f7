// Repeating a value (slot 23): count 0, the copy within one encoding and
// the write that stops at a full target, transcoded copies, null and empty
// sources, adaptive targets, counts at the end of the range, and the
// refusals of its arguments.
#include <climits>

#include "concat_support.h"

namespace strtest {
namespace {

// Drives the repeat operation of a string's ops table from a table of cases and from single tests.
// Each case builds a source, fills a target with old text and calls repeat, then compares the
// target's bytes, its final encoding and its validity. The count is the number of extra copies, so
// count 0 gives one copy and count 2 gives three. Output that does not fit is cut without any
// message. The later tests cover stale content, host calls, refused arguments and a target that is
// its own source.
constexpr uint32_t V = HX3STR_VARYING;
constexpr uint32_t A = HX3STR_VARYING | HX3STR_ADAPTIVE;

struct RepeatCase {
    const char* name;
    Val source;
    // Copies beyond the first: u"ab" with 2 gives u"ababab".
    int64_t count;
    int32_t cei;
    int64_t maxlen;
    // Without HX3STR_VARYING the target is CHAR, and the unused room is filled with blanks.
    uint32_t flags;
    const char16_t* expected;  // null: a null value
    // Differs from cei only where an adaptive target takes over the encoding of its source.
    int32_t endCei;
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
    *os << c.name;
}

class Repeat : public ConcatTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(Repeat, Values) {
    const RepeatCase& c = GetParam();
    _HX3String* s = value(c.source);
    // The target starts with old text, so bytes left over from it would show in the comparison.
    _HX3String* t = target(c.cei, c.maxlen, c.flags);
    EXPECT_EQ(t->ops->repeat(s, c.count, t), 0u);
    EXPECT_EQ(t->cei, c.endCei);
    // An expected nullptr becomes the text "<null>" here, so a null result is told apart from an
    // empty one.
    EXPECT_EQ(value(t), bytes(c.endCei, c.expected));
    EXPECT_TRUE(codes().empty());
    expectValid(t);
    expectValid(s);
}

// Cuts fall on whole characters. The UTF-8 rows agree with four declared bytes a character: 12
// bytes hold three, so u"ab" four times ends as u"aba", and 5 bytes hold one. With INT64_MAX the
// number of copies, count plus one, no longer fits in int64_t. With INT64_MAX / 2 - 1 and a
// declaration of 2 bytes the product is INT64_MAX - 1, which still fits.
INSTANTIATE_TEST_SUITE_P(
    Values, Repeat,
    ::testing::Values(
        RepeatCase{"CountZeroCopiesOnce", vc(kLatin1, 2, u"ab"), 0, kLatin1, 8, V, u"ab", kLatin1},
        RepeatCase{"DeclaredRoomCopiesAll", vc(kLatin1, 2, u"ab"), 2, kLatin1, 6, V, u"ababab", kLatin1},
        RepeatCase{"LastCopyCutAtTheRoom", vc(kLatin1, 2, u"ab"), 2, kLatin1, 5, V, u"ababa", kLatin1},
        RepeatCase{"ShortValueOfALongDeclaration", vc(kLatin1, 8, u"ab"), 2, kLatin1, 16, V, u"ababab", kLatin1},
        RepeatCase{"PaddedChar", vc(kLatin1, 2, u"ab"), 1, kLatin1, 6, 0, u"abab  ", kLatin1},
        RepeatCase{"CharSourceKeepsItsBlanks", {kLatin1, 3, 0, u"a"}, 1, kLatin1, 8, V, u"a  a  ", kLatin1},
        RepeatCase{"EmptySource", vc(kLatin1, 2, u""), 5, kLatin1, 6, V, u"", kLatin1},
        RepeatCase{"EmptySourceChar", vc(kLatin1, 2, u""), 5, kLatin1, 3, 0, u"   ", kLatin1},
        RepeatCase{"NullSource", vnull(), 1, kLatin1, 6, V, nullptr, kLatin1},
        RepeatCase{"NullSourceChar", vnull(), 1, kLatin1, 3, 0, u"   ", kLatin1},
        RepeatCase{"Utf16IntoSingleByteWhileTheyFit", vc(kUtf16, 4, u"ab"), 2, kLatin1, 8, V, u"ababab", kLatin1},
        RepeatCase{"Utf16IntoSingleByteCut", vc(kUtf16, 4, u"ab"), 2, kLatin1, 5, V, u"ababa", kLatin1},
        RepeatCase{"IntoUtf8", vc(kLatin1, 2, u"\u00e4"), 2, kUtf8, 24, V, u"\u00e4\u00e4\u00e4", kUtf8},
        RepeatCase{"IntoUtf8CutAtACharacter", vc(kUtf16, 4, u"\U0001F600"), 2, kUtf8, 9, V,
                   u"\U0001F600\U0001F600", kUtf8},
        RepeatCase{"IntoUtf8NoMoreCharactersThanDeclared", vc(kLatin1, 2, u"\u00e4"), 2, kUtf8, 5, V, u"\u00e4",
                   kUtf8},
        RepeatCase{"AdaptiveTakesTheSource", vc(kUtf16, 4, u"\u20ac"), 1, kLatin1, 8, A, u"\u20ac\u20ac", kUtf16},
        RepeatCase{"EndlessCountFillsTheRoom", vc(kLatin1, 2, u"ab"), INT64_MAX, kLatin1, 7, V, u"abababa", kLatin1},
        RepeatCase{"EndlessCountTranscoded", vc(kUtf16, 4, u"ab"), INT64_MAX - 1, kLatin1, 5, V, u"ababa", kLatin1},
        RepeatCase{"LargeCountWithinTheDeclared", vc(kLatin1, 2, u"a"), (INT64_MAX / 2) - 1, kLatin1, 3, 0, u"aaa",
                   kLatin1},
        // Bytes within the room may be more characters than declared: cut.
        RepeatCase{"MoreCharactersThanDeclared", vc(kUtf8, 8, u"ab"), 3, kUtf8, 12, V, u"aba", kUtf8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConcatTest, RepeatReplacesWhateverTheTargetHeld) {
    _HX3String* t = target(kLatin1, 8, 0);
    _HX3String* empty = value(vc(kLatin1, 2, u""));
    EXPECT_EQ(t->ops->repeat(empty, 0, t), 0u);
    EXPECT_EQ(value(t), "        ");
    expectValid(t);
}

// Copies of a value of the target's encoding that fit by declaration are
// made without asking the host anything.
TEST_F(ConcatTest, RepeatsThatFitAskTheHostNothing) {
    // Three copies of 2 declared bytes are exactly the 6 bytes of the target.
    _HX3String* s = value(vc(kLatin1, 2, u"ab"));
    _HX3String* t = target(kLatin1, 6, V);
    const char* services[] = {"zrnlsNeedTP", "zrnlsByteEstimate", "zrnlsMove", "zrnlsTranscodeByTP"};
    // The counters are read after both strings exist, so the host calls made by their assignments
    // do not count.
    std::vector<uint64_t> before;
    for (const char* service : services) before.push_back(nls.calls(service));
    EXPECT_EQ(t->ops->repeat(s, 2, t), 0u);
    EXPECT_EQ(value(t), "ababab");
    for (size_t n = 0; n < before.size(); ++n) EXPECT_EQ(nls.calls(services[n]), before[n]) << services[n];
    expectValid(t);
}

TEST_F(ConcatTest, RepeatRefusesMissingArguments) {
    _HX3String* s = value(vc(kLatin1, 8, u"a"));
    _HX3String* t = target(kLatin1, 8, V);
    // Without a target there is nowhere to report to: the status comes back, but no message is
    // logged.
    EXPECT_EQ(s->ops->repeat(s, 1, nullptr), 0x803FC003u);
    EXPECT_EQ(s->ops->repeat(nullptr, 1, nullptr), 0x803FC003u);
    EXPECT_TRUE(codes().empty());
    // With a target present, a null source and a negative count each log one message besides
    // returning the status.
    EXPECT_EQ(s->ops->repeat(nullptr, 1, t), 0x803FC003u);
    EXPECT_EQ(s->ops->repeat(s, -1, t), 0x803FC003u);
    auto m = messages();
    ASSERT_EQ(m.size(), 2u);
    for (const auto& message : m) {
        EXPECT_EQ(message.code, 0x817FF419u);
        EXPECT_EQ(message.args, std::vector<zrhost::MessageArg>{StringTest::t(u"HX3StrRepeat")});
    }
    EXPECT_EQ(value(t), "old") << "unchanged";
}

TEST_F(ConcatTest, RepeatTheTargetItself) {
    _HX3String* t = value(vc(kLatin1, 16, u"ab"));
    // The source text must survive while its own storage is being overwritten.
    EXPECT_EQ(t->ops->repeat(t, 2, t), 0u);
    EXPECT_EQ(value(t), "ababab");
    expectValid(t);
    EXPECT_EQ(kernel.liveBlocks(pool), 1u) << "the set-aside copy went back";
}

}  // namespace
}  // namespace strtest
