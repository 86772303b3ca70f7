// Building a value from a stream of chunks (slots 50 to 52): plain copies,
// transcoded chunks that split characters, a full value, misuse of the
// stream and failing services.
#include "assign_support.h"
#include "string_fixture.h"

namespace strtest {
namespace {

// The first four are the stream's own answers to calls out of order or after a failure. For a
// stream that is not open or is opened twice, the tests expect the same value in the program's
// log.
constexpr uint32_t kNotOpen = 0x817FF407;
constexpr uint32_t kAlreadyOpen = 0x817FF408;
constexpr uint32_t kFailedBefore = 0x817FF409;
constexpr uint32_t kEndNotOpen = 0x817FF40A;
// Injected into a host service by failAt. The append returns it unchanged, while the log gets
// 0x817FF410.
constexpr uint32_t kFailed = 0x803FE806;

// The caller's record of a stream: the service writes what it consumed at +8.
struct StreamState {
    // These eight bytes put consumed at +8, so the order of the fields must stay as it is. The
    // tests read the count from the separate out argument, not from this record.
    uint64_t reserved = 0;
    uint64_t consumed = 0;
    uint64_t more[6] = {};
};

// One record and one consumed count serve every string of a test. Where two streams are fed in
// turn, each has to keep its progress in its own string.
class StreamAppend : public StringTest {
protected:
    // Appends a chunk; answers the status and keeps what was consumed.
    uint32_t append(_HX3String* s, const std::string& bytes, int32_t cei) {
        // The length goes along explicitly, so zero bytes inside a UTF-16 chunk do not end it.
        return s->ops->streamAppend(bytes.data(), static_cast<int64_t>(bytes.size()), cei, s, &consumed, &state);
    }

