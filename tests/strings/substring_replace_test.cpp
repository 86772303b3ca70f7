// Overwriting a run of characters of a target in place (slot 40), in
// single-byte, multi-byte and UTF-16 encodings.
#include "assign_support.h"
#include "string_fixture.h"

namespace strtest {
namespace {

using ReplaceSubStr = StringTest;

// Returned silently when the iterator cannot reach a character, but together with a message when a
// transcoded replacement does not fit.
constexpr uint32_t kBeyond = 0x803FE841;
constexpr uint32_t kBadArgument = 0x803FC003;
// The status that the tests make a service fail with. It must come back from replaceSubStr
// unchanged.
constexpr uint32_t kFailed = 0x803FE806;
constexpr int32_t kEncodings[] = {kLatin1, kUtf8, kEucJp, kUtf16};

// The run starts at the 1-based position and covers length characters. A shorter replacement is
// filled up with blanks, a longer one is cut to the run.
struct ReplaceCase {
    std::u16string target;
    std::u16string replacement;
    int64_t position;
    int64_t length;
    std::u16string expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << "position " << c.position << " length " << c.length;
}

class ReplaceRuns : public StringTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Six characters of room in every encoding; the replacement in the target's
// own encoding and in UTF-16 or Latin-1 (transcoded), the target VARCHAR and
// CHAR.
TEST_P(ReplaceRuns, ReplacesTheRunInEveryEncoding) {
    const ReplaceCase& c = GetParam();
    for (int32_t cei : kEncodings) {
        // The second encoding always differs from the target's, so each case runs once without and
        // once with transcoding.
        for (int32_t from : {cei, cei == kUtf16 ? kLatin1 : kUtf16}) {
            SCOPED_TRACE(::testing::Message() << "target " << cei << " replacement " << from);
            // Room is given in bytes, so six characters need six times the widest character of the
            // encoding.
            const int64_t maxlen = 6 * maxBytesOf(cei);
            _HX3String* replacement = holding(from, 32, HX3STR_VARYING, encode(from, c.replacement));
            _HX3String* varying = holding(cei, maxlen, HX3STR_VARYING, encode(cei, c.target));
            // The CHAR is blank-padded from the start, so a position after its text falls on
            // blanks that are already there, while the VARCHAR has to grow.
            _HX3String* fixed = holding(cei, maxlen, 0, storedValue(cei, maxlen, false, c.target));
            // The method is called on the replacement; the string that changes is the last
            // argument.
            ASSERT_EQ(replacement->ops->replaceSubStr(replacement, c.position, c.length, varying), 0u);
            ASSERT_EQ(replacement->ops->replaceSubStr(replacement, c.position, c.length, fixed), 0u);
            EXPECT_EQ(value(varying), encode(cei, c.expected));
            EXPECT_EQ(value(fixed), storedValue(cei, maxlen, false, c.expected));
            EXPECT_EQ(value(replacement), encode(from, c.replacement));
            EXPECT_TRUE(codes().empty());
            expectValid(varying);
            expectValid(fixed);
        }
    }
}

// In "abcdef", position 2 and length 4 cover "bcde": "XY" goes in, two blanks fill the run and "f"
// stays. Length 1 lets only "X" in, and length 0 changes nothing. For "ab" and position 5,
// positions 3 and 4 become blanks before "Z". A run may extend past the text, but not past the six
// characters of room.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReplaceRuns,
    ::testing::Values(ReplaceCase{u"abcdef", u"XY", 2, 4, u"aXY  f"}, ReplaceCase{u"abcdef", u"XY", 2, 1, u"aXcdef"},
                      ReplaceCase{u"abcdef", u"XY", 2, 2, u"aXYdef"}, ReplaceCase{u"abcdef", u"", 2, 3, u"a   ef"},
                      ReplaceCase{u"abcdef", u"XY", 1, 0, u"abcdef"}, ReplaceCase{u"ab", u"Z", 5, 1, u"ab  Z"},
                      ReplaceCase{u"ab", u"Z", 3, 1, u"abZ"}, ReplaceCase{u"abc", u"XYZ", 2, 3, u"aXYZ"},
                      ReplaceCase{u"\u00e4\u00f6\u00fc", u"\u00df", 2, 1, u"\u00e4\u00df\u00fc"},
                      ReplaceCase{u"\u00e4\u00f6\u00fc", u"a\u00df", 1, 3, u"a\u00df "},
                      ReplaceCase{u"abcdef", u"\u00e9\u00e8", 6, 2, u"abcde\u00e9"},    // cut at the size
                      ReplaceCase{u"abcdef", u"XY", 5, int64_t{1} << 40, u"abcdXY"}));  // cut at the size

TEST_F(ReplaceSubStr, MultiByteCharactersOfDifferentWidths) {
    for (int32_t cei : {kUtf8, kEucJp, kUtf16}) {
        SCOPED_TRACE(cei);
        _HX3String* target = holding(cei, 64, HX3STR_VARYING, encode(cei, u"a\u65e5b\u672cc"));
        _HX3String* wide = holding(kUtf8, 32, HX3STR_VARYING, encode(kUtf8, u"\u8a9ex\u00e4"));
        // In UTF-8 the three characters replaced take seven bytes and the new ones six, so the
        // final "c" has to move. Character counts alone do not give the offsets.
        ASSERT_EQ(wide->ops->replaceSubStr(wide, 2, 3, target), 0u);
        EXPECT_EQ(value(target), encode(cei, u"a\u8a9ex\u00e4c"));
        _HX3String* narrow = holding(cei, 32, HX3STR_VARYING, encode(cei, u"z"));
        // Two characters become "z" and a blank. In UTF-8 four bytes shrink to two, and the rest
        // must close up behind them.
        ASSERT_EQ(narrow->ops->replaceSubStr(narrow, 2, 2, target), 0u);
        EXPECT_EQ(value(target), encode(cei, u"az \u00e4c"));
        expectValid(target);
    }
    EXPECT_TRUE(codes().empty());
}

// A count that slot 0 has just cached is taken as it is; otherwise slot 36
// counts (and caches) the characters.
TEST_F(ReplaceSubStr, CachedCharacterCountsAreUsed) {
    _HX3String* replacement = holding(kUtf8, 32, HX3STR_VARYING, encode(kUtf8, u"\u00e4\u00f6"));
    _HX3String* target = holding(kEucJp, 30, HX3STR_VARYING, encode(kEucJp, u"\u65e5\u672cab"));
    const uint64_t before = nls.calls("zrnlsNumChars");
    ASSERT_EQ(replacement->ops->replaceSubStr(replacement, 2, 2, target), 0u);
    // Neither value has a cached count yet, so the two strings cost one count each.
    EXPECT_EQ(nls.calls("zrnlsNumChars") - before, 2u);
    EXPECT_EQ(value(target), encode(kEucJp, u"\u65e5\u00e4\u00f6b"));
    expectValid(replacement);
    expectValid(target);
    const uint64_t cached = nls.calls("zrnlsNumChars");
    // The target now has four characters, so position 5 appends directly. A wrong count left by
    // the first call would show here as a gap or as an overwritten character.
    ASSERT_EQ(replacement->ops->replaceSubStr(replacement, 5, 1, target), 0u);
    EXPECT_EQ(nls.calls("zrnlsNumChars"), cached);
    EXPECT_EQ(value(target), encode(kEucJp, u"\u65e5\u00e4\u00f6b\u00e4"));
    expectValid(target);
    EXPECT_TRUE(codes().empty());
}

// The replacement's bytes are read where they are after the target grew.
TEST_F(ReplaceSubStr, AValueReplacesARunOfItself) {
    _HX3String* grows = holding(kLatin1, 64, HX3STR_VARYING, "ab");
    const int64_t allocated = grows->alloclen;
    // Position 5 lies two past the end of "ab", so the result needs six bytes: the old text, two
    // blanks and the old text again. The check on alloclen confirms that the buffer did grow.
    ASSERT_EQ(grows->ops->replaceSubStr(grows, 5, 2, grows), 0u);
    EXPECT_EQ(value(grows), "ab  ab");
    EXPECT_GT(grows->alloclen, allocated);
    _HX3String* wide = holding(kUtf8, 64, HX3STR_VARYING, encode(kUtf8, u"\u65e5a b"));
    // The run is one character, so only the first character of the value replaces the "a". One
    // byte becomes three, and the tail moves up by two within the same value.
    ASSERT_EQ(wide->ops->replaceSubStr(wide, 2, 1, wide), 0u);
    EXPECT_EQ(value(wide), encode(kUtf8, u"\u65e5\u65e5 b"));
    for (_HX3String* s : {grows, wide}) expectValid(s);
}

TEST_F(ReplaceSubStr, BadArgumentsAreReportedUnderItsNameAndLeaveTheTarget) {
    _HX3String* replacement = holding(kUtf8, 16, HX3STR_VARYING, "XY");
    _HX3String* target = holding(kUtf8, 16, HX3STR_VARYING, "keep");  // four characters of room
    // Position 5 is past the four characters the target can ever hold, so it is a bad argument. A
    // position past the text but within the room would be filled with blanks instead.
    for (auto [position, length] : {std::pair<int64_t, int64_t>{0, 1}, {-1, 1}, {1, -1}, {5, 1}}) {
        clearLog();
        EXPECT_EQ(replacement->ops->replaceSubStr(replacement, position, length, target), kBadArgument);
        auto m = messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, 0x817FF419u);
        EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"HX3ReplaceSubStr")}));
        EXPECT_EQ(value(target), "keep");
    }
    clearLog();
    // As with a null target elsewhere, the status is returned but nothing is logged.
    EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 1, 1, nullptr), kBadArgument);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ReplaceSubStr, ANullReplacementOrTargetLeavesTheTargetMissing) {
    _HX3String* null = make(kLatin1, 8);
    _HX3String* replacement = holding(kLatin1, 8, HX3STR_VARYING, "XY");
    _HX3String* varying = holding(kLatin1, 8, HX3STR_VARYING, "abc");
    _HX3String* fixed = holding(kLatin1, 4, 0, "abcd");
    _HX3String* missing = make(kLatin1, 8);
    // A null on either side gives status 0 and a missing target: the old text is not kept, and a
    // null target is not filled from the replacement.
    EXPECT_EQ(null->ops->replaceSubStr(null, 1, 1, varying), 0u);
    EXPECT_EQ(null->ops->replaceSubStr(null, 1, 1, fixed), 0u);
    EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 1, 1, missing), 0u);
    EXPECT_EQ(value(varying), "<null>");
    // The missing CHAR reads as blanks over its full four bytes.
    EXPECT_EQ(value(fixed), "    ");
    EXPECT_EQ(value(missing), "<null>");
    for (_HX3String* s : {varying, fixed, missing}) expectValid(s);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ReplaceSubStr, APositionTheIteratorCannotReachIsBeyondTheText) {
    _HX3String* replacement = holding(kUtf8, 8, HX3STR_VARYING, "X");
    _HX3String* target = holding(kEucJp, 30, HX3STR_VARYING, encode(kEucJp, u"a\u65e5bc"));
    nls.failAt("zrnlsCharIter", 1, static_cast<uint32_t>(-99));
    // The first iterator call is the move to the start in the target. Its failure leaves no place
    // to write, so the target becomes null.
    EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 2, 1, target), kBeyond);
    EXPECT_EQ(value(target), "<null>");
    expectValid(target);
    // The move to the end of the run fails: the run reaches the end.
    put(target, encode(kEucJp, u"a\u65e5bc"));
    // Counted from here, call 2 is the move to the run's end. Its failure is no error: everything
    // after "a" belongs to the run and gives way to "X".
    nls.failAt("zrnlsCharIter", 2, static_cast<uint32_t>(-99));
    ASSERT_EQ(replacement->ops->replaceSubStr(replacement, 2, 1, target), 0u);
    EXPECT_EQ(value(target), "aX");
    // A long replacement cut to the run by its own iterator.
    _HX3String* longer = holding(kUtf8, 16, HX3STR_VARYING, encode(kUtf8, u"\u00e4\u00f6\u00fc"));
    // Three characters meet a run of one, so the replacement must be cut. With position 1 the
    // first iterator call is that cut, and its failure also makes the target null.
    nls.failAt("zrnlsCharIter", 1, static_cast<uint32_t>(-99));
    EXPECT_EQ(longer->ops->replaceSubStr(longer, 1, 1, target), kBeyond);
    EXPECT_EQ(value(target), "<null>");
    EXPECT_TRUE(codes().empty());
}

