// Read-out of string values into the caller's buffers and host string
// objects, and their measurement.
#include <functional>

#include "assign_support.h"
#include "string_fixture.h"
#include "strings/assign.h"
#include "zr/zrstring.h"

namespace strtest {
namespace {

using Readout = StringTest;

struct BytesCase {
    int32_t cei;      // of the value
    uint32_t target;  // encoding read out in
    // In bytes of the target encoding; zero and negative values both mean that nothing may be
    // written.
    int64_t capacity;
    std::string expected;
};

// GoogleTest finds this overload by the type of its argument and uses it to describe a failing
// case, in place of a dump of the struct's bytes.
void PrintTo(const BytesCase& c, std::ostream* os) {
    *os << "cei " << c.cei << " into " << c.target << " capacity " << c.capacity;
}

class ToBytes : public StringTest, public ::testing::WithParamInterface<BytesCase> {};

// The value: "a", "\u00e4", "b" in its encoding; cut silently at the capacity.
TEST_P(ToBytes, CopiesMovesOrTranscodesCutAtTheCapacity) {
    const BytesCase& c = GetParam();
    _HX3String* s = holding(c.cei, 16, HX3STR_VARYING, encode(c.cei, u"a\u00e4b"));
    char out[32];
    // The filler makes an overrun visible: the byte right after the reported end must still be a
    // hash sign.
    std::memset(out, '#', sizeof out);
    int64_t written = -5;
    ASSERT_EQ(s->ops->toBytes(s, out, c.capacity, c.target, &written), 0u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(written)), c.expected);
    EXPECT_EQ(out[written], '#');
    EXPECT_TRUE(codes().empty());
}

// The middle character takes one byte in Latin-1 and two in UTF-8, so a UTF-8 capacity of 3 gives
// two characters and a capacity of 2 gives only "a". For UTF-16 a capacity of 5 holds two whole
// units, 4 bytes. The literals are split before "b" because it is a hex digit and would be read as
// part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Capacities, ToBytes,
    ::testing::Values(BytesCase{kLatin1, kLatin1, 3, "a\xe4" "b"}, BytesCase{kLatin1, kLatin1, 2, "a\xe4"},
                      BytesCase{kLatin1, kLatin1, 0, ""}, BytesCase{kLatin1, kLatin1, -3, ""},
                      BytesCase{kLatin1, kUtf8, 4, "a\xc3\xa4" "b"}, BytesCase{kLatin1, kUtf8, 3, "a\xc3\xa4"},
                      BytesCase{kLatin1, kUtf8, 2, "a"}, BytesCase{kLatin1, kUtf8, 0, ""},
                      BytesCase{kLatin1, kUtf8, -1, ""}, BytesCase{kUtf8, kEbcdic, 3, "\x81\x43\x82"},
                      BytesCase{kUtf8, kUtf8, 4, "a\xc3\xa4" "b"}, BytesCase{kUtf8, kUtf8, 2, "a"},
                      BytesCase{kUtf16, kLatin1, 2, "a\xe4"}, BytesCase{kEucJp, kUtf16, 5, std::string("a\0\xe4\0", 4)}));

// A null and an empty value cannot be told apart by these calls: both succeed with a length of
// zero, so a caller has to look at the length in the record. The outputs start at 9 to show that
// they are really set.
TEST_F(Readout, NullAndEmptyValuesReadOutAsNothing) {
    _HX3String* null = make(kLatin1, 8);
    _HX3String* empty = holding(kUtf8, 8, HX3STR_VARYING, "");
    for (_HX3String* s : {null, empty}) {
        char out[4];
        int64_t bytes = 9;
        EXPECT_EQ(s->ops->toBytes(s, out, 4, kUtf16, &bytes), 0u);
        EXPECT_EQ(bytes, 0);
        char16_t wide[4];
        uint64_t units = 9;
        EXPECT_EQ(s->ops->toWide(s, wide, 4, &units), 0u);
        EXPECT_EQ(units, 0u);
    }
}