    // No append can report -7, so finding it afterwards means that the service did not write the
    // count. It is not reset between appends: a test that looks for "not written" later on must
    // set it again.
    int64_t consumed = -7;
    StreamState state;
};

// Chunks are kept as UTF-16 and encoded in the test, so one text serves both as input in from and
// as expected value in cei.
struct ChunksCase {
    int32_t cei;                   // of the string
    int32_t from;                  // of the chunks
    std::vector<std::u16string> chunks;
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter in its
// reports.
void PrintTo(const ChunksCase& c, std::ostream* os) {
    *os << "chunks of " << c.from << " into " << c.cei;
}

class StreamChunks : public StreamAppend, public ::testing::WithParamInterface<ChunksCase> {};

// A varying and a fixed string get the same chunks in turn. Until the end both hold just the bytes
// appended so far; only streamEnd pads the fixed one.
TEST_P(StreamChunks, EachChunkIsTakenWholeAndTheEndSettlesTheValue) {
    const ChunksCase& c = GetParam();
    // Room for eight characters of the widest size. The longest case has five, so nothing is cut
    // and every chunk can be consumed whole.
    const int64_t maxlen = 8 * maxBytesOf(c.cei);
    _HX3String* varying = make(c.cei, maxlen);
    _HX3String* fixed = make(c.cei, maxlen, 0);
    std::u16string whole;
    for (_HX3String* s : {varying, fixed}) ASSERT_EQ(s->ops->streamBegin(s), 0u);
    for (const std::u16string& chunk : c.chunks) {
        whole += chunk;
        const std::string bytes = encode(c.from, chunk);
        for (_HX3String* s : {varying, fixed}) {
            ASSERT_EQ(append(s, bytes, c.from), 0u);
            EXPECT_EQ(consumed, static_cast<int64_t>(bytes.size()));
            EXPECT_EQ(value(s), encode(c.cei, whole));
        }
        // The fixed string is not padded yet at this point, so only the varying one is checked
        // between chunks.
        expectValid(varying);
    }
    for (_HX3String* s : {varying, fixed}) {
        ASSERT_EQ(s->ops->streamEnd(s), 0u);
        EXPECT_EQ(s->flags & HX3STR_STREAMING, 0u);
        expectValid(s);
    }
    EXPECT_EQ(value(varying), encode(c.cei, whole));
    EXPECT_EQ(value(fixed), storedValue(c.cei, maxlen, false, whole));
    EXPECT_TRUE(codes().empty());
}

// The pairs mix copies within one encoding with conversions that shrink the bytes (UTF-8 to
// Latin-1) or widen them (Latin-1 to UTF-8), and with multi-byte encodings on either side.
INSTANTIATE_TEST_SUITE_P(
    Encodings, StreamChunks,
    ::testing::Values(ChunksCase{kLatin1, kLatin1, {u"abc", u"de"}}, ChunksCase{kEbcdic, kEbcdic, {u"abc", u"de"}},
                      ChunksCase{kLatin1, kUtf8, {u"\u00e4b", u"c\u00f6"}},
                      ChunksCase{kUtf8, kUtf8, {u"a\u00e4", u"\u65e5"}},
                      ChunksCase{kUtf8, kLatin1, {u"\u00e4", u"bc"}},
                      ChunksCase{kEucJp, kUtf8, {u"a\u65e5", u"\u672cb"}},
                      ChunksCase{kUtf16, kEucJp, {u"\u65e5x", u"yz"}},
                      ChunksCase{kUtf8, kUtf16, {u"ab", u"\u00e4"}}));

// The expected bytes are written out here, independent of the encoding helpers: five bytes in a
// room of eight give the fixed string three trailing blanks.
TEST_F(StreamAppend, TheFiveBytesAbcdeInAVarcharAndAChar) {
    _HX3String* varying = make(kLatin1, 8);
    _HX3String* fixed = make(kLatin1, 8, 0);
    for (_HX3String* s : {varying, fixed}) {
        ASSERT_EQ(s->ops->streamBegin(s), 0u);
        ASSERT_EQ(append(s, "abc", kLatin1), 0u);
        ASSERT_EQ(append(s, "de", kLatin1), 0u);
        ASSERT_EQ(s->ops->streamEnd(s), 0u);
    }
    EXPECT_EQ(value(varying), "abcde");
    EXPECT_EQ(value(fixed), "abcde   ");
}

// A chunk that ends inside a character: that character's bytes are not
// consumed, and the caller hands them over again with the next chunk.
TEST_F(StreamAppend, ACharacterSplitBetweenChunksIsTakenWhole) {
    _HX3String* s = make(kUtf16, 16);
    ASSERT_EQ(s->ops->streamBegin(s), 0u);
    // C3 opens a two-byte UTF-8 character, so only the one byte before it is consumed and the
    // status is still 0.
    ASSERT_EQ(append(s, "a\xc3", kUtf8), 0u);
    EXPECT_EQ(consumed, 1);
    // The chunk begins with the C3 that was not consumed: C3 A4 and b make three bytes, two
    // characters. The literal is split because a b directly after \xa4 would be read as part of
    // the hex escape.
    ASSERT_EQ(append(s, "\xc3\xa4" "b", kUtf8), 0u);
    EXPECT_EQ(consumed, 3);
    ASSERT_EQ(s->ops->streamEnd(s), 0u);
    EXPECT_EQ(value(s), encode(kUtf16, u"a\u00e4b"));
    expectValid(s);
}

TEST_F(StreamAppend, AnEmptyChunkTakesNothingAndLeavesConsumed) {
    _HX3String* s = make(kUtf8, 8);
    ASSERT_EQ(s->ops->streamBegin(s), 0u);
    ASSERT_EQ(append(s, "", kLatin1), 0u);
    EXPECT_EQ(consumed, -7);
    // A negative length counts as empty too. The call is made directly because append always
    // passes the real size. A caller must not read consumed after an empty chunk, as it keeps its
    // old value.
    EXPECT_EQ(s->ops->streamAppend("abc", -1, kLatin1, s, &consumed, &state), 0u);
    EXPECT_EQ(consumed, -7);
    EXPECT_EQ(value(s), "");
}

TEST_F(StreamAppend, AFullValueTakesWhatFitsAndIgnoresTheRest) {
    _HX3String* sbcs = holding(kLatin1, 6, HX3STR_VARYING, "");
    ASSERT_EQ(sbcs->ops->streamBegin(sbcs), 0u);
    ASSERT_EQ(append(sbcs, "abcd", kLatin1), 0u);
    // Four of six bytes are in use, so two of these ten are taken. The status stays 0; the
    // consumed count is what tells the caller of the cut.
    ASSERT_EQ(append(sbcs, "0123456789", kLatin1), 0u);
    EXPECT_EQ(consumed, 2);
    EXPECT_EQ(value(sbcs), "abcd01");
    // The append before left 2 here, so the mark is set again to show that a full value does not
    // write the count.
    consumed = -7;
    ASSERT_EQ(append(sbcs, "x", kLatin1), 0u);  // full: nothing is taken
    EXPECT_EQ(consumed, -7);

    _HX3String* wide = make(kUtf16, 6);
    ASSERT_EQ(wide->ops->streamBegin(wide), 0u);
    // Six bytes hold three UTF-16 characters. They come from one, two and one bytes of UTF-8,
    // hence four consumed, and y and z are left.
    ASSERT_EQ(append(wide, "a\xc3\xa4xyz", kUtf8), 0u);
    EXPECT_EQ(consumed, 4);
    for (_HX3String* s : {sbcs, wide}) {
        ASSERT_EQ(s->ops->streamEnd(s), 0u);
        expectValid(s);
    }
    EXPECT_EQ(value(wide), encode(kUtf16, u"a\u00e4x"));
    EXPECT_TRUE(codes().empty());
}

// Bytes are the limit while streaming; the end cuts to the declared characters.
TEST_F(StreamAppend, TheEndCutsAnOverlongValueAtACharacter) {
    _HX3String* varying = make(kUtf8, 8);  // two characters
    _HX3String* fixed = make(kUtf8, 8, 0);
    for (_HX3String* s : {varying, fixed}) {
        ASSERT_EQ(s->ops->streamBegin(s), 0u);
        ASSERT_EQ(append(s, "ab\xc3\xa4" "cdefghij", kUtf8), 0u);
        EXPECT_EQ(s->curlen, 8);
        ASSERT_EQ(s->ops->streamEnd(s), 0u);
        EXPECT_EQ(value(s), "ab");
        expectValid(s);
    }
}

// A second begin is not a harmless repeat: it answers an error, drops the "ab" already taken and
// closes the stream, so the caller has to begin once more.
TEST_F(StreamAppend, BeginningTwiceResetsTheValueAndClosesTheStream) {
    _HX3String* varying = make(kLatin1, 8);
    _HX3String* fixed = make(kLatin1, 4, 0);
    for (_HX3String* s : {varying, fixed}) {
        ASSERT_EQ(s->ops->streamBegin(s), 0u);
        ASSERT_EQ(append(s, "ab", kLatin1), 0u);
        EXPECT_EQ(s->ops->streamBegin(s), kAlreadyOpen);
        EXPECT_EQ(s->flags & HX3STR_STREAMING, 0u);
        expectValid(s);
    }
    // A missing value has two forms: a negative length for the varying string and blanks to the
    // full length for the fixed one.
    EXPECT_EQ(value(varying), "<null>");
    EXPECT_EQ(value(fixed), "    ");
    EXPECT_EQ(codes(), (std::vector<uint32_t>{kAlreadyOpen, kAlreadyOpen}));
}

TEST_F(StreamAppend, AppendingOrEndingWithoutAStreamLeavesTheValueMissing) {
    _HX3String* varying = holding(kLatin1, 8, HX3STR_VARYING, "keep");
    _HX3String* fixed = holding(kUtf8, 8, 0, "ab");
    fixed->curlen = 2;
    for (_HX3String* s : {varying, fixed}) {
        EXPECT_EQ(append(s, "xy", kLatin1), kNotOpen);
        EXPECT_EQ(consumed, -7);
        expectValid(s);
        // The refused append has already made the value missing. A new value is put in so that the
        // effect of the refused end can be seen on its own.
        put(s, "ab");
        EXPECT_EQ(s->ops->streamEnd(s), kEndNotOpen);
        expectValid(s);
    }
    EXPECT_EQ(value(varying), "<null>");
    EXPECT_EQ(value(fixed), "  ");
    EXPECT_EQ(codes(), (std::vector<uint32_t>{kNotOpen, kEndNotOpen, kNotOpen, kEndNotOpen}));
}

// Any other store ends the stream without the end's settling.
TEST_F(StreamAppend, AnotherStoreClosesTheStream) {
    _HX3String* s = make(kUtf8, 8);
    ASSERT_EQ(s->ops->streamBegin(s), 0u);
    ASSERT_EQ(s->ops->assignBytes("xy", 2, kLatin1, s), 0u);
    // The store has closed the stream, so the chunk is refused instead of being added behind "xy".
    EXPECT_EQ(append(s, "ab", kLatin1), kNotOpen);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{kNotOpen}));
}

// Reading the value out, measuring it and copying it from it leave the
// stream open.
TEST_F(StreamAppend, ReadingAndCopyingTheValueKeepTheStreamOpen) {
    _HX3String* s = make(kLatin1, 8);
    _HX3String* target = make(kUtf8, 8);
    ASSERT_EQ(s->ops->streamBegin(s), 0u);
    ASSERT_EQ(append(s, "ab", kLatin1), 0u);
    char out[8];
    int64_t written = 0;
    ASSERT_EQ(s->ops->toBytes(s, out, sizeof out, kUtf8, &written), 0u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(written)), "ab");
    int64_t estimate = 0;
    ASSERT_EQ(s->ops->byteEstimate(s, kUtf16, &estimate), 0u);
    uint64_t count = 0;
    ASSERT_EQ(s->ops->numChars(s, &count), 0u);
    // Only the target is stored into, so only a stream on the target would be closed; the source
    // is just read.
    ASSERT_EQ(target->ops->assign(s, target), 0u);
    EXPECT_EQ(value(target), "ab");
    EXPECT_EQ(s->flags & HX3STR_STREAMING, HX3STR_STREAMING);
    // The flag alone would not prove much: the next chunk must also land directly behind "ab",
    // giving "abcd" at the end.
    ASSERT_EQ(append(s, "cd", kLatin1), 0u);
    ASSERT_EQ(s->ops->streamEnd(s), 0u);
    EXPECT_EQ(value(s), "abcd");
    EXPECT_TRUE(codes().empty());
}