// The room of a transcoded replacement is what it takes in the target's
// encoding; a target that holds it is not grown.
TEST_F(ReplaceSubStr, ATranscodedReplacementTakesTheRoomItNeeds) {
    _HX3String* replacement = holding(kLatin1, 8, HX3STR_VARYING, "\xe4\xf6\xfc\xdf");
    _HX3String* target = holding(kUtf8, 48, HX3STR_VARYING, "abcdefgh");
    // The starting allocation is checked because the test depends on it. The result needs 1 + 8 +
    // 3 = 12 bytes and fits into 16; reserving four bytes for each new character would need 1 + 16
    // + 3 = 20 and force a growth.
    ASSERT_EQ(target->alloclen, 16);
    ASSERT_EQ(replacement->ops->replaceSubStr(replacement, 2, 4, target), 0u);
    EXPECT_EQ(value(target), "a\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f" "fgh");
    EXPECT_EQ(target->alloclen, 16);
    expectValid(target);
}

// A replacement that takes more units in the target than characters in
// itself: every character of it arrives, or the call is refused with a
// message.
TEST_F(ReplaceSubStr, AReplacementWiderInTheTargetKeepsEveryCharacter) {
    // One character that takes four bytes in UTF-8 and two units in UTF-16, so character and unit
    // counts differ after transcoding.
    const std::string grin = encode(kUtf8, u"\U0001F600");
    // The room in maxlen is bytes, so 16 means eight UTF-16 units. Flags of 0 stand for a CHAR.
    struct Case {
        const char* what;
        int64_t maxlen;
        uint32_t flags;
        int64_t length;
        std::u16string expected;
    };
    // With length 1 only "b" goes, and the text grows from four units to five. With length 2 "bc"
    // goes, and one blank is added because one character of two is missing, although the new one
    // already fills two units. The CHAR is then padded to eight units.
    const Case cases[] = {
        {"varchar, one for one", 32, HX3STR_VARYING, 1, u"a\U0001F600cd"},
        {"varchar, one for two", 32, HX3STR_VARYING, 2, u"a\U0001F600 d"},
        {"char of eight", 16, 0, 1, u"a\U0001F600cd   "},
        {"char of eight, one for two", 16, 0, 2, u"a\U0001F600 d   "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clearLog();
        _HX3String* replacement = holding(kUtf8, 8, HX3STR_VARYING, grin);
        _HX3String* target = holding(kUtf16, k.maxlen, k.flags, storedValue(kUtf16, k.maxlen, k.flags != 0, u"abcd"));
        ASSERT_EQ(replacement->ops->replaceSubStr(replacement, 2, k.length, target), 0u);
        EXPECT_EQ(value(target), encode(kUtf16, k.expected));
        EXPECT_TRUE(codes().empty());
        expectValid(target);
    }
    // No room for the second unit: refused and reported, never cut.
    for (uint32_t flags : {HX3STR_VARYING, 0u}) {
        clearLog();
        _HX3String* replacement = holding(kUtf8, 8, HX3STR_VARYING, grin);
        // Eight bytes are four units, already full with "abcd". Replacing "b" by two units would
        // need five, and cutting would leave half a character.
        _HX3String* target = holding(kUtf16, 8, flags, encode(kUtf16, u"abcd"));
        EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 2, 1, target), kBeyond);
        EXPECT_EQ(value(target), flags ? "<null>" : encode(kUtf16, u"    "));
        // Unlike a start the iterator cannot reach, this refusal is logged, once for each call.
        EXPECT_EQ(codes(), (std::vector<uint32_t>{kBeyond}));
        expectValid(target);
    }
}

