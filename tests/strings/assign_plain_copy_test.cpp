// Bytes already in the target's encoding are copied as they are when they
// fit its buffer, its declared length and its declared number of
// characters; one byte or one character past any of them, and for adaptive
// targets, the assignment cuts, grows or transcodes as it always does. The
// cases sit on both sides of each of those edges, in encodings whose
// declared characters differ from the declared bytes.
#include <string>
#include <vector>

#include "assign_support.h"
#include "string_fixture.h"
#include "strings/assign.h"

namespace strtest {
namespace {

using namespace std::string_literals;

constexpr int64_t kSlot30 = -1;   // through the slot: the bound is the byte count
constexpr int64_t kNoBuffer = 0;  // the target grows its own buffer

struct PlainCase {
    const char* what;
    int32_t cei;
    int64_t maxlen;
    uint32_t flags;
    int64_t buffer;  // bytes of a creator's buffer the target starts with
    int32_t sourceCei;
    std::string bytes;
    int64_t bound;  // the caller's bound on the characters, or kSlot30
    int32_t noAdapt;
    std::string expected;  // "<null>" for a null value
    int32_t endCei;
    bool keepsBuffer;  // the creator's buffer still holds the value
    // False where the caller's bound says fewer characters than the bytes
    // hold: the copy takes the caller's word, so the value is not one a
    // check accepts.
    bool truthfulBound = true;
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.what; }

constexpr uint32_t V = HX3STR_VARYING;
constexpr uint32_t C = 0;  // fixed length
constexpr uint32_t AV = HX3STR_VARYING | HX3STR_ADAPTIVE;

const PlainCase kCases[] = {
    // One byte a character: the buffer and the declared length are the edges.
    {"latin1 as long as the buffer", kLatin1, 8, V, 4, kLatin1, "abcd", kSlot30, 0, "abcd", kLatin1, true},
    {"latin1 one past the buffer", kLatin1, 8, V, 4, kLatin1, "abcde", kSlot30, 0, "abcde", kLatin1, false},
    {"latin1 as long as declared", kLatin1, 8, V, 8, kLatin1, "abcdefgh", kSlot30, 0, "abcdefgh", kLatin1, true},
    {"latin1 one past declared", kLatin1, 8, V, 8, kLatin1, "abcdefghi", kSlot30, 0, "abcdefgh", kLatin1, true},
    {"latin1 buffer past declared", kLatin1, 8, V, 16, kLatin1, "abcdefghi", kSlot30, 0, "abcdefgh", kLatin1, true},
    {"latin1 bound under the bytes, past declared", kLatin1, 8, V, 16, kLatin1, "abcdefghi", 2, 0, "abcdefgh", kLatin1,
     true},
    {"latin1 empty", kLatin1, 8, V, 8, kLatin1, "", kSlot30, 0, "", kLatin1, true},
    {"latin1 fixed, padded", kLatin1, 6, C, 6, kLatin1, "abc", kSlot30, 0, "abc   ", kLatin1, true},
    {"latin1 fixed, full", kLatin1, 6, C, 6, kLatin1, "abcdef", kSlot30, 0, "abcdef", kLatin1, true},
    {"latin1 fixed, one past", kLatin1, 6, C, 6, kLatin1, "abcdefg", kSlot30, 0, "abcdef", kLatin1, true},
    {"latin1 fixed, empty", kLatin1, 6, C, 6, kLatin1, "", kSlot30, 0, "      ", kLatin1, true},
    // UTF-8 declares a quarter of its bytes as characters.
    {"utf8 as many characters as declared", kUtf8, 8, V, 8, kUtf8, "ab", kSlot30, 0, "ab", kUtf8, true},
    {"utf8 one character past declared", kUtf8, 8, V, 8, kUtf8, "abc", kSlot30, 0, "ab", kUtf8, true},
    {"utf8 bound as declared", kUtf8, 8, V, 8, kUtf8, "abcdefgh", 2, 0, "abcdefgh", kUtf8, true, false},
    {"utf8 bound one past declared", kUtf8, 8, V, 8, kUtf8, "abcdefgh", 3, 0, "ab", kUtf8, true},
    {"utf8 fixed, padded to its characters", kUtf8, 8, C, 8, kUtf8, "a", kSlot30, 0, "a ", kUtf8, true},
    {"utf8 fixed, full", kUtf8, 8, C, 8, kUtf8, "ab", kSlot30, 0, "ab", kUtf8, true},
    {"utf8 fixed, one past", kUtf8, 8, C, 8, kUtf8, "abc", kSlot30, 0, "ab", kUtf8, true},
    {"utf8 declared 128 times the bytes", kUtf8, 1024, V, 16, kUtf8, "abcdefgh", kSlot30, 0, "abcdefgh", kUtf8, true},
    {"utf8 declared just under 128 times", kUtf8, 1023, V, 16, kUtf8, "abcdefgh", kSlot30, 0, "abcdefgh", kUtf8, true},
    // UTF-16 counts its units.
    {"utf16 as long as declared", kUtf16, 8, V, 8, kUtf16, "a\0b\0c\0d\0"s, kSlot30, 0, "a\0b\0c\0d\0"s, kUtf16, true},
    {"utf16 bound as declared", kUtf16, 8, V, 8, kUtf16, "a\0b\0c\0d\0"s, 4, 0, "a\0b\0c\0d\0"s, kUtf16, true},
    {"utf16 one unit past declared", kUtf16, 8, V, 8, kUtf16, "a\0b\0c\0d\0e\0"s, kSlot30, 0, "a\0b\0c\0d\0"s, kUtf16,
     true},
    {"utf16 fixed, padded", kUtf16, 8, C, 8, kUtf16, "a\0b\0"s, kSlot30, 0, "a\0b\0 \0 \0"s, kUtf16, true},
    // EUC-JP: three bytes at most, a width that is no power of two.
    {"euc-jp as many characters as declared", kEucJp, 9, V, 9, kEucJp, "abc", kSlot30, 0, "abc", kEucJp, true},
    {"euc-jp one character past declared", kEucJp, 9, V, 9, kEucJp, "abcd", kSlot30, 0, "abc", kEucJp, true},
    {"euc-jp bound as declared", kEucJp, 9, V, 9, kEucJp, "abcdefghi", 3, 0, "abcdefghi", kEucJp, true, false},
    {"euc-jp fixed, padded", kEucJp, 9, C, 9, kEucJp, "a", kSlot30, 0, "a  ", kEucJp, true},
    // Adaptive targets take another encoding, or keep theirs when told.
    {"adaptive takes the source's encoding", kUtf8, 16, AV, kNoBuffer, kLatin1, "\xe4x", kSlot30, 0, "\xe4x", kLatin1,
     false},
    {"adaptive in the source's encoding", kLatin1, 16, AV, 16, kLatin1, "abc", kSlot30, 0, "abc", kLatin1, true},
    {"adaptive kept in its encoding", kUtf8, 16, AV, 16, kLatin1, "\xe4x", 2, 1, "\xc3\xa4x", kUtf8, true},
    {"adaptive in its own encoding", kUtf8, 16, AV, 16, kUtf8, "\xc3\xa4x", kSlot30, 0, "\xc3\xa4x", kUtf8, true},
};

class AssignPlainCopy : public StringTest, public ::testing::WithParamInterface<PlainCase> {
protected:
    // A target that starts with a creator's buffer of `bytes`, or none.
    _HX3String* target(const PlainCase& c) {
        uint8_t* buffer = nullptr;
        if (c.buffer > 0) {
            buffers.emplace_back(static_cast<size_t>(c.buffer), uint8_t{'#'});
            buffer = buffers.back().data();
        }
        strings.push_back(std::make_unique<_HX3String>());
        _HX3String* s = strings.back().get();
        EXPECT_EQ(HX3StrInit(program->globalBlock(), gcb(), c.cei, pool, buffer, 0, c.maxlen, c.buffer, c.flags,
                             HX3STRINIT_SETMISSING, s),
                  0u);
        return s;
    }

