// Transcoding through profiles: cuts at the capacity fall on a character
// boundary of the target and are flagged; unrepresentable and malformed
// characters are substituted and flagged; without a request record the
// outcome comes back as the status; streams keep incomplete characters back.
#include <thread>

#include "nls/transcoder.h"
#include "nls_fixture.h"

namespace nlstest {
namespace {

// Separate bits of one outcome word, so a call that both substitutes and cuts can report both.
constexpr uint32_t kCut = ZRNLS_OUTCOME_CUT;
constexpr uint32_t kSub = ZRNLS_OUTCOME_UNREPRESENTABLE;

// "a" U+00E9 U+20AC U+1F600: 1 + 2 + 3 + 4 bytes in UTF-8.
const std::string kUtf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
// The same four characters in 2 + 2 + 2 + 4 bytes. The total is 10, as in UTF-8, but the character
// boundaries lie elsewhere.
const std::string kUtf16 = icuEncode("UTF-16LE", u"a\u00E9\u20AC\U0001F600");

class NlsTranscodeTest : public NlsTest {};

// The capacity counts target bytes. Into UTF-8, 5 bytes hold "a" and the two-byte character, 3 in
// all, as the euro sign would end at 6. Into UTF-16, 9 bytes still give 6, because the pair needs
// 10.
TEST_F(NlsTranscodeTest, CutsAtTheLastWholeTargetCharacter) {
    struct Case {
        int32_t source, target;
        std::string text;
        int64_t capacity;
        size_t written;
    } cases[] = {
        {25, 20, kUtf16, 0, 0},  {25, 20, kUtf16, 1, 1},  {25, 20, kUtf16, 2, 1},
        {25, 20, kUtf16, 3, 3},  {25, 20, kUtf16, 5, 3},  {25, 20, kUtf16, 6, 6},
        {25, 20, kUtf16, 9, 6},  {20, 25, kUtf8, 7, 6},   {20, 25, kUtf8, 9, 6},   // never half a pair
        {20, 27, kUtf8, 7, 4},   {20, 26, kUtf8, 15, 12},
        {20, 120, "\xE6\x97\xA5\xE6\x9C\xAC", 3, 2},                                  // two Shift_JIS characters
        {20, 122, "a\xF0\x9F\x98\x80", 4, 1},                                          // a four-byte GB18030 character
        {20, 29, "abc\xC3\xA9", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.target << " capacity " << c.capacity);
        zrnlsTP* profile = tp(c.source, c.target);
        // With ample room the same profile gives the uncut text, and the cut result has to be a
        // prefix of it.
        std::string whole = transcode(profile, c.text, 64).text;
        Result r = transcode(profile, c.text, c.capacity);
        EXPECT_EQ(r.status, 0u);
        // Exact equality also rules out the substitution flag, as each character here exists in
        // its target.
        EXPECT_EQ(r.outcome, kCut);
        EXPECT_EQ(r.text, whole.substr(0, c.written));
    }
}

TEST_F(NlsTranscodeTest, WholeTextAtExactCapacityIsNotACut) {
    // Ten bytes are just what the text needs. Filling the room is no cut as long as no source is
    // left.
    Result r = transcode(tp(25, 20), kUtf16, 10);
    EXPECT_EQ(r.outcome, 0u);
    EXPECT_EQ(r.text, kUtf8);
}

// One flag covers both causes, a character the target lacks and source bytes that are malformed.
// The substitute belongs to the target: 0x1A or 0x3F in the byte encodings here, U+FFFD in the
// Unicode ones. An encoded surrogate gives three of them, one for each byte.
TEST_F(NlsTranscodeTest, UnrepresentableAndMalformedAreSubstitutedAndFlagged) {
    struct Case {
        int32_t source, target;
        std::string text;
        std::string expected;
    } cases[] = {
        {20, 29, "a\xE2\x82\xAC" "b", "a\x1A" "b"},            // the euro sign has no Latin-1 byte
        {20, 28, "\xC3\xA9", "\x1A"},
        {20, 77, "\xE2\x82\xAC", "\x3F"},                   // IBM-037 substitutes 0x3F
        {20, 25, "a\xC3" "b", icuEncode("UTF-16LE", u"a\uFFFDb")},  // a lead byte without its trail
        {20, 25, "\xED\xA0\x80", icuEncode("UTF-16LE", u"\uFFFD\uFFFD\uFFFD")},  // an encoded surrogate
        {25, 20, std::string("\x00\xD8" "a\x00", 4), "\xEF\xBF\xBD" "a"},         // a lone surrogate
        {20, 25, "ab\xE2\x82", icuEncode("UTF-16LE", u"ab\uFFFD")},               // cut off at the end
        {28, 20, "a\x80", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.target);
        Result r = transcode(tp(c.source, c.target), c.text, 64);
        EXPECT_EQ(r.status, 0u);
        EXPECT_EQ(r.outcome, kSub);
        EXPECT_EQ(r.text, c.expected);
    }
}

TEST_F(NlsTranscodeTest, OnlyWhatIsWrittenCountsAsSubstituted) {
    zrnlsTP* profile = tp(20, 29);
    // The two letters fill the room before the euro sign is reached, so its substitution must not
    // be reported.
    Result beyond = transcode(profile, "ab\xE2\x82\xAC", 2);
    EXPECT_EQ(beyond.outcome, kCut);
    EXPECT_EQ(beyond.text, "ab");
    // Here the substitute is written first and takes one byte, "a" takes the other, and "b" is
    // cut, so both flags are set.
    Result within = transcode(profile, "\xE2\x82\xAC" "ab", 2);
    EXPECT_EQ(within.outcome, kSub | kCut);
    EXPECT_EQ(within.text, "\x1A" "a");
}

TEST_F(NlsTranscodeTest, WithoutARequestTheOutcomeIsTheStatus) {
    struct Case {
        std::string text;
        int64_t capacity;
        uint32_t status;
    } cases[] = {
        {"abc", 3, 0},
        {"abc", 2, ZRNLS_S_TRUNCATED},
        {"\xE2\x82\xAC" "bc", 3, ZRNLS_S_SUBSTITUTED},
        {"\xE2\x82\xAC" "bc", 2, ZRNLS_S_SUBSTITUTED},  // both: the substitution wins
    };
    zrnlsTP* profile = tp(20, 29);
    for (const Case& c : cases) {
        // The last argument withholds the request record, which leaves the status as the only
        // place for the outcome.
        Result r = transcode(profile, c.text, c.capacity, false);
        EXPECT_EQ(r.status, c.status) << c.text << " " << c.capacity;
    }
}

// The mapping tests substitution first, then the cut, then whatever else is set. 0x4 alone has no
// status of its own and means failure, but 0x6 also holds the cut bit and so reads as truncated.
TEST_F(NlsTranscodeTest, OutcomeWordsMapToStatuses) {
    struct Case {
        uint32_t outcome, status;
    } cases[] = {
        {0, 0},
        {kSub, ZRNLS_S_SUBSTITUTED},
        {kCut, ZRNLS_S_TRUNCATED},
        {kSub | kCut, ZRNLS_S_SUBSTITUTED},
        {0x4, ZRNLS_S_FAILED},
        {0x6, ZRNLS_S_TRUNCATED},
    };
    for (const Case& c : cases) EXPECT_EQ(zrhost::outcomeStatus(c.outcome), c.status) << c.outcome;
}

// With equal source and target, malformed bytes are neither replaced nor flagged. The capacity
// still cuts between characters: 8 bytes would split the four-byte character that starts at 6, so
// 6 are written.
TEST_F(NlsTranscodeTest, IdentityProfilesPassBytesUnchanged) {
    std::string malformed = "a\xFF\xC3\xA9";
    Result r = transcode(tp(20, 20), malformed, 64);
    EXPECT_EQ(r.outcome, 0u);
    EXPECT_EQ(r.text, malformed);
    Result cut = transcode(tp(20, 20), kUtf8, 8);
    EXPECT_EQ(cut.outcome, kCut);
    EXPECT_EQ(cut.text, kUtf8.substr(0, 6));
    Result latin = transcode(tp(29, 29), "\x80\xFF", 1);
    EXPECT_EQ(latin.outcome, kCut);
    EXPECT_EQ(latin.text, "\x80");
}

TEST_F(NlsTranscodeTest, EmptyTextAndBadArguments) {
    zrnlsTP* profile = tp(20, 25);
    Result empty = transcode(profile, "", 4);
    EXPECT_EQ(empty.status, 0u);
    EXPECT_EQ(empty.outcome, 0u);
    EXPECT_EQ(empty.text, "");
    int64_t written = 0;
    char out[4];
    // A negative capacity, null text with a length and a null target with room are each refused. A
    // null target is accepted only with capacity 0, as the last call shows.
    EXPECT_EQ(profile->vt->transcode(profile, "ab", 2, out, -1, &written, nullptr), zrhost::ZRNLS_S_BAD_ARGUMENT);
    EXPECT_EQ(profile->vt->transcode(profile, nullptr, 2, out, 4, &written, nullptr), zrhost::ZRNLS_S_BAD_ARGUMENT);
    EXPECT_EQ(profile->vt->transcode(profile, "ab", 2, nullptr, 4, &written, nullptr), zrhost::ZRNLS_S_BAD_ARGUMENT);
    // No room at all: a cut with nothing written.
    EXPECT_EQ(profile->vt->transcode(profile, "ab", 2, nullptr, 0, &written, nullptr), ZRNLS_S_TRUNCATED);
    EXPECT_EQ(written, 0);
}

// What one streaming call gave back. consumed counts source bytes, while the size of text counts
// target bytes.
struct Stream {
    uint32_t status;
    std::string text;
    uint32_t outcome;
    uint64_t consumed;
};

// Feeds one chunk with a new state and request, and trims the output to the bytes reported as
// written.
Stream streamOnce(zrnlsTP* profile, std::string_view chunk, int64_t room) {
    std::string out(static_cast<size_t>(room), '\0');
    int64_t written = -1;
    // Both fields start with marker values: 0x99 has to be replaced by the real count of consumed
    // bytes, and 0x55 has to survive the call.
    zrhost::TranscodeStreamState state{0x55, 0x99};
    zrnlsTranscodeRequest request{};
    uint32_t status = profile->vt->transcodeStream(profile, chunk.data(), static_cast<int64_t>(chunk.size()),
                                                   out.data(), room, &written, &state, &request);
    EXPECT_EQ(state.reserved, 0x55u) << "only +0x08 is the service's";
    out.resize(static_cast<size_t>(written));
    return {status, out, request.outcome, state.consumed};
}

// Unlike the whole-text call, which substitutes a character cut off at the end, a stream leaves
// its bytes unconsumed and sets no flag. In the Latin-1 case two characters of 2 and 3 bytes fill
// the room of 2, so 5 bytes are consumed and "z" is cut.
TEST_F(NlsTranscodeTest, StreamsKeepAnIncompleteCharacterBack) {
    struct Case {
        int32_t source, target;
        std::string chunk;
        int64_t room;
        std::string text;
        uint32_t outcome;
        uint64_t consumed;
    } cases[] = {
        {20, 25, "ab\xE2\x82", 16, icuEncode("UTF-16LE", u"ab"), 0, 2},
        {20, 25, "\xE2\x82\xAC" "d", 16, icuEncode("UTF-16LE", u"\u20AC" "d"), 0, 4},
        {25, 20, std::string("a\x00\x3D\xD8", 4), 16, "a", 0, 2},   // a high surrogate waits for its pair
        {25, 20, std::string("a\x00" "b", 3), 16, "a", 0, 2},        // half a unit
        {120, 20, "a\x93", 16, "a", 0, 1},                            // a Shift_JIS lead byte alone
        {20, 25, "abcd", 4, icuEncode("UTF-16LE", u"ab"), kCut, 2},   // the room decides
        {20, 29, "\xC3\xA9\xE2\x82\xAC" "z", 2, "\xE9\x1A", kSub | kCut, 5},
        {20, 20, "ab\xC3", 16, "ab", 0, 2},                           // identity streams too
        {20, 20, "ab\xC3\xA9" "c", 3, "ab", kCut, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.target << " " << c.chunk.size() << " bytes");
        Stream s = streamOnce(tp(c.source, c.target), c.chunk, c.room);
        EXPECT_EQ(s.status, 0u);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.outcome, c.outcome);
        EXPECT_EQ(s.consumed, c.consumed);
    }
}

TEST_F(NlsTranscodeTest, AStreamFedInPiecesGivesTheWholeText) {
    // Three bytes at a time; what a call leaves unconsumed goes again with the next piece.
    zrnlsTP* profile = tp(20, 25);
    std::string pending;
    std::string out;
    // The pieces are 3, 3, 3 and 1 bytes. The first two end on character boundaries and are
    // consumed whole. The third holds three bytes of a four-byte character and consumes none, so
    // the last call gets all four together.
    for (size_t at = 0; at < kUtf8.size(); at += 3) {
        pending += kUtf8.substr(at, 3);
        Stream s = streamOnce(profile, pending, 16);
        ASSERT_EQ(s.outcome, 0u);
        out += s.text;
        // Only the consumed bytes go. Clearing all of it would lose the start of a split
        // character.
        pending.erase(0, s.consumed);
    }
    EXPECT_EQ(pending, "");
    EXPECT_EQ(out, kUtf16);
}

TEST_F(NlsTranscodeTest, StreamWithoutRequestOrStateAnswersByStatus) {
    zrnlsTP* profile = tp(20, 29);
    char out[2];
    int64_t written = 0;
    // Both the state and the request may be null. The cut then comes back as the status, and
    // written still tells how much was stored.
    EXPECT_EQ(profile->vt->transcodeStream(profile, "abc", 3, out, 2, &written, nullptr, nullptr), ZRNLS_S_TRUNCATED);
    EXPECT_EQ(written, 2);
}

TEST_F(NlsTranscodeTest, OneProfileServesSeveralThreadsAtOnce) {
    zrnlsTP* profile = tp(20, 122);
    const std::string expected = icuEncode("GB18030", u"a\u00E9\u20AC\U0001F600");
    // Each thread counts in its own element, so no lock is needed. The type is int because the
    // elements of a vector of bool can share a byte, and threads writing to neighbours would then
    // race.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                char out[32];
                int64_t written = 0;
                uint32_t status = profile->vt->transcode(profile, kUtf8.data(), 10, out, 32, &written, nullptr);
                // Without a request, a cut or a substitution would come back as a nonzero status,
                // so this catches them as well as wrong bytes.
                if (status != 0 || std::string(out, static_cast<size_t>(written)) != expected) ++wrong[t];
            }
        });
    // The counts may be read only after the joins, which make the writes of the threads visible
    // here.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// The estimate follows the conversion character by character. Into Latin-1 the four characters