// The nth call of the service, counted from failAt, is the one that fails. The remaining fields
// are the status and the messages expected from it.
struct FaultCase {
    const char* service;
    uint64_t nth;
    int32_t from;  // encoding of the replacement
    uint32_t status;
    std::vector<zrhost::Message> messages;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.service << " #" << c.nth << " from " << c.from;
}

class ReplaceFaults : public StringTest, public ::testing::WithParamInterface<FaultCase> {};

// Each service fails once: the status is returned, the target is missing
// and only the status check speaks.
TEST_P(ReplaceFaults, AFailingServiceLeavesTheTargetMissing) {
    const FaultCase& c = GetParam();
    _HX3String* replacement = holding(c.from, 16, HX3STR_VARYING, encode(c.from, u"\u00e4"));
    _HX3String* target = holding(kUtf8, 32, HX3STR_VARYING, encode(kUtf8, u"ab\u00f6cd"));
    // This has to be set as well, because the move is only reached when the transcoding finds that
    // it needs no profile.
    if (std::string(c.service) == "zrnlsMove") nls.failAt("zrnlsNeedTP", 2, 0);  // no profile: a move
    nls.failAt(c.service, c.nth, kFailed);
    // The target has room for eight characters and the run covers positions 5 to 8. The
    // replacement fills one of them, so the call also needs padding, which the zrnlsBlankPad case
    // relies on.
    EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 5, 4, target), c.status);
    EXPECT_EQ(value(target), "<null>");
    auto m = messages();
    ASSERT_EQ(m.size(), c.messages.size());
    // Only code and arguments are compared; the first field of a message, left empty by failed, is
    // not checked.
    for (size_t k = 0; k < m.size(); ++k) {
        EXPECT_EQ(m[k].code, c.messages[k].code);
        EXPECT_EQ(m[k].args, c.messages[k].args);
    }
    expectValid(target);
}

