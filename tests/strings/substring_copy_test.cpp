// Copying a run of characters out of a string value (slot 39), in
// single-byte, multi-byte and UTF-16 encodings.
#include <algorithm>
#include <type_traits>

#include "assign_support.h"
#include "string_fixture.h"

namespace strtest {
namespace {

using SubStr = StringTest;

// Status for a start that lies past the last character of the source. The target then becomes
// null, and these tests expect no message with it.
constexpr uint32_t kBeyond = 0x803FE841;
// Status for a position below 1, a negative length or a null target pointer. A target that was
// passed keeps its value.
constexpr uint32_t kBadArgument = 0x803FC003;
constexpr int32_t kEncodings[] = {kLatin1, kUtf8, kEucJp, kUtf16};

// Positions start at 1, and both position and length count characters: "abc" with position 3 and
// length 10 gives "c", because a length past the end is cut at the end.
struct CopyCase {
    std::u16string text;
    int64_t position;
    int64_t length;
    std::u16string expected;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << "position " << c.position << " length " << c.length;
}

class SubStrRuns : public StringTest, public ::testing::WithParamInterface<CopyCase> {};

// The same run in every encoding, into a VARCHAR and a CHAR target of the
// source's encoding.
TEST_P(SubStrRuns, CopiesTheRunInEveryEncoding) {
    const CopyCase& c = GetParam();
    for (int32_t cei : kEncodings) {
        SCOPED_TRACE(cei);
        // Sizes given to holding and make are bytes, so the room in characters depends on the
        // encoding: the CHAR of 24 bytes below has room for 6 characters in UTF-8 and 12 units in
        // UTF-16.
        _HX3String* source = holding(cei, 64, HX3STR_VARYING, encode(cei, c.text));
        _HX3String* varying = make(cei, 48);
        _HX3String* fixed = make(cei, 24, 0);
        ASSERT_EQ(source->ops->subStr(source, c.position, c.length, varying), 0u);
        ASSERT_EQ(source->ops->subStr(source, c.position, c.length, fixed), 0u);
        // Source and expected text pass through the same encode, so the comparison works on the
        // bytes of the encoding under test.
        EXPECT_EQ(value(varying), encode(cei, c.expected));
        EXPECT_EQ(value(fixed), storedValue(cei, 24, false, c.expected));
        // The source is only read: its text must be the same after both copies.
        EXPECT_EQ(value(source), encode(cei, c.text));
        EXPECT_TRUE(codes().empty());
        expectValid(varying);
        expectValid(fixed);
    }
}

// A length of 0 gives an empty value, not a null one, even at the last character. A length of 2^40
// on a text of three characters copies the whole text, so the length has to be limited before it
// is narrowed to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Runs, SubStrRuns,
    ::testing::Values(CopyCase{u"abc", 3, 10, u"c"}, CopyCase{u"abc", 1, 3, u"abc"}, CopyCase{u"abc", 2, 0, u""},
                      CopyCase{u"abc", 3, 0, u""}, CopyCase{u"\u00e4\u00f6\u00fc", 1, 2, u"\u00e4\u00f6"},
                      CopyCase{u"\u00e4\u00f6\u00fc", 2, 1, u"\u00f6"},
                      CopyCase{u"x\u65e5\u672c\u8a9e", 2, 2, u"\u65e5\u672c"},
                      CopyCase{u"x\u65e5\u672c\u8a9e", 3, 100, u"\u672c\u8a9e"},
                      CopyCase{u"ab\u65e5", 1, int64_t{1} << 40, u"ab\u65e5"}));

TEST_F(SubStr, PositionsCountCharactersNotBytes) {
    // Two characters of three bytes each, then "ab". The literal is split because "a" and "b" are
    // hex digits and would otherwise join the escape before them. Position 3 is thus byte offset
    // 6.
    _HX3String* source = holding(kUtf8, 32, HX3STR_VARYING, "\xe6\x97\xa5\xe6\x9c\xac" "ab");
    _HX3String* target = make(kUtf8, 32);
    ASSERT_EQ(source->ops->subStr(source, 3, 1, target), 0u);
    EXPECT_EQ(value(target), "a");
    ASSERT_EQ(source->ops->subStr(source, 2, 2, target), 0u);
    EXPECT_EQ(value(target), "\xe6\x9c\xac" "a");
}

TEST_F(SubStr, ARunOfAValueIntoItself) {
    for (int32_t cei : kEncodings) {
        SCOPED_TRACE(cei);
        _HX3String* s = holding(cei, 32, HX3STR_VARYING, encode(cei, u"ab\u00e4cd"));
        // Source and target are one object, so the run must be taken before the write disturbs it:
        // characters 2 to 4 of the old text move to the front, and the length shrinks from five
        // characters to three.
        ASSERT_EQ(s->ops->subStr(s, 2, 3, s), 0u);
        EXPECT_EQ(value(s), encode(cei, u"b\u00e4c"));
        expectValid(s);
    }
}

TEST_F(SubStr, ARunBeyondTheTextLeavesTheTargetMissingSilently) {
    for (int32_t cei : kEncodings) {
        SCOPED_TRACE(cei);
        _HX3String* source = holding(cei, 64, HX3STR_VARYING, encode(cei, u"abc"));
        // Both targets start with "old", so a null or blank result can only come from the call.
        _HX3String* varying = holding(cei, 16, HX3STR_VARYING, encode(cei, u"old"));
        _HX3String* fixed = holding(cei, 16, 0, storedValue(cei, 16, false, u"old"));
        // Position 4 is the first one past "abc". The low 32 bits of 2^33 are zero, so a position
        // narrowed too early would no longer look like one beyond the text.
        for (int64_t position : {int64_t{4}, int64_t{1} << 33}) {
            EXPECT_EQ(source->ops->subStr(source, position, 1, varying), kBeyond);
            EXPECT_EQ(source->ops->subStr(source, position, 1, fixed), kBeyond);
            EXPECT_EQ(value(varying), "<null>");
            // A CHAR shows a missing value by its stored content, so it is compared with
            // missingValue instead of "<null>".
            EXPECT_EQ(value(fixed), missingValue(cei, 16, false));
            expectValid(varying);
            expectValid(fixed);
        }
    }
    EXPECT_TRUE(codes().empty());
}

// "日本" is six bytes in UTF-8: position 4 is within the bytes but not a
// character the iterator can reach.
TEST_F(SubStr, APositionTheIteratorCannotReachIsBeyondTheText) {
    // The same text takes four bytes in EUC-JP, so position 4 is within the byte count there too.
    for (int32_t cei : {kUtf8, kEucJp}) {
        SCOPED_TRACE(cei);
        _HX3String* source = holding(cei, 16, HX3STR_VARYING, encode(cei, u"\u65e5\u672c"));
        _HX3String* target = holding(cei, 16, HX3STR_VARYING, "x");
        EXPECT_EQ(source->ops->subStr(source, 4, 1, target), kBeyond);
        EXPECT_EQ(value(target), "<null>");
        // Position 3 is just after the last character. The move over two characters can succeed,
        // but nothing is left to copy, and that counts as beyond the text as well.
        EXPECT_EQ(source->ops->subStr(source, 3, 1, target), kBeyond);
    }
    EXPECT_TRUE(codes().empty());
}

// The host's iterator counts in 32 bits.
static_assert(std::is_same_v<decltype(zrnlsSMVt::charIter),
                             int32_t (*)(zrnlsSM*, zrnlsCharIterator*, int32_t, int32_t, uint32_t)>);

// Records every count the iterator is moved by.
struct CountSpy {
    // The table that was in place before install. charIter forwards to it, so it must be set
    // before the first call through the spy.
    static inline const zrnlsSMVt* original = nullptr;
    // A full copy of the original table with one slot changed, so the other services keep working
    // while the spy is in place.
    static inline zrnlsSMVt vt{};
    static inline std::vector<int32_t> counts;