struct FaultCase {
    const char* service;
    int32_t from;
    // What the log holds, which differs from what the append returns: kFailed comes back while
    // 0x817FF410 is logged.
    std::vector<uint32_t> codes;  // of the failing append
    bool fixedToo;                // a CHAR has its whole buffer: it estimates nothing
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.service << " from " << c.from;
}

class StreamFaults : public StreamAppend, public ::testing::WithParamInterface<FaultCase> {};

// A failed append keeps the stream open: later appends are refused and the
// end makes the value missing.
TEST_P(StreamFaults, AFailedAppendFailsTheStream) {
    const FaultCase& c = GetParam();
    _HX3String* varying = make(kUtf8, 8);
    _HX3String* fixed = make(kUtf8, 8, 0);
    // The fixed string joins only where it calls the named service. Elsewhere the fault would not
    // be met and its append would succeed.
    std::vector<_HX3String*> under{varying};
    if (c.fixedToo) under.push_back(fixed);
    for (_HX3String* s : under) {
        clearLog();
        ASSERT_EQ(s->ops->streamBegin(s), 0u);
        // The fault hits a single call, so it is set again for each string. The later
        // kFailedBefore therefore comes from the stream's own memory of the failure, not from the
        // service failing again.
        nls.failAt(c.service, 1, kFailed);
        EXPECT_EQ(append(s, "bc", c.from), kFailed);
        // Even the fixed string has length -1 while its stream is failed; it gets its blanks only
        // from streamEnd.
        EXPECT_EQ(s->curlen, -1);
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(append(s, "d", c.from), kFailedBefore);
        EXPECT_EQ(s->flags & HX3STR_STREAMING, HX3STR_STREAMING);
        // The end answers 0 although the stream failed. A caller learns of the failure from the
        // append, not from here.
        ASSERT_EQ(s->ops->streamEnd(s), 0u);
        expectValid(s);
    }
    EXPECT_EQ(value(varying), "<null>");
    if (c.fixedToo) {
        EXPECT_EQ(value(fixed), "  ");
    }
}