// The status is an argument of the message as a signed number: it passes through int32_t first, so
// the 64-bit value is negative.
zrhost::Message failed(const char16_t* service) {
    return zrhost::Message{"", 0x817FF410, {std::u16string(service), int64_t{static_cast<int32_t>(kFailed)}}};
}

// The replacement's encoding selects the path: UTF-8 matches the target and needs no transcoding,
// so it is used for padding, while Latin-1 leads to the estimate and the transcoding or move.
INSTANTIATE_TEST_SUITE_P(
    Services, ReplaceFaults,
    ::testing::Values(FaultCase{"zrnlsNumChars", 1, kUtf16, kFailed, {failed(u"zrnlsNumChars")}},
                      FaultCase{"zrnlsBlankPad", 1, kUtf8, kFailed, {failed(u"zrnlsBlankPad")}},
                      FaultCase{"zrnlsTranscodeByTP", 1, kLatin1, kFailed, {failed(u"zrnlsTranscodeByTP")}},
                      FaultCase{"zrnlsMove", 1, kLatin1, kFailed, {failed(u"zrnlsMove")}},
                      FaultCase{"zrnlsByteEstimate", 1, kLatin1, kFailed, {failed(u"zrnlsByteEstimate")}}));

TEST_F(ReplaceSubStr, PaddingFailsInTheGapOrAfterTheReplacement) {
    _HX3String* replacement = holding(kUtf8, 8, HX3STR_VARYING, "Z");
    _HX3String* target = holding(kUtf8, 40, HX3STR_VARYING, "ab");
    nls.failAt("zrnlsBlankPad", 1, kFailed);  // the gap before position 5
    EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 5, 1, target), kFailed);
    EXPECT_EQ(value(target), "<null>");
    // The first failure left the target null, so it needs a new value before the second one.
    put(target, "abcdef");
    // "Z" in a run of three leaves two blanks to write, and this time there is no gap, so the
    // first padding call is the one after the replacement.
    nls.failAt("zrnlsBlankPad", 1, kFailed);  // the run's padding
    EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 2, 3, target), kFailed);
    EXPECT_EQ(value(target), "<null>");
    // The log is not cleared in between: one message from each failure.
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF410, 0x817FF410}));
    expectValid(target);
}

