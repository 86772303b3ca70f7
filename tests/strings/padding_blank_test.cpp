// Set missing (slot 3) and blank padding (slot 25) in single-byte,
// multi-byte, UTF-16 and UTF-32 encodings, their failures, and a CHAR
// value that has lost its buffer.
#include <csetjmp>

#include "string_fixture.h"

namespace strtest {
namespace {

const std::string kA = "\xA4\xA2";       // a two-byte character of EUC-JP
const std::string kB = "\x8F\xB0\xA1";   // a three-byte character of EUC-JP

class PaddingTest : public StringTest {};

// The declared length is in bytes, and the number of characters it stands for is that length
// divided by the encoding's widest character. EUC-JP with 12 bytes is four characters: kA and kB
// are two characters in 5 bytes, so two blanks follow and the value ends at 7 bytes, not at 12.
TEST_F(PaddingTest, PadsToTheDeclaredNumberOfCharacters) {
    struct Case {
        int32_t cei;
        int64_t maxlen;
        std::string before;
        std::string after;
        int64_t charCount;  // -1: no count is cached
    };
    const Case cases[] = {
        {kLatin1, 5, "ab", "ab   ", -1},
        {kLatin1, 3, "", "   ", -1},
        {kEbcdic, 4, "\xC1", "\xC1\x40\x40\x40", -1},
        {kEucJp, 12, kA + kB, kA + kB + "  ", 4},
        {kUtf16, 10, std::string("a\0b\0", 4), std::string("a\0b\0 \0 \0 \0", 10), -1},
        {kUtf32, 16, std::string("a\0\0\0", 4), std::string("a\0\0\0 \0\0\0 \0\0\0 \0\0\0", 16), 4},
        {kUtf8, 8, "\xC3\xA9", "\xC3\xA9 ", 2},
        // More characters than the declared length holds: cut, not padded backwards.
        {kUtf8, 8, "abc", "ab", 2},
        {kEucJp, 6, kA + "xy", kA + "x", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cei " << k.cei << " before " << testing::PrintToString(k.before));
        _HX3String* s = holding(k.cei, k.maxlen, 0, k.before);
        // Marks the cached UTF-8 copy as valid although none was built, so that the pad starts
        // from a value with a stale flag.
        s->flags |= HX3STR_ALTVALID;
        EXPECT_EQ(s->ops->blankPad(s), 0u);
        EXPECT_EQ(value(s), k.after);
        if (k.charCount >= 0) {
            EXPECT_EQ(s->charCount, k.charCount);
            // Within the masked bits just the count flag may remain, so a count cached here must
            // come from the pad itself.
            EXPECT_EQ(s->flags & 0x1E00, HX3STR_CHARCNT);
        } else {
            EXPECT_EQ(s->flags & 0x1E00, 0u);
        }
        expectValid(s);
    }
    EXPECT_TRUE(codes().empty());
}

// A length past the buffer: padding counts and keeps only what the buffer
// holds.
TEST_F(PaddingTest, ALengthPastTheBufferIsTakenAsTheBuffer) {
    // Twelve bytes, six characters. With the length set to 21 the pad takes the 12 bytes of the
    // buffer, finds more than the four declared characters and keeps the first four, 8 bytes. In
    // the mixed case the first four characters are kA, a, b and kA, so 6 bytes stay.
    const std::string six = kA + kA + kA + kA + kA + kA;
    struct Case {
        int32_t cei;
        int64_t maxlen;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {kEucJp, 12, six, six.substr(0, 8)},
        {kEucJp, 12, kA + "ab" + kA + kA + "cd", kA + "ab" + kA},
        {kLatin1, 6, "abcdef", "abcdef"},
        {kUtf16, 6, std::string("a\0b\0c\0", 6), std::string("a\0b\0c\0", 6)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cei " << k.cei << " before " << testing::PrintToString(k.before));
        _HX3String* s = holding(k.cei, k.maxlen, 0, k.before);
        // The pad is measured against the buffer, so the case holds only if the buffer is exactly
        // the declared length; the next line then points 9 bytes past its end.
        ASSERT_EQ(s->alloclen, k.maxlen);
        s->curlen = k.maxlen + 9;
        EXPECT_EQ(s->ops->blankPad(s), 0u);
        EXPECT_EQ(value(s), k.after);
        expectValid(s);
    }
    EXPECT_TRUE(codes().empty());
}

// A fixed value without the ANSI flag becomes blanks up to its declared characters, such as 12 / 3
// = 4 for EUC-JP and 8 / 4 = 2 for UTF-8. Either flag, varying or ANSI, makes it null instead.
TEST_F(PaddingTest, SetMissingGivesBlanksOrNull) {
    struct Case {
        int32_t cei;
        int64_t maxlen;
        uint32_t flags;
        std::string missing;
    };
    const Case cases[] = {
        {kLatin1, 6, 0, "      "},
        {kLatin1, 6, HX3STR_VARYING, "<null>"},
        {kLatin1, 6, HX3STR_ANSI, "<null>"},
        {kEucJp, 12, HX3STR_VARYING | HX3STR_ANSI, "<null>"},
        {kUtf16, 6, 0, std::string(" \0 \0 \0", 6)},
        {kEucJp, 12, 0, "    "},
        {kUtf8, 8, 0, "  "},
        {kUtf32, 8, 0, std::string(" \0\0\0 \0\0\0", 8)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cei " << k.cei << " flags " << k.flags);
        _HX3String* s = make(k.cei, k.maxlen, k.flags & HX3STR_VARYING);
        put(s, "abcd");
        // The ANSI flag is set on the finished value, since make is given just the varying flag.
        s->flags |= k.flags & HX3STR_ANSI;
        EXPECT_EQ(s->ops->setMissing(s), 0u);
        EXPECT_EQ(value(s), k.missing);
        // A null is told by the negative length alone; the bytes written before stay in the
        // buffer.
        if (s->curlen < 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(s->s), 4), "abcd");  // untouched
        }
        expectValid(s);
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(PaddingTest, ACharWithoutItsBufferReservesItFirst) {
    for (int32_t cei : {kLatin1, kEucJp}) {
        SCOPED_TRACE(cei);
        _HX3String* s = make(cei, 6, 0);
        // After the release the record has no buffer but is still a CHAR of 6 bytes, so the next
        // operation must reserve those bytes before it can write blanks.
        ASSERT_EQ(s->ops->release(s, 0), 0u);
        ASSERT_EQ(s->s, nullptr);
        EXPECT_EQ(s->ops->setMissing(s), 0u);
        EXPECT_EQ(s->alloclen, 6);
        expectValid(s);
        // Released a second time so that blankPad has to make the reservation itself and cannot
        // live on the buffer setMissing obtained.
        ASSERT_EQ(s->ops->release(s, 0), 0u);
        EXPECT_EQ(s->ops->blankPad(s), 0u);
        EXPECT_EQ(s->alloclen, 6);
        expectValid(s);
    }
}

// With a declared length of zero there are no blanks to write, so the pad succeeds, reserves
// nothing and leaves the buffer pointer null.
TEST_F(PaddingTest, ACharOfNoLengthNeedsNoBuffer) {
    for (int32_t cei : {kLatin1, kEucJp, kUtf16}) {
        SCOPED_TRACE(cei);
        _HX3String* s = make(cei, 0, 0);
        EXPECT_EQ(s->curlen, 0);
        EXPECT_EQ(s->ops->blankPad(s), 0u);
        EXPECT_EQ(s->curlen, 0);
        EXPECT_EQ(s->s, nullptr);
        EXPECT_TRUE(codes().empty());
        expectValid(s);
    }
}

TEST_F(PaddingTest, AFailedReserveLeavesTheValueNull) {
    _HX3String* s = make(kLatin1, 6, 0);
    ASSERT_EQ(s->ops->release(s, 0), 0u);
    // On a task that does not own the context the failed allocation comes back as a status, which
    // can be compared directly.
    kernel.actAsOtherTask(true);
    kernel.failAllocation(1);
    EXPECT_EQ(s->ops->setMissing(s), 0x803FC002u);
    EXPECT_EQ(s->curlen, -1);
    EXPECT_EQ(s->s, nullptr);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));

    // Back on the owning task the same failure does not return: it jumps to the program's recovery
    // point with the status as the jump value.
    kernel.actAsOtherTask(false);
    kernel.failAllocation(1);
    // Volatile because it is read after a possible longjmp. It must still be zero then, which
    // shows that blankPad never returned a status.
    volatile uint32_t result = 0;
    int exitStatus = setjmp(program->recovery()->jump);
    if (exitStatus == 0) result = s->ops->blankPad(s);
    EXPECT_EQ(static_cast<uint32_t>(exitStatus), 0x803FC002u);
    EXPECT_EQ(result, 0u);
}

// Makes one language service fail during the pad and checks status, report and length. The length
// must fall back to 0, or to -1 under the ANSI flag, so that a half-padded buffer is not taken for
// a value.
TEST_F(PaddingTest, APadFailureLeavesNoPartialLength) {
    struct Case {
        int32_t cei;
        bool ansi;
        bool setMissing;
        const char* service;
        // The status is both what the service is made to return and what the slot must hand back.
        // The report can differ: 0x803FE806 is logged as 0x817FF410, while 0x803FE809 is logged as
        // itself.
        uint32_t status;
        uint32_t report;
        int64_t curlen;
    };
    const Case cases[] = {
        {kLatin1, false, false, "zrnlsBlankPad", 0x803FE806, 0x817FF410, 0},
        {kLatin1, true, false, "zrnlsBlankPad", 0x803FE806, 0x817FF410, -1},
        {kLatin1, false, true, "zrnlsBlankPad", 0x803FE806, 0x817FF410, 0},
        {kEucJp, false, false, "zrnlsBlankPad", 0x803FE809, 0x803FE809, 0},
        {kEucJp, true, false, "zrnlsNumChars", 0x803FE809, 0x803FE809, -1},
        {kEucJp, false, true, "zrnlsBlankPad", 0x803FE806, 0x817FF410, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cei " << k.cei << " " << k.service << " ansi " << k.ansi);
        clearLog();
        // Two characters in a value of four or six leave room for blanks, so the pad has to reach
        // the blank service.
        _HX3String* s = holding(k.cei, k.cei == kEucJp ? 12 : 6, 0, "ab");
        if (k.ansi) s->flags |= HX3STR_ANSI;
        nls.failAt(k.service, 1, k.status);
        EXPECT_EQ(k.setMissing ? s->ops->setMissing(s) : s->ops->blankPad(s), k.status);
        EXPECT_EQ(s->curlen, k.curlen);
        EXPECT_EQ(codes(), (std::vector<uint32_t>{k.report}));
        nls.clearFaults();
        // With the ANSI flag still set, setMissing would make a null and write no blanks. Clearing
        // it proves that the record can be filled again after the failure.
        s->flags &= ~HX3STR_ANSI;
        EXPECT_EQ(s->ops->setMissing(s), 0u);
        expectValid(s);
    }
    // The log is cleared at the start of each round, so the one message left belongs to the last
    // case. It names the failed service and carries the original status.
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"zrnlsBlankPad"), i(sx(0x803FE806))}));
}