// The strings are UTF-8, so the second case shows that a chunk in the string's own encoding still
// goes through zrnlsTranscodeStream there.
INSTANTIATE_TEST_SUITE_P(Services, StreamFaults,
                         ::testing::Values(FaultCase{"zrnlsTranscodeStream", kLatin1, {0x817FF410}, true},
                                           FaultCase{"zrnlsTranscodeStream", kUtf8, {0x817FF410}, true},
                                           FaultCase{"zrnlsByteEstimate", kLatin1, {0x817FF410}, false}));

// A cut at the room and the host's other-failure status take what was
// written and keep the stream going.
TEST_F(StreamAppend, StatusesThatAreAcceptedKeepTheStreamGoing) {
    for (uint32_t status : {0x803FE807u, 0x803FE814u}) {
        SCOPED_TRACE(status);
        _HX3String* s = make(kUtf8, 8);
        ASSERT_EQ(s->ops->streamBegin(s), 0u);
        nls.failAt("zrnlsTranscodeStream", 1, status);
        // The injected call writes nothing, so what is taken is empty: the append answers 0, "ab"
        // does not appear, and the next chunk starts the value.
        EXPECT_EQ(append(s, "ab", kLatin1), 0u);
        EXPECT_EQ(value(s), "");
        ASSERT_EQ(append(s, "cd", kLatin1), 0u);
        ASSERT_EQ(s->ops->streamEnd(s), 0u);
        EXPECT_EQ(value(s), "cd");
        expectValid(s);
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(StreamAppend, TheFailingServiceIsNamed) {
    _HX3String* s = make(kUtf8, 8);
    ASSERT_EQ(s->ops->streamBegin(s), 0u);
    nls.failAt("zrnlsTranscodeStream", 1, kFailed);
    EXPECT_EQ(append(s, "ab", kLatin1), kFailed);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    // The status is passed as a signed number: 0x803FE806 becomes -2143295482, which is why sx
    // extends its sign.
    EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"zrnlsTranscodeStream"), i(sx(kFailed))}));
}