TEST_F(ReplaceSubStr, ACharacterThatCannotBeRepresentedFollowsThePolicy) {
    _HX3String* replacement = holding(kUtf8, 8, HX3STR_VARYING, encode(kUtf8, u"\u20ac"));
    _HX3String* target = holding(kLatin1, 8, HX3STR_VARYING, "abc");
    kernel.actAsOtherTask(true);
    // The euro sign has no place in Latin-1. Under the policy in force at the start, that is an
    // error which makes the target null.
    EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 2, 1, target), 0x817FF382u);
    kernel.actAsOtherTask(false);
    EXPECT_EQ(value(target), "<null>");
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF382}));
    program->globalBlock()->transcodePolicy = ZRHX_POLICY_IGNORE;
    put(target, "abc");
    ASSERT_EQ(replacement->ops->replaceSubStr(replacement, 2, 1, target), 0u);
    // The byte put in for the character is left open. The test only requires that it takes one
    // place and that its neighbours stay.
    EXPECT_EQ(value(target).size(), 3u);
    EXPECT_EQ(value(target)[0], 'a');
    EXPECT_EQ(value(target)[2], 'c');
    expectValid(target);
}

TEST_F(ReplaceSubStr, OutOfMemoryGrowingTheTarget) {
    _HX3String* replacement = holding(kLatin1, 64, HX3STR_VARYING, std::string(30, 'x'));
    _HX3String* target = holding(kLatin1, 64, HX3STR_VARYING, "ab");
    // The result needs 1 + 30 bytes, more than the short target has allocated, so the next
    // allocation is the growth of the target.
    kernel.failAllocation(1);
    kernel.actAsOtherTask(true);
    EXPECT_EQ(replacement->ops->replaceSubStr(replacement, 2, 30, target), 0x803FC002u);
    kernel.actAsOtherTask(false);
    EXPECT_EQ(value(target), "<null>");
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
    expectValid(target);

    clearLog();
    // The failed call left the target null, and a null target would be left alone without any
    // allocation. It needs its text back for the failure to occur again.
    put(target, "ab");
    kernel.failAllocation(1);
    // Without acting as another task the call does not return: the failure reaches the recovery,
    // and caught delivers its code.
    int ended = caught(program->recovery(), [&] { replacement->ops->replaceSubStr(replacement, 2, 30, target); });
    EXPECT_EQ(ended, static_cast<int>(0x803FC002));
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
}

}  // namespace
}  // namespace strtest