// Read-out in the value's own encoding, and UTF-16 read-out of UTF-16, ask
// no national-language service; neither does a plain assignment.
TEST_F(Readout, PlainPathsAskNoService) {
    _HX3String* latin = holding(kEucJp, 12, HX3STR_VARYING, "abc");
    _HX3String* wide = holding(kUtf16, 8, HX3STR_VARYING, encode(kUtf16, u"ab"));
    _HX3String* target = make(kEucJp, 12, HX3STR_VARYING);
    const char* services[] = {"zrnlsNeedTP", "zrnlsMove", "zrnlsTranscodeByTP", "zrnlsByteEstimate", "zrnlsNumChars"};
    // Adds up the calls of the listed services, so one number before and after shows whether any
    // of them was asked.
    auto asked = [&] {
        uint64_t n = 0;
        for (const char* s : services) n += nls.calls(s);
        return n;
    };
    // Taken after the three values are built, since building them may use services of its own.
    uint64_t before = asked();
    char out[16];
    int64_t bytes = 0;
    ASSERT_EQ(latin->ops->toBytes(latin, out, 16, kEucJp, &bytes), 0u);
    char16_t units[8];
    uint64_t count = 0;
    ASSERT_EQ(wide->ops->toWide(wide, units, 8, &count), 0u);
    // Source and target share the encoding and the declared length, so the bytes can be copied
    // without counting or transcoding.
    ASSERT_EQ(target->ops->assign(latin, target), 0u);
    EXPECT_EQ(asked(), before);
    EXPECT_EQ(value(target), "abc");
    EXPECT_EQ(count, 2u);
}

// Here the source is longer than the capacity and the encodings agree, so the cut is simply at
// byte 4, with a status of success.
TEST_F(Readout, TenSingleByteCharactersIntoFourBytes) {
    _HX3String* s = holding(kLatin1, 10, HX3STR_VARYING, "0123456789");
    char out[10];
    int64_t written = 0;
    ASSERT_EQ(s->ops->toBytes(s, out, 4, kLatin1, &written), 0u);
    EXPECT_EQ(std::string(out, 4), "0123");
    EXPECT_EQ(written, 4);
}

TEST_F(Readout, ReadOutInUtf8UsesTheCopyOnlyForAFixedEncoding) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "\xe4");
    char out[8];
    int64_t written = 0;
    ASSERT_EQ(s->ops->toBytes(s, out, 8, kUtf8, &written), 0u);
    // The first read-out leaves a UTF-8 copy with the value and marks it valid; the unchanged call
    // count after the second read-out proves that the copy was used.
    EXPECT_EQ(s->flags & HX3STR_ALTVALID, HX3STR_ALTVALID);
    uint64_t transcodings = nls.calls("zrnlsTranscodeByTP");
    ASSERT_EQ(s->ops->toBytes(s, out, 8, kUtf8, &written), 0u);
    EXPECT_EQ(nls.calls("zrnlsTranscodeByTP"), transcodings);
    EXPECT_EQ(std::string(out, 2), "\xc3\xa4");

    // An adaptive value gets the same text but keeps no valid copy, so code that relies on the
    // flag must be ready to transcode again.
    _HX3String* adaptive = holding(kLatin1, 8, HX3STR_VARYING | HX3STR_ADAPTIVE, "\xe4");
    ASSERT_EQ(adaptive->ops->toBytes(adaptive, out, 8, kUtf8, &written), 0u);
    EXPECT_EQ(adaptive->flags & HX3STR_ALTVALID, 0u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(written)), "\xc3\xa4");
}

// The written count is set to 0 even though the call fails, so a caller that uses it regardless
// takes nothing from the buffer. The message carries the refused index.
TEST_F(Readout, BadIndexIsReportedWithTheIndex) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "ab");
    char out[8];
    int64_t written = 7;
    EXPECT_EQ(s->ops->toBytes(s, out, 8, 300, &written), 0x817FF2C0u);
    EXPECT_EQ(written, 0);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args, std::vector<zrhost::MessageArg>{i(300)});
}