TEST_F(StreamAppend, AnUnrepresentableCharacterFollowsThePolicy) {
    _HX3String* s = make(kLatin1, 8);
    ASSERT_EQ(s->ops->streamBegin(s), 0u);
    kernel.actAsOtherTask(true);
    // The euro sign is three bytes in UTF-8 and has no place in Latin-1. The whole append fails,
    // and the "a" before it is lost as well.
    EXPECT_EQ(append(s, "a\xe2\x82\xac", kUtf8), 0x817FF382u);
    kernel.actAsOtherTask(false);
    EXPECT_EQ(s->curlen, -1);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF382}));

    clearLog();
    program->globalBlock()->transcodePolicy = ZRHX_POLICY_IGNORE;
    _HX3String* ignored = make(kLatin1, 8);
    ASSERT_EQ(ignored->ops->streamBegin(ignored), 0u);
    ASSERT_EQ(append(ignored, "a\xe2\x82\xac", kUtf8), 0u);
    // With the ignoring policy all four bytes count as consumed, one for the a and three for the
    // euro sign. Two bytes are stored; the test fixes their number but not what stands for the
    // euro sign.
    EXPECT_EQ(consumed, 4);
    ASSERT_EQ(ignored->ops->streamEnd(ignored), 0u);
    EXPECT_EQ(value(ignored).size(), 2u);
    EXPECT_TRUE(codes().empty());
}