    static int32_t charIter(zrnlsSM* sm, zrnlsCharIterator* it, int32_t origin, int32_t count, uint32_t reserved) {
        counts.push_back(count);
        return original->charIter(sm, it, origin, count, reserved);
    }
    // Must be paired with remove. A second install without it would take the spy's own table as
    // the original, and charIter would then call itself without end.
    static void install(zrnlsSM* sm) {
        original = sm->vt;
        vt = *original;
        vt.charIter = charIter;
        sm->vt = &vt;
        counts.clear();
    }
    static void remove(zrnlsSM* sm) { sm->vt = original; }
};

// A length beyond the iterator's 32 bits is moved in parts, and reaches
// the end of the text.
TEST_F(SubStr, ALengthBeyondThirtyTwoBitsIsMovedInParts) {
    _HX3String* source = holding(kEucJp, 16, HX3STR_VARYING, encode(kEucJp, u"ab\u65e5c"));
    _HX3String* target = make(kEucJp, 16);
    _HX3String* replaced = holding(kEucJp, 16, HX3STR_VARYING, encode(kEucJp, u"xyz"));
    // Cut to 32 bits, these lengths would become 1, 0 and a negative number. Each would give a
    // wrong run, whereas the right answer is the rest of the text.
    for (int64_t length : {(int64_t{1} << 32) + 1, int64_t{1} << 40, int64_t{INT32_MAX} + 1}) {
        SCOPED_TRACE(length);
        CountSpy::install(source->sm);
        ASSERT_EQ(source->ops->subStr(source, 2, length, target), 0u);
        EXPECT_EQ(value(target), encode(kEucJp, u"b\u65e5c"));
        // The source now serves as the target: from position 3 on, its two characters give way to
        // "xyz".
        ASSERT_EQ(source->ops->replaceSubStr(replaced, 3, length, source), 0u);
        EXPECT_EQ(value(source), encode(kEucJp, u"abxyz"));
        // The spy goes before put refills the source for the next length, so the recorded counts
        // come from the two calls under test alone.
        CountSpy::remove(source->sm);
        put(source, encode(kEucJp, u"ab\u65e5c"));
        // At least one step uses the largest count the iterator takes, and no step may be
        // negative, which would show an overflow in the splitting.
        EXPECT_NE(std::find(CountSpy::counts.begin(), CountSpy::counts.end(), INT32_MAX), CountSpy::counts.end());
        for (int32_t count : CountSpy::counts) EXPECT_GE(count, 0);
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(SubStr, BadArgumentsAreReportedUnderItsNameAndLeaveTheTarget) {
    _HX3String* source = holding(kUtf8, 16, HX3STR_VARYING, "abc");
    _HX3String* target = holding(kUtf8, 16, HX3STR_VARYING, "keep");
    for (auto [position, length] : {std::pair<int64_t, int64_t>{0, 1}, {-5, 1}, {1, -1}}) {
        // The log is emptied in each round, so exactly one message belongs to each bad pair.
        clearLog();
        EXPECT_EQ(source->ops->subStr(source, position, length, target), kBadArgument);
        auto m = messages();
        ASSERT_EQ(m.size(), 1u);
        // The message code differs from the returned status; the message names the function as its
        // argument.
        EXPECT_EQ(m[0].code, 0x817FF419u);
        EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"HX3SubStr")}));
        EXPECT_EQ(value(target), "keep");
    }
    clearLog();
    // A null target gives the same status but no message.
    EXPECT_EQ(source->ops->subStr(source, 1, 1, nullptr), kBadArgument);
    EXPECT_TRUE(codes().empty());
}