TEST_F(Readout, UnrepresentableCharacterFollowsThePolicy) {
    // Under the warning policy the euro sign, which Latin-1 lacks, is replaced by one byte and the
    // call succeeds with a report. With policy 0 the same read-out fails and writes nothing.
    program->globalBlock()->transcodePolicy = ZRHX_POLICY_WARN;
    _HX3String* s = holding(kUtf8, 8, HX3STR_VARYING, "\xe2\x82\xac");
    char out[8];
    int64_t written = 0;
    EXPECT_EQ(s->ops->toBytes(s, out, 8, kLatin1, &written), 0u);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF1A5});
    program->globalBlock()->transcodePolicy = 0;
    // Acts as a task that does not own the context so that the error is seen as a returned status;
    // this test sets no recovery point for a jump.
    kernel.actAsOtherTask(true);
    EXPECT_EQ(s->ops->toBytes(s, out, 8, kLatin1, &written), 0x817FF382u);
    EXPECT_EQ(written, 0);
}

struct WideCase {
    int32_t cei;
    // Counted in UTF-16 units, not in bytes as for toBytes.
    uint64_t capacity;
    std::u16string expected;
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << "cei " << c.cei << " capacity " << c.capacity; }

class ToWide : public StringTest, public ::testing::WithParamInterface<WideCase> {};

// The text is five characters but six units, because the emoji needs a surrogate pair. Units are
// what the call counts and returns.
TEST_P(ToWide, CopiesOrTranscodesWholeUnits) {
    const WideCase& c = GetParam();
    _HX3String* s = holding(c.cei, 32, HX3STR_VARYING, encode(c.cei, u"ab\u00e4\U0001F600c"));
    char16_t out[16];
    uint64_t units = 99;
    ASSERT_EQ(s->ops->toWide(s, out, c.capacity, &units), 0u);
    EXPECT_EQ(std::u16string(out, units), c.expected);
}

// At a capacity of 4 the paths differ: UTF-16 is copied unit by unit and may end on the first half
// of the pair, while transcoding from UTF-8 writes whole characters and stops at three units. The
// largest capacity checks that turning units into bytes does not wrap around and cut the text.
INSTANTIATE_TEST_SUITE_P(Capacities, ToWide,
                         ::testing::Values(WideCase{kUtf16, 16, u"ab\u00e4\U0001F600c"}, WideCase{kUtf16, 6, u"ab\u00e4\U0001F600c"},
                                           WideCase{kUtf16, 4, u"ab\u00e4\xD83D"}, WideCase{kUtf16, 0, u""},
                                           WideCase{kUtf8, 16, u"ab\u00e4\U0001F600c"}, WideCase{kUtf8, 6, u"ab\u00e4\U0001F600c"},
                                           WideCase{kUtf8, 4, u"ab\u00e4"}, WideCase{kUtf8, 0, u""},
                                           WideCase{kUtf8, UINT64_MAX, u"ab\u00e4\U0001F600c"}));

// A host string object that records what it was set to.
struct RecordingHostString {
    // Has to be the first member, because recordSet gets a pointer to the base and casts it back
    // to the whole record.
    zrStringObject base;
    std::string data;
    int64_t length = 0;
    int32_t cei = -1;
    int sets = 0;
};

uint32_t recordSet(zrStringObject* object, const void* data, int64_t length, int32_t cei) {
    auto* r = reinterpret_cast<RecordingHostString*>(object);
    ++r->sets;
    r->length = length;
    // For index 25 the length counts two-byte units, so twice as many bytes are copied; otherwise
    // it is a length in bytes.
    r->cei = cei;
    r->data.assign(static_cast<const char*>(data), static_cast<size_t>(cei == 25 ? 2 * length : length));
    object->length = cei == 25 ? length : 0;
    // The made-up failure for EBCDIC lets a test check that toHostStr passes the host's status on.
    return cei == kEbcdic ? 0x803FE806 : 0;
}

// Only the set function is filled in, so toHostStr has to do its work through that one call.
constexpr zrStringObjectVt kRecordingVt = {{nullptr}, recordSet, nullptr, nullptr};

