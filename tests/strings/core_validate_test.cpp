// Validation of both tables, with the exact arguments of the report.
#include "string_fixture.h"

namespace strtest {
namespace {

class ValidateTest : public StringTest {
protected:
    // Reads the string's current fields, so call it before they are changed again. The character
    // maximum is passed in because it differs from maxlen in a multi-byte encoding: 12 bytes of
    // EUC-JP hold 4 characters.
    std::vector<zrhost::MessageArg> args(const _HX3String* s, int64_t previous, int64_t counted, int64_t chars) {
        return {t(s->flags & HX3STR_VARYING ? u"VARCHAR" : u"CHAR"),
                i(chars),
                i(s->cei),
                t(s->flags & HX3STR_ANSI ? u"ANSI" : u"QEL"),
                i(s->curlen),
                i(s->maxlen),
                i(s->alloclen),
                i(s->flags),
                i(previous),
                i(counted)};
    }
};

TEST_F(ValidateTest, SingleByteChecksLengthsOnly) {
    struct Case {
        uint32_t typeFlags;
        bool ansi;
        int64_t curlen;
        bool valid;
    };
    // A CHAR must be exactly 10 long, and null (-1) is allowed only with HX3STR_ANSI set. A
    // VARCHAR may be anything from -1 to 10, so 11 and -2 fall just outside.
    const Case cases[] = {
        {0, false, 10, true},  {0, false, 9, false}, {0, false, -1, false}, {0, true, -1, true},
        {HX3STR_VARYING, false, -1, true}, {HX3STR_VARYING, false, 0, true}, {HX3STR_VARYING, false, 10, true},
        {HX3STR_VARYING, false, 11, false}, {HX3STR_VARYING, false, -2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << k.typeFlags << " ansi " << k.ansi << " curlen " << k.curlen);
        clearLog();
        _HX3String* s = make(kLatin1, 10, k.typeFlags);
        put(s, "0123456789");
        if (k.ansi) s->flags |= HX3STR_ANSI;
        // Written straight into the field, because the test needs lengths that are wrong on
        // purpose.
        s->curlen = k.curlen;
        EXPECT_EQ(s->ops->validate(s), k.valid ? 1 : 0);
        if (k.valid) {
            EXPECT_TRUE(codes().empty());
        } else {
            auto m = messages();
            ASSERT_EQ(m.size(), 1u);
            EXPECT_EQ(m[0].code, 0x817FF1ACu);
            EXPECT_EQ(m[0].args, args(s, -1, -1, 10));
        }
        s->curlen = 0;
    }
}

TEST_F(ValidateTest, TheSingleByteExampleOfACharOneByteShort) {
    _HX3String* s = holding(kLatin1, 10, 0, "012345678");
    EXPECT_EQ(s->ops->validate(s), 0);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"CHAR"), i(10), i(kLatin1), t(u"QEL"), i(9), i(10),
                                                          i(10), i(HX3STR_OWNPOOL | 0x60), i(-1), i(-1)}));
    put(s, "0123456789");
}

TEST_F(ValidateTest, MultiByteCountsCachesAndComparesTheCharacters) {
    const std::string two = "\xA4\xA2";  // one two-byte character of EUC-JP
    // Five characters take 10 of the 12 bytes, so the byte length is fine and only the count shows
    // that the limit of 4 is passed.
    _HX3String* s = holding(kEucJp, 12, HX3STR_VARYING, two + two + two + two + two);
    EXPECT_EQ(s->ops->validate(s), 0);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    // The previous count is 0 because nothing was cached before this validation.
    EXPECT_EQ(m[0].args, args(s, 0, 5, 4));

    clearLog();
    put(s, two + two + two + two);
    EXPECT_EQ(s->ops->validate(s), 1);
    EXPECT_EQ(s->charCount, 4);
    EXPECT_EQ(s->flags & HX3STR_CHARCNT, HX3STR_CHARCNT);
    EXPECT_TRUE(codes().empty());

    // A cached count that no longer matches the value.
    s->charCount = 3;
    // The value itself is in order: the stale cached count alone makes the string invalid. The
    // count is corrected on the way, so the validation that follows succeeds.
    EXPECT_EQ(s->ops->validate(s), 0);
    m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args, args(s, 3, 4, 4));
    EXPECT_EQ(s->charCount, 4);  // refreshed
    expectValid(s);
}

TEST_F(ValidateTest, MultiByteCharMustHoldExactlyItsCharacters) {
    _HX3String* s = make(kEucJp, 12, 0);  // blanks: 4 one-byte characters
    // A multi-byte CHAR is fixed in characters, not bytes: 4 bytes are complete here although
    // maxlen is 12.
    EXPECT_EQ(s->curlen, 4);
    expectValid(s);
    put(s, "abc");
    EXPECT_EQ(s->ops->validate(s), 0);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args, args(s, 0, 3, 4));
    // Adds the one blank that abc lacks to reach 4 characters.
    s->ops->blankPad(s);
    expectValid(s);
}

TEST_F(ValidateTest, AFailedCountIsInvalidWithCountZero) {
    _HX3String* s = holding(kEucJp, 12, HX3STR_VARYING, "abc");
    nls.failAt("zrnlsNumChars", 1, 0x803FE809);
    EXPECT_EQ(s->ops->validate(s), 0);
    auto m = messages();
    // The host's failure is reported first, then the validation that failed because of it.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].code, 0x803FE809u);
    EXPECT_EQ(m[1].code, 0x817FF1ACu);
    EXPECT_EQ(m[1].args, args(s, 0, 0, 4));
    // The failure was injected for one call only, so the same value now counts and passes.
    expectValid(s);
}

TEST_F(ValidateTest, AValueLongerThanItsBufferIsNeverCounted) {
    _HX3String* s = holding(kEucJp, 1000, HX3STR_VARYING, "abc");
    // One past the buffer but still under the maximum of 1000, so only the comparison with
    // alloclen can reject it. Counting first would read beyond the buffer.
    s->curlen = s->alloclen + 1;
    EXPECT_EQ(s->ops->validate(s), 0);
    EXPECT_EQ(nls.calls("zrnlsNumChars"), 0u);
    s->curlen = 3;
    expectValid(s);
}

}  // namespace
}  // namespace strtest
