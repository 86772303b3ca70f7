// Truncation (slot 26), length normalising (slot 28), and the two helpers
// that cut a text and move it into a bounded buffer.
#include "string_fixture.h"

namespace strtest {
namespace {

const std::string kA = "\xA4\xA2";  // a two-byte character of EUC-JP
const std::string kSix = "\xA4\xA2\xA4\xA4\xA4\xA6\xA4\xA8\xA4\xAA\xA4\xAB";  // six of them

// One value to build and the bytes expected after a slot has run. The lengths are in bytes, and
// type flags of 0 mean a fixed CHAR, which is padded to its declared characters.
struct LengthCase {
    const char* what;
    int32_t cei;
    uint32_t typeFlags;
    int64_t maxlen;
    std::string bytes;
    int64_t curlen;  // set after the bytes are written; 0: their length
    std::string after;
};

class TruncateTest : public StringTest {
protected:
    // The slot is a pointer to a member of the operations table, so the same checks serve
    // normalizeLength and truncate, and the encoding of the value still picks the function.
    void run(const LengthCase& k, uint32_t (*HX3StringOps::*slot)(_HX3String*)) {
        SCOPED_TRACE(k.what);
        _HX3String* s = holding(k.cei, k.maxlen, k.typeFlags, k.bytes);
        if (k.curlen) s->curlen = k.curlen;
        // Set by hand so that the check below can see the slot withdraw the cached copy, even
        // where the bytes did not change.
        s->flags |= HX3STR_ALTVALID;
        EXPECT_EQ((s->ops->*slot)(s), 0u);
        EXPECT_EQ(value(s), k.after);
        EXPECT_EQ(s->flags & HX3STR_ALTVALID, 0u);
        expectValid(s);
    }
};

// Here -4 stands for the whole declared length, 10 bytes, whereas -2 is no value: null for a
// varying string, blanks for a CHAR. Surplus characters go without a report; EUC-JP with 12 bytes
// holds four, so six characters in 12 bytes become four in 8.
TEST_F(TruncateTest, NormalisingFixesTheLengthAndCutsSilently) {
    const LengthCase cases[] = {
        {"whole length", kLatin1, HX3STR_VARYING, 10, "abcdefghij", -4, "abcdefghij"},
        {"above the maximum", kLatin1, HX3STR_VARYING, 10, "abcdefghij", 50, "abcdefghij"},
        {"negative varchar", kLatin1, HX3STR_VARYING, 10, "abc", -2, "<null>"},
        {"negative char", kLatin1, 0, 4, "abc", -2, "    "},
        {"short char", kLatin1, 0, 6, "ab", 0, "ab    "},
        {"within the characters", kEucJp, HX3STR_VARYING, 12, kA, 0, kA},
        {"six characters for four", kEucJp, HX3STR_VARYING, 12, kSix, 0, kSix.substr(0, 8)},
        {"six characters for a char of four", kEucJp, 0, 12, kSix, 0, kSix.substr(0, 8)},
        {"utf-8 three for two", kUtf8, HX3STR_VARYING, 8, "abc", 0, "ab"},
        {"utf-8 char three for two", kUtf8, 0, 8, "a\xC3\xA9z", 0, "a\xC3\xA9"},
    };
    for (const LengthCase& k : cases) run(k, &HX3StringOps::normalizeLength);
    EXPECT_TRUE(codes().empty());
}

// A varying value declared with 100 bytes reserves less at first, here 20. A length of 200 must
// therefore be held to the buffer and not just to the declared length.
TEST_F(TruncateTest, NormalisingNeverTakesMoreThanTheBuffer) {
    _HX3String* s = holding(kLatin1, 100, HX3STR_VARYING, "abcdefghij");
    ASSERT_EQ(s->alloclen, 20);
    s->curlen = 200;
    EXPECT_EQ(s->ops->normalizeLength(s), 0u);
    EXPECT_EQ(s->curlen, 20);
    expectValid(s);
}

// A length between the buffer and the declared length: the value is what
// the buffer holds, and nothing past it is read or kept.
TEST_F(TruncateTest, ALengthPastTheBufferIsTakenAsTheBuffer) {
    // Each text fills the 20 bytes and stays within the declared characters, 100 / 4 = 25 for
    // UTF-8 and 100 / 3 = 33 for EUC-JP. The buffer is thus the one limit that applies.
    const std::pair<int32_t, std::string> cases[] = {
        {kUtf8, "abcdefghijklmnopqrst"},
        {kLatin1, "abcdefghijklmnopqrst"},
        {kEucJp, kSix + kSix.substr(0, 8)},  // ten characters
    };
    for (auto slot : {&HX3StringOps::normalizeLength, &HX3StringOps::truncate}) {
        for (const auto& [cei, buffer] : cases) {
            SCOPED_TRACE(cei);
            _HX3String* s = holding(cei, 100, HX3STR_VARYING, "abcdefghij");
            ASSERT_EQ(s->alloclen, 20);
            // Gives all 20 bytes a known content, since the value was built with 10 and the rest
            // would otherwise be undefined in the comparison.
            std::memcpy(s->s, buffer.data(), 20);
            s->curlen = 50;
            EXPECT_EQ((s->ops->*slot)(s), 0u);
            EXPECT_EQ(value(s), buffer);
            expectValid(s);
        }
    }
    EXPECT_TRUE(codes().empty());
}

// Truncating a value whose length says it is no value: only a value that
// may be null stays null, anything else becomes the missing value.
TEST_F(TruncateTest, TruncatingAnInvalidLengthResetsToMissing) {
    // Unlike in normalising, -4 has no special meaning here and counts as no value. A CHAR at -1
    // without the ANSI flag is not allowed to be null either, so it turns into blanks.
    const LengthCase cases[] = {
        {"varchar at -2", kLatin1, HX3STR_VARYING, 4, "ab", -2, "<null>"},
        {"varchar at -4", kLatin1, HX3STR_VARYING, 4, "ab", -4, "<null>"},
        {"null char", kLatin1, 0, 4, "ab", -1, "    "},
        {"char at -2", kLatin1, 0, 4, "ab", -2, "    "},
        {"char at -4", kEucJp, 0, 12, kA, -4, "    "},
        {"utf-16 char at -2", kUtf16, 0, 4, std::string("a\0", 2), -2, std::string(" \0 \0", 4)},
    };
    for (const LengthCase& k : cases) run(k, &HX3StringOps::truncate);
    EXPECT_TRUE(codes().empty());
}

// A short or empty CHAR is also padded: three bytes of EUC-JP holding two characters gain two
// blanks to make four. In UTF-8 the limit is 8 / 4 = 2 characters, so a 3-byte text stays whole
// and only the z goes.
TEST_F(TruncateTest, TruncatingCutsAtACharacterBoundary) {
    const LengthCase cases[] = {
        {"single-byte within", kLatin1, HX3STR_VARYING, 10, "abc", 0, "abc"},
        {"empty char", kLatin1, 0, 5, "", 0, "     "},
        {"utf-8", kUtf8, HX3STR_VARYING, 8, "a\xC3\xA9z", 0, "a\xC3\xA9"},
        {"euc-jp char", kEucJp, 0, 12, kA + "b", 0, kA + "b  "},
        {"euc-jp varchar", kEucJp, HX3STR_VARYING, 12, kSix, 0, kSix.substr(0, 8)},
    };
    for (const LengthCase& k : cases) run(k, &HX3StringOps::truncate);
    EXPECT_TRUE(codes().empty());
}

TEST_F(TruncateTest, UnitsOfUtf16BeyondTheCharactersAreCut) {
    uint8_t buffer[6] = {'a', 0, 'b', 0, 'c', 0};
    // The record is kept in the fixture's list and built directly by HX3StrInit, because this case
    // needs a declared length that is no multiple of the unit size.
    strings.push_back(std::make_unique<_HX3String>());
    _HX3String* s = strings.back().get();
    // Of the declared 5 bytes only two whole UTF-16 units can be used, so the three units in the
    // buffer are cut to 4 bytes.
    ASSERT_EQ(HX3StrInit(program->globalBlock(), gcb(), kUtf16, pool, buffer, 6, 5, 6, HX3STR_VARYING, 0, s), 0u);
    EXPECT_EQ(s->ops->truncate(s), 0u);
    EXPECT_EQ(value(s), std::string("a\0b\0", 4));
    expectValid(s);
}

TEST_F(TruncateTest, ANullValueStaysNull) {
    for (uint32_t flags : {HX3STR_VARYING, 0u}) {
        _HX3String* s = make(kLatin1, 5, flags);
        // This flag is what lets a CHAR stay null; the same length without it is turned into
        // blanks in the test above.
        s->flags |= HX3STR_ANSI;
        s->curlen = -1;
        EXPECT_EQ(s->ops->truncate(s), 0u);
        EXPECT_EQ(s->curlen, -1);
        expectValid(s);
    }
}

// When the characters cannot be counted there is no known boundary to cut at, so the value is
// given up and not left uncut: a CHAR becomes blanks and a varying value null, with the service's
// status returned.
TEST_F(TruncateTest, AFailureResetsTheValueToMissing) {
    _HX3String* s = holding(kEucJp, 12, 0, kA);
    nls.failAt("zrnlsNumChars", 1, 0x803FE806);
    EXPECT_EQ(s->ops->truncate(s), 0x803FE806u);
    EXPECT_EQ(value(s), "    ");
    expectValid(s);

    _HX3String* v = holding(kEucJp, 12, HX3STR_VARYING, kSix);
    v->curlen = 12;
    nls.failAt("zrnlsNumChars", 1, 0x803FE809);
    EXPECT_EQ(v->ops->normalizeLength(v), 0x803FE809u);
    EXPECT_EQ(v->curlen, -1);
    expectValid(v);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF410, 0x803FE809}));
}