// A length between the buffer and the declared length: reading out and
// measuring take what the buffer holds, read nothing past it, and leave the
// value as it is.
TEST_F(Readout, ALengthPastTheBufferReadsOnlyTheBuffer) {
    // Ten letters, one two-byte character and eight letters make 20 bytes, exactly the buffer
    // reserved for the 10-byte value below. The length of 50 then lies past the buffer but within
    // the declared 100.
    const std::string twenty = "abcdefghij\xC3\xA9klmnopqr";  // 19 characters of UTF-8
    _HX3String* s = holding(kUtf8, 100, HX3STR_VARYING, "abcdefghij");
    ASSERT_EQ(s->alloclen, 20);
    std::memcpy(s->s, twenty.data(), 20);
    s->curlen = 50;

    char out[128];
    int64_t bytes = -1;
    ASSERT_EQ(s->ops->toBytes(s, out, sizeof out, kUtf8, &bytes), 0u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(bytes)), twenty);
    ASSERT_EQ(s->ops->toBytes(s, out, sizeof out, kUtf16, &bytes), 0u);
    // 19 characters at two bytes each. A larger number would mean that bytes behind the buffer
    // were transcoded too.
    EXPECT_EQ(bytes, 38);
    ASSERT_EQ(s->ops->toBytes(s, out, sizeof out, kLatin1, &bytes), 0u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(bytes)), "abcdefghij\xE9klmnopqr");

    char16_t wide[64];
    uint64_t units = 0;
    ASSERT_EQ(s->ops->toWide(s, wide, 64, &units), 0u);
    EXPECT_EQ(units, 19u);
    uint64_t count = 0;
    ASSERT_EQ(s->ops->numChars(s, &count), 0u);
    EXPECT_EQ(count, 19u);
    ASSERT_EQ(s->ops->trimLen(s, &count), 0u);
    // There are no trailing blanks, so the trimmed length is the full 20 bytes while the trimmed
    // count is 19 characters.
    EXPECT_EQ(count, 20u);
    ASSERT_EQ(s->ops->trimNumChars(s, &count), 0u);
    EXPECT_EQ(count, 19u);
    int64_t estimate = 0;
    ASSERT_EQ(s->ops->byteEstimate(s, kUtf16, &estimate), 0u);
    // The exact estimate is the service's own affair; the bound of four bytes for each of the 20
    // held bytes is all that is checked.
    EXPECT_LE(estimate, 80);

    RecordingHostString host;
    host.base = zrStringObject{&kRecordingVt, nullptr, 7};
    ASSERT_EQ(s->ops->toHostStr(s, &host.base), 0u);
    EXPECT_EQ(host.length, 20);

    _HX3String* wideValue = holding(kUtf16, 100, HX3STR_VARYING, encode(kUtf16, u"abcde"));
    ASSERT_EQ(wideValue->alloclen, 20);
    std::memcpy(wideValue->s, encode(kUtf16, u"abcdefghij").data(), 20);
    // Odd as well as too long: the read-out must come back to the ten whole units in the 20 bytes.
    wideValue->curlen = 51;
    ASSERT_EQ(wideValue->ops->toWide(wideValue, wide, 64, &units), 0u);
    EXPECT_EQ(std::u16string(wide, units), u"abcdefghij");
    ASSERT_EQ(wideValue->ops->toBytes(wideValue, out, sizeof out, kUtf8, &bytes), 0u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(bytes)), "abcdefghij");

    // Reading limits the length only for its own use. The record keeps the wrong length until an
    // operation that changes the value, such as normalizeLength, corrects it.
    EXPECT_EQ(s->curlen, 50);
    EXPECT_EQ(wideValue->curlen, 51);
    EXPECT_TRUE(codes().empty());
}

// Puts status and result into one string, so that operations with results of different types can
// share one comparison.
std::string outcome(uint32_t status, const std::string& text) {
    return std::to_string(status) + ":" + text;
}