TEST_F(StreamAppend, OutOfMemoryWhileGrowing) {
    _HX3String* s = make(kLatin1, 64);
    ASSERT_EQ(s->ops->streamBegin(s), 0u);
    // Set after streamBegin, so the allocation that fails is the growth for the 20 bytes. The
    // string was made without a buffer.
    kernel.failAllocation(1);
    // Acting as another task lets the failure come back as a status. Without it, as in the second
    // half of this test, the append leaves through the program's recovery point and does not
    // return.
    kernel.actAsOtherTask(true);
    EXPECT_EQ(append(s, std::string(20, 'x'), kLatin1), 0x803FC002u);
    kernel.actAsOtherTask(false);
    EXPECT_EQ(s->curlen, -1);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
    EXPECT_EQ(append(s, "x", kLatin1), kFailedBefore);
    ASSERT_EQ(s->ops->streamEnd(s), 0u);
    EXPECT_EQ(value(s), "<null>");

    clearLog();
    _HX3String* owner = make(kUtf8, 64);
    ASSERT_EQ(owner->ops->streamBegin(owner), 0u);
    // Nothing that owns memory may live in the frames that the fatal exit leaves.
    const std::string chunk(20, 'x');
    kernel.failAllocation(1);
    // The exit carries the status out as its value, and the message is logged before the frames
    // are left.
    int ended = caught(program->recovery(), [&] {
        owner->ops->streamAppend(chunk.data(), 20, kLatin1, owner, &consumed, &state);
    });
    EXPECT_EQ(ended, static_cast<int>(0x803FC002));
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
}

// An adaptive string is only checked at the end; a value that breaks its
// invariants is not passed off as a result.
TEST_F(StreamAppend, AnAdaptiveStringIsCheckedAtTheEnd) {
    _HX3String* good = make(kUtf8, 16, HX3STR_VARYING | HX3STR_ADAPTIVE);
    ASSERT_EQ(good->ops->streamBegin(good), 0u);
    ASSERT_EQ(append(good, "\xe4" "b", kLatin1), 0u);
    ASSERT_EQ(good->ops->streamEnd(good), 0u);
    // The chunk's encoding is not taken over: the one byte E4 of Latin-1 is stored as C3 A4, and
    // the string stays UTF-8.
    EXPECT_EQ(good->cei, kUtf8);
    EXPECT_EQ(value(good), "\xc3\xa4" "b");
    expectValid(good);
    EXPECT_TRUE(codes().empty());

    _HX3String* overlong = make(kUtf8, 8, HX3STR_VARYING | HX3STR_ADAPTIVE);  // two characters
    ASSERT_EQ(overlong->ops->streamBegin(overlong), 0u);
    ASSERT_EQ(append(overlong, "abcdef", kLatin1), 0u);
    // Six characters fit the eight bytes but break the limit of two. A string without the adaptive
    // flag would be cut to "ab" with status 0; this one reports an error and becomes missing.
    EXPECT_EQ(overlong->ops->streamEnd(overlong), 0x817FF1ACu);
    EXPECT_EQ(value(overlong), "<null>");
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF1AC}));
    expectValid(overlong);

    clearLog();
    _HX3String* failed = make(kUtf8, 8, HX3STR_ADAPTIVE);  // CHAR
    ASSERT_EQ(failed->ops->streamBegin(failed), 0u);
    nls.failAt("zrnlsTranscodeStream", 1, kFailed);
    EXPECT_EQ(append(failed, "ab", kLatin1), kFailed);
    // After a failed append the end settles the adaptive fixed string like any other: status 0 and
    // two blanks, which pass as valid.
    ASSERT_EQ(failed->ops->streamEnd(failed), 0u);
    EXPECT_EQ(value(failed), "  ");
    expectValid(failed);
}

}  // namespace
}  // namespace strtest