TEST_F(TruncateTest, AValueThatCannotBeMadeMissingIsNoSuccess) {
    // A fixed value with no length, whose record no longer owns a buffer
    // for its blanks, and no block to be had for one: normalising cannot
    // make it missing, and says so (on a task that does not own the
    // context, where running out of memory comes back as a status).
    kernel.actAsOtherTask(true);
    for (int32_t cei : {kUtf8, kLatin1, kEucJp}) {
        SCOPED_TRACE(cei);
        _HX3String* s = holding(cei, 12, 0, "ab");
        s->curlen = -2;
        // With a buffer size of zero the record must reserve again before it can write blanks, and
        // that reservation is the one set to fail.
        s->alloclen = 0;
        kernel.failAllocation(1);
        EXPECT_NE(s->ops->normalizeLength(s), 0u);
        // Disarms the failure so that it cannot hit the allocations of the next round.
        kernel.failAllocation(0);
        EXPECT_EQ(s->curlen, -1);
        // Puts the true size back, as the record still has its 12-byte buffer when the fixture
        // cleans up.
        s->alloclen = 12;
    }
}

// A count beyond the text gives the length of the text: 10 characters of a 12-byte EUC-JP text cut
// at 12. In UTF-16 two units would end between the halves of the pair, so the cut moves back to 2
// bytes, while three units take the whole 6.
TEST_F(TruncateTest, CuttingATextCountsCharactersNotBytes) {
    struct Case {
        int32_t cei;
        std::string text;
        int64_t n;
        int64_t cut;
    };
    const Case cases[] = {
        {kEucJp, kSix, 4, 8}, {kEucJp, kSix, 10, 12}, {kEucJp, "", 3, 0}, {kEucJp, kSix, 0, 0},
        {kUtf8, "a\xC3\xA9z", 2, 3}, {kLatin1, "abcdef", 3, 3},
        // UTF-16 counts units, and never cuts inside a surrogate pair.
        {kUtf16, std::string("a\0\x3D\xD8\x00\xDE", 6), 2, 2},
        {kUtf16, std::string("a\0\x3D\xD8\x00\xDE", 6), 3, 6},
    };
    for (const Case& k : cases) {
        int64_t cut = -1;
        EXPECT_EQ(HX3StrTruncateText(ctx(), k.text.data(), static_cast<int64_t>(k.text.size()), k.cei, k.n, 0, &cut),
                  0u);
        EXPECT_EQ(cut, k.cut) << k.cei << " " << testing::PrintToString(k.text);
    }
    int64_t cut = -1;
    // Without a context there is nowhere to log, so this failure is seen in the status alone; the
    // unknown index 265 is both returned and reported. Neither call touches the output.
    EXPECT_EQ(HX3StrTruncateText(nullptr, "ab", 2, kLatin1, 1, 0, &cut), 0x803FC003u);
    EXPECT_EQ(HX3StrTruncateText(ctx(), "ab", 2, 265, 1, 0, &cut), 0x817FF2C0u);
    EXPECT_EQ(cut, -1);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF2C0}));
}