TEST_F(SubStr, ANullSourceMakesTheTargetMissing) {
    _HX3String* source = make(kLatin1, 16);
    _HX3String* varying = holding(kUtf8, 16, HX3STR_VARYING, "x");
    _HX3String* fixed = holding(kUtf8, 8, 0, "xy");
    // Eight bytes are room for two UTF-8 characters, so the length is set to the two bytes of "xy"
    // and then normalized.
    fixed->curlen = 2;
    ASSERT_EQ(HX3StrNormalizeLength(fixed), 0u);
    // A null source is not an error: the status is 0, unlike a start beyond the text.
    ASSERT_EQ(source->ops->subStr(source, 1, 1, varying), 0u);
    ASSERT_EQ(source->ops->subStr(source, 1, 1, fixed), 0u);
    EXPECT_EQ(value(varying), "<null>");
    EXPECT_EQ(value(fixed), "  ");  // two characters of up to four bytes
    expectValid(varying);
    expectValid(fixed);
    EXPECT_TRUE(codes().empty());
}

TEST_F(SubStr, TheTargetCutsTranscodesAndAdapts) {
    _HX3String* source = holding(kUtf8, 32, HX3STR_VARYING, encode(kUtf8, u"a\u00e4bcdef"));
    _HX3String* small = make(kUtf8, 8);  // two characters
    // Four characters are asked for and two arrive. The limit is characters, not bytes: all four
    // would take five bytes and fit into eight.
    ASSERT_EQ(source->ops->subStr(source, 2, 4, small), 0u);
    EXPECT_EQ(value(small), encode(kUtf8, u"\u00e4b"));
    _HX3String* latin = make(kLatin1, 8);
    ASSERT_EQ(source->ops->subStr(source, 2, 3, latin), 0u);
    EXPECT_EQ(value(latin), "\xe4" "bc");
    // Eight bytes are four UTF-16 units, so the two copied characters are followed by two blanks.
    _HX3String* wide = make(kUtf16, 8, 0);
    ASSERT_EQ(source->ops->subStr(source, 1, 2, wide), 0u);
    EXPECT_EQ(value(wide), encode(kUtf16, u"a\u00e4  "));
    _HX3String* adaptive = make(kLatin1, 16, HX3STR_VARYING | HX3STR_ADAPTIVE);
    ASSERT_EQ(source->ops->subStr(source, 2, 1, adaptive), 0u);
    // An adaptive target takes over the source's encoding, so the Latin-1 string ends up as UTF-8
    // and nothing is transcoded to Latin-1.
    EXPECT_EQ(adaptive->cei, kUtf8);
    EXPECT_EQ(value(adaptive), encode(kUtf8, u"\u00e4"));
    for (_HX3String* s : {small, latin, wide, adaptive}) expectValid(s);
    EXPECT_TRUE(codes().empty());
}