// Out of memory from the host ends the program on the owner; elsewhere the
// set missing fails with no partial length.
__attribute__((noinline)) int setMissingCaught(zrhost::Program& program, _HX3String* s, volatile uint32_t* result) {
    // The jump point gets a stack frame of its own, because locals that change between setjmp and
    // longjmp are indeterminate afterwards unless volatile. The frame is still live when
    // setMissing jumps, as longjmp requires.
    int exitStatus = setjmp(program.recovery()->jump);
    if (exitStatus == 0) *result = s->ops->setMissing(s);
    return exitStatus;
}

TEST_F(PaddingTest, OutOfMemoryFromTheHostFollowsTheRaiseRule) {
    for (bool owner : {true, false}) {
        SCOPED_TRACE(owner);
        clearLog();
        _HX3String* s = holding(kLatin1, 6, 0, "abcdef");
        kernel.actAsOtherTask(!owner);
        nls.failAt("zrnlsBlankPad", 1, 0x803FC002);
        volatile uint32_t result = 0;
        int exitStatus = setMissingCaught(*program, s, &result);
        // The two channels exclude each other: the owner gets the status as the jump value and
        // result stays 0, the other task gets it as the return value and the exit status stays 0.
        // The report is logged once either way.
        EXPECT_EQ(static_cast<uint32_t>(exitStatus), owner ? 0x803FC002u : 0u);
        EXPECT_EQ(result, owner ? 0u : 0x803FC002u);
        if (!owner) {
            EXPECT_EQ(s->curlen, 0);
        }
        EXPECT_EQ(codes(), (std::vector<uint32_t>{0x803FC002}));
        kernel.actAsOtherTask(false);
        nls.clearFaults();
        EXPECT_EQ(s->ops->setMissing(s), 0u);
        expectValid(s);
    }
}

TEST_F(PaddingTest, AStatusTheCheckClearsLetsThePadGoOn) {
    // Under this policy the status 0x803FE808 is reported as 0x817FF1A5 and then cleared, so the
    // pad finishes: "ab" plus two blanks makes four characters in 4 bytes, and the count is
    // cached.
    program->globalBlock()->transcodePolicy = 1;
    _HX3String* s = holding(kEucJp, 12, 0, "ab");
    nls.failAt("zrnlsBlankPad", 1, 0x803FE808);
    EXPECT_EQ(s->ops->blankPad(s), 0u);
    EXPECT_EQ(s->curlen, 4);
    EXPECT_EQ(s->charCount, 4);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF1A5}));
}

}  // namespace
}  // namespace strtest