// A length past the buffer in the value an operation reads from: compare,
// LIKE, substring, assignment and replacement take what the buffer holds,
// as from a value holding just those bytes, and leave the source as it is.
TEST_F(Readout, ASourceLengthPastTheBufferReadsOnlyTheBuffer) {
    const std::string twenty = "abcdefghij\xC3\xA9klmnopqr";  // 19 characters of UTF-8
    struct Case {
        const char* operation;
        std::function<std::string(_HX3String*)> run;
    };
    const Case cases[] = {
        {"compare",
         [&](_HX3String* source) {
             // The other operand holds the same 20 bytes properly, so bytes read past the source's
             // buffer would make the two differ.
             _HX3String* other = holding(kUtf8, 100, HX3STR_VARYING, twenty);
             int64_t order = 7;
             uint32_t status = source->ops->compare(source, other, &order, 0);
             return outcome(status, std::to_string(order));
         }},
        {"equal",
         [&](_HX3String* source) {
             _HX3String* other = holding(kUtf8, 100, HX3STR_VARYING, twenty);
             uint8_t equal = 7;
             uint32_t status = source->ops->equal(source, other, &equal);
             return outcome(status, std::to_string(equal));
         }},
        {"like",
         [&](_HX3String* source) {
             // The pattern ends in "r", the last byte of the buffer, so the match depends on the
             // text ending exactly there.
             _HX3String* pattern = holding(kUtf8, 100, HX3STR_VARYING, "abcdefghij%r");
             uint8_t match = 7;
             uint32_t status = source->ops->like(source, pattern, nullptr, &match);
             return outcome(status, std::to_string(match));
         }},
        {"substring",
         [&](_HX3String* source) {
             _HX3String* target = make(kUtf8, 100);
             // Asks for more characters than remain after the start, which leaves the end of the
             // source to decide how much is taken.
             uint32_t status = source->ops->subStr(source, 15, 40, target);
             return outcome(status, value(target));
         }},
        {"assign",
         [&](_HX3String* source) {
             _HX3String* target = make(kUtf8, 100);
             uint32_t status = target->ops->assign(source, target);
             return outcome(status, value(target));
         }},
        {"replace",
         [&](_HX3String* source) {
             _HX3String* target = holding(kUtf8, 100, HX3STR_VARYING, "0123456789");
             // The length of 30 also reaches beyond the 19 characters held, so the replacement is
             // bounded by the source and not by the request.
             uint32_t status = source->ops->replaceSubStr(source, 3, 30, target);
             return outcome(status, value(target));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        _HX3String* s = holding(kUtf8, 100, HX3STR_VARYING, "abcdefghij");
        ASSERT_EQ(s->alloclen, 20);
        std::memcpy(s->s, twenty.data(), 20);
        s->curlen = 50;
        // The expected outcome comes from the same operation on a sound value with these 20 bytes,
        // so the test compares behaviour and does not spell out each result.
        const std::string expected = c.run(holding(kUtf8, 100, HX3STR_VARYING, twenty));
        EXPECT_EQ(c.run(s), expected);
        EXPECT_EQ(s->curlen, 50);
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(Readout, HostStringTakesTheTextInItsEncoding) {
    RecordingHostString host;
    host.base = zrStringObject{&kRecordingVt, nullptr, 7};
    _HX3String* null = make(kLatin1, 8);
    // A null sets the object's length from 7 to 0 directly and does not call the set function.
    EXPECT_EQ(null->ops->toHostStr(null, &host.base), 0u);
    EXPECT_EQ(host.base.length, 0);
    EXPECT_EQ(host.sets, 0);

    _HX3String* wide = holding(kUtf16, 8, HX3STR_VARYING, encode(kUtf16, u"ab"));
    EXPECT_EQ(wide->ops->toHostStr(wide, &host.base), 0u);
    // The length is passed in units for UTF-16, 2 and not 4.
    EXPECT_EQ(host.length, 2);
    EXPECT_EQ(host.cei, kUtf16);

    _HX3String* latin = holding(kLatin1, 8, HX3STR_VARYING, "\xe4z");
    EXPECT_EQ(latin->ops->toHostStr(latin, &host.base), 0u);
    // The Latin-1 bytes arrive unchanged together with their index, so any conversion is left to
    // the host object.
    EXPECT_EQ(host.data, "\xe4z");
    EXPECT_EQ(host.cei, kLatin1);

    _HX3String* ebcdic = holding(kEbcdic, 8, HX3STR_VARYING, "\xc1");
    EXPECT_EQ(ebcdic->ops->toHostStr(ebcdic, &host.base), 0x803FE806u);
}

// The text with the three measures expected of it. Characters mean UTF-16 units for a UTF-16
// value, so one emoji counts 2 there and 1 in UTF-8.
struct CountCase {
    int32_t cei;
    std::u16string text;
    uint64_t chars;
    uint64_t trimmedBytes;
    uint64_t trimmedChars;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << "cei " << c.cei << ", " << c.chars << " characters"; }

class Measure : public StringTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(Measure, CountsAndTrims) {
    const CountCase& c = GetParam();
    _HX3String* s = holding(c.cei, 64, HX3STR_VARYING, encode(c.cei, c.text));
    uint64_t count = 99;
    ASSERT_EQ(s->ops->numChars(s, &count), 0u);
    EXPECT_EQ(count, c.chars);
    // A successful count is stored in the record and marked valid by the flag.
    EXPECT_EQ(s->charCount, static_cast<int64_t>(c.chars));
    EXPECT_EQ(s->flags & HX3STR_CHARCNT, HX3STR_CHARCNT);
    uint64_t bytes = 99;
    EXPECT_EQ(s->ops->trimLen(s, &bytes), 0u);
    EXPECT_EQ(bytes, c.trimmedBytes);
    // Cleared to show that the trimmed count is not cached: it leaves out trailing blanks, so
    // storing it would give numChars a wrong answer later.
    s->flags &= ~HX3STR_CHARCNT;
    ASSERT_EQ(s->ops->trimNumChars(s, &count), 0u);
    EXPECT_EQ(count, c.trimmedChars);
    EXPECT_EQ(s->flags & HX3STR_CHARCNT, 0u);
}

// Trimming takes off trailing blanks only and is measured in bytes and in characters. In UTF-16
// "ab" and two blanks are 4 units, trimmed to 4 bytes and 2 units; in EUC-JP two two-byte
// characters and a blank are 3 characters, trimmed to 4 bytes and 2. Text of blanks alone trims to
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Encodings, Measure,
    ::testing::Values(CountCase{kUtf16, u"\U0001F600", 2, 4, 2}, CountCase{kUtf8, u"\U0001F600", 1, 4, 1},
                      CountCase{kLatin1, u"ab  ", 4, 2, 2}, CountCase{kLatin1, u"   ", 3, 0, 0},
                      CountCase{kUtf16, u"ab  ", 4, 4, 2}, CountCase{kUtf8, u"\u00e4\u00e4  ", 4, 4, 2},
                      CountCase{kEucJp, u"\u65e5\u672c ", 3, 4, 2}, CountCase{kEbcdic, u"AB  ", 4, 2, 2},
                      CountCase{kUtf8, u"", 0, 0, 0}));

TEST_F(Readout, NullCountsZeroWithoutCaching) {
    _HX3String* s = make(kUtf8, 8);
    uint64_t count = 5;
    EXPECT_EQ(s->ops->numChars(s, &count), 0u);
    EXPECT_EQ(count, 0u);
    // The zero is not cached, so the count flag stays clear for a null.
    EXPECT_EQ(s->flags & HX3STR_CHARCNT, 0u);
    EXPECT_EQ(s->ops->trimNumChars(s, &count), 0u);
    uint64_t bytes = 5;
    EXPECT_EQ(s->ops->trimLen(s, &bytes), 0u);
    EXPECT_EQ(bytes, 0u);
}

TEST_F(Readout, FailedCountLeavesTheCacheAsItWas) {
    _HX3String* s = holding(kUtf8, 16, HX3STR_VARYING, "abc");
    // An arbitrary old count without its flag. The failed call must neither overwrite it nor mark
    // it valid, and the caller's output keeps its 5.
    s->charCount = 42;
    nls.failAt("zrnlsNumChars", 1, 0x803FE809);
    uint64_t count = 5;
    EXPECT_EQ(s->ops->numChars(s, &count), 0x803FE809u);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(s->charCount, 42);
    EXPECT_EQ(s->flags & HX3STR_CHARCNT, 0u);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FE809});
}

// Dividing a declared byte length by this number gives the characters a value may hold, for
// example 12 / 3 = 4 in EUC-JP. UTF-16 answers 2 because its characters are counted as units, so a
// surrogate pair counts twice.
TEST_F(Readout, MaxBytesPerCharacterOfTheEncoding) {
    struct Case {
        int32_t cei;
        int32_t bytes;
    };
    for (Case c : {Case{kUtf8, 4}, Case{kUtf16, 2}, Case{kLatin1, 1}, Case{kEbcdic, 1}, Case{kEucJp, 3}}) {
        _HX3String* s = make(c.cei, 8);
        EXPECT_EQ(s->ops->maxBytesPerChar(s), c.bytes) << c.cei;
    }
}

}  // namespace
}  // namespace strtest