TEST_F(TruncateTest, MovingCutsAtTheCapacityWithoutAReport) {
    char out[16] = {};
    int64_t written = -1;
    EXPECT_EQ(HX3StrMoveChecked(ctx(), "abcdef", 6, out, 4, kLatin1, 1, &written), 0u);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    // Five bytes would end inside the third two-byte character, so only two characters, 4 bytes,
    // are moved.
    EXPECT_EQ(HX3StrMoveChecked(ctx(), kSix.data(), 12, out, 5, kEucJp, 0, &written), 0u);
    EXPECT_EQ(written, 4);
    EXPECT_TRUE(codes().empty());

    written = -1;
    // The capacity of 16 is ample, so the status can only come from the failing service. The
    // written count keeps its old value then.
    nls.failAt("zrnlsMove", 1, 0x803FE806);
    EXPECT_EQ(HX3StrMoveChecked(ctx(), "abcdef", 6, out, 16, kLatin1, 0, &written), 0x803FE806u);
    EXPECT_EQ(written, -1);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"zrnlsMove"), i(sx(0x803FE806))}));
}

TEST_F(TruncateTest, TheByteEstimateLeavesItsOutputOnFailure) {
    _HX3String* s = holding(kUtf8, 100, HX3STR_VARYING, "abc");
    int64_t out = 99;
    nls.failAt("zrnlsByteEstimate", 1, 0x803FE809);
    EXPECT_EQ(s->ops->byteEstimate(s, kLatin1, &out), 0x803FE809u);
    EXPECT_EQ(out, 99);
    // This status is treated as an estimate of zero: the call succeeds, sets the output and
    // reports nothing, unlike 0x803FE809 before it, which leaves the 99 in place.
    nls.failAt("zrnlsByteEstimate", 1, 0x803FE807);
    EXPECT_EQ(s->ops->byteEstimate(s, kLatin1, &out), 0u);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FE809}));
}

}  // namespace
}  // namespace strtest