TEST_F(SubStr, TheIteratorsFailures) {
    _HX3String* source = holding(kEucJp, 16, HX3STR_VARYING, encode(kEucJp, u"a\u65e5bc"));
    _HX3String* target = make(kEucJp, 16);
    // The move to the start fails: beyond the text.
    nls.failAt("zrnlsCharIter", 1, static_cast<uint32_t>(-99));
    EXPECT_EQ(source->ops->subStr(source, 2, 1, target), kBeyond);
    EXPECT_EQ(value(target), "<null>");
    // The move to the end of the run fails: the run reaches the end.
    nls.failAt("zrnlsCharIter", 2, static_cast<uint32_t>(-99));
    // failAt counts calls from the moment it is set: the move to the start is the first, the move
    // to the run's end the second. When the second fails, the text is copied to its end although
    // one character was asked for.
    ASSERT_EQ(source->ops->subStr(source, 2, 1, target), 0u);
    EXPECT_EQ(value(target), encode(kEucJp, u"\u65e5bc"));
    expectValid(target);
    EXPECT_TRUE(codes().empty());
}

TEST_F(SubStr, OutOfMemoryGrowingTheTarget) {
    _HX3String* source = holding(kUtf8, 64, HX3STR_VARYING, std::string(40, 'x'));
    _HX3String* target = make(kUtf8, 64);
    // Set after both strings exist, so the allocation that fails is the one that grows the target
    // for 30 characters.
    kernel.failAllocation(1);
    // While acting as another task, the call returns the status to its caller. Without this, the
    // same failure ends in the program's recovery, as the second half shows.
    kernel.actAsOtherTask(true);
    EXPECT_EQ(source->ops->subStr(source, 2, 30, target), 0x803FC002u);
    kernel.actAsOtherTask(false);
    EXPECT_EQ(value(target), "<null>");
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
    expectValid(target);

    clearLog();
    kernel.failAllocation(1);
    int ended = caught(program->recovery(), [&] { source->ops->subStr(source, 2, 30, target); });
    EXPECT_EQ(ended, static_cast<int>(0x803FC002));
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
}

}  // namespace
}  // namespace strtest