    uint32_t assign(const PlainCase& c, _HX3String* s, const char* data, int64_t n) {
        if (c.bound == kSlot30) return s->ops->assignBytes(data, n, c.sourceCei, s);
        return HX3StrAssignBytesEx(data, n, c.sourceCei, c.bound, 1, s, c.noAdapt);
    }

    std::vector<std::vector<uint8_t>> buffers;  // outlive the strings
};

TEST_P(AssignPlainCopy, StoresWhatTheFullAssignmentStores) {
    const PlainCase& c = GetParam();
    _HX3String* s = target(c);
    const uint8_t* creators = s->s;
    // Once into the fresh target and once more over a value it holds.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s->flags |= HX3STR_ALTVALID;  // a fact of the old value
        ASSERT_EQ(assign(c, s, c.bytes.data(), static_cast<int64_t>(c.bytes.size())), 0u);
        EXPECT_EQ(value(s), c.expected);
        EXPECT_EQ(s->cei, c.endCei);
        EXPECT_EQ(s->s == creators && (s->flags & HX3STR_EXTBUF), c.keepsBuffer);
        EXPECT_EQ(s->flags & HX3STR_ALTVALID, 0u);
        if (c.truthfulBound) expectValid(s);
    }
    EXPECT_TRUE(codes().empty());
}

TEST_P(AssignPlainCopy, ANegativeLengthIsTheMissingValue) {
    const PlainCase& c = GetParam();
    _HX3String* s = target(c);
    ASSERT_EQ(assign(c, s, c.bytes.data(), static_cast<int64_t>(c.bytes.size())), 0u);
    ASSERT_EQ(assign(c, s, "abc", -1), 0u);
    const bool varying = c.flags & HX3STR_VARYING;
    EXPECT_EQ(value(s), missingValue(s->cei, c.maxlen, varying));
    expectValid(s);
}

INSTANTIATE_TEST_SUITE_P(Edges, AssignPlainCopy, ::testing::ValuesIn(kCases),
                         nameOfCase<PlainCase>);

using AssignPlainPadding = StringTest;

// A fixed-length target whose padding fails after the copy is left missing,
// and the assignment answers the failure's status.
TEST_F(AssignPlainPadding, AFailedPadAfterTheCopyLeavesTheTargetMissing) {
    constexpr uint32_t kInjected = 0x803FE809;
    struct Case {
        int32_t cei;
        int64_t maxlen;
        const char* service;
    };
    for (Case c : {Case{kLatin1, 6, "zrnlsBlankPad"}, Case{kUtf8, 16, "zrnlsNumChars"}}) {
        SCOPED_TRACE(c.service);
        clearLog();
        _HX3String* s = make(c.cei, c.maxlen, 0);
        ASSERT_EQ(s->ops->assignBytes("xy", 2, c.cei, s), 0u);
        nls.failAt(c.service, 1, kInjected);
        EXPECT_EQ(s->ops->assignBytes("abc", 3, c.cei, s), kInjected);
        EXPECT_EQ(value(s), missingValue(c.cei, c.maxlen, false));
        EXPECT_EQ(codes(), std::vector<uint32_t>{kInjected});
        expectValid(s);
    }
}

}  // namespace
}  // namespace strtest