// need 4 bytes, two of them substitutes, and into UTF-32 they need 4 * 4 = 16. Equal encodings
// need just the source size, malformed bytes included.
TEST_F(NlsTranscodeTest, ByteEstimatesAreExactAndNeverLow) {
    struct Case {
        int32_t source, target;
        std::string text;
        int64_t needed;
    } cases[] = {
        {20, 25, kUtf8, 10},
        {25, 20, kUtf16, 10},
        {20, 27, kUtf8, 16},
        {20, 29, kUtf8, 4},
        {29, 20, "\xE9\xE9", 4},
        {20, 20, "a\xFF", 2},
        {20, 122, "a\xF0\x9F\x98\x80", 5},
        {20, 25, "", 0},
        {20, 25, "\xC3", 2},  // the substitute takes room too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.target);
        int64_t needed = estimate(c.source, c.text, c.target);
        EXPECT_EQ(needed, c.needed);
        // Running with the estimate as capacity checks it from both sides: too low would set the
        // cut flag, and too high would leave the text shorter than needed.
        Result r = transcode(tp(c.source, c.target), c.text, needed);
        EXPECT_EQ(r.outcome & kCut, 0u) << "the estimate was low";
        EXPECT_EQ(static_cast<int64_t>(r.text.size()), needed);
    }
    int64_t needed = 0;
    // Null text with a length and a null place for the result are both refused, as in the
    // conversion itself.
    EXPECT_EQ(nls->vt->byteEstimate(nls, 20, nullptr, 3, 25, &needed), zrhost::ZRNLS_S_BAD_ARGUMENT);
    EXPECT_EQ(nls->vt->byteEstimate(nls, 20, "abc", 3, 25, nullptr), zrhost::ZRNLS_S_BAD_ARGUMENT);
}

}  // namespace
}  // namespace nlstest
