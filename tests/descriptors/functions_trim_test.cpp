// Copies of descriptor text without trailing blanks, and the trimmed length
// of raw bytes.
#include "functions_support.h"

namespace {

using desctest::bytesOf;
using desctest::textOf;

// Checks the functions that copy descriptor text without its trailing blanks, and the one that
// measures raw bytes without trailing pad bytes. National text loses trailing white space of
// several kinds, while byte strings lose only the blank of the source's encoding. Tables supply
// the texts, and single tests cover null and bufferless sources, cuts at the capacity, sources
// that are their own targets, and an encoding service that fails. The raw byte function needs no
// descriptor, so its test runs without the descriptor fixture.
class TrimTest : public desctest::FunctionsTest {};

struct TrimCase {
    std::u16string_view source;
    std::u16string_view trimmed;
};

class NationalTrimTest : public TrimTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(NationalTrimTest, DropsTrailingWhiteSpace) {
    const TrimCase& c = GetParam();
    ZRHXC_STRING& target = national(10, false);
    EXPECT_EQ(zrhxNStrTrim(&target, &nationalOf(c.source)), &target);
    EXPECT_EQ(textOf(target), c.trimmed);
    EXPECT_EQ(target.curlen, static_cast<int64_t>(c.trimmed.size()));  // not padded
    // The second round trims in place in a varying descriptor, where the first used a separate
    // fixed target.
    ZRHXC_STRING& self = nationalIn(10, true, c.source);
    zrhxNStrTrim(&self, &self);
    EXPECT_EQ(textOf(self), c.trimmed);
}

// Only the end of the text is trimmed: u" a b " keeps its leading and inner blanks and loses one
// unit. A text of blanks alone ends up empty, not null.
INSTANTIATE_TEST_SUITE_P(Texts, NationalTrimTest,
                         ::testing::Values(TrimCase{u"ab \t", u"ab"}, TrimCase{u" a b ", u" a b"},
                                           TrimCase{u"ab\u3000\u00A0\n", u"ab"},  // ideographic, no-break
                                           TrimCase{u"ab\u200B", u"ab\u200B"},    // zero width: no space
                                           TrimCase{u"   ", u""}, TrimCase{u"ab", u"ab"}));

TEST_F(TrimTest, NullSourceGivesANullTargetAndEmptyAnEmptyOne) {
    ZRHXC_STRING& target = nationalIn(5, false, u"old");
    zrhxNStrTrim(&target, &nullNational());
    EXPECT_EQ(target.curlen, -1);
    zrhxNStrTrim(&target, &nationalOf(u""));
    EXPECT_EQ(target.curlen, 0);
    ZRHXC_STRING& bufferless = nationalOf(u"abc");
    bufferless.s = nullptr;
    zrhxNStrTrim(&target, &bufferless);
    EXPECT_EQ(target.curlen, 0);

    ZRHXC_CHARSTRING& bytes = characterIn(29, 5, false, "old");
    zrhxCStrTrim(&bytes, &nullCharacter(29));
    EXPECT_EQ(bytes.curlen, -1);
}

TEST_F(TrimTest, StoredValueIsCutAtTheCapacity) {
    ZRHXC_STRING& target = national(3, false);
    // The blanks go first, leaving u"abcdef", which is then cut to three units.
    zrhxNStrTrim(&target, &nationalOf(u"abcdef  "));
    EXPECT_EQ(textOf(target), u"abc");
    EXPECT_EQ(target.s[3], u'#');
}

struct ByteTrimCase {
    uint32_t cei;
    std::string_view source;
    std::string_view trimmed;
};

class CharacterTrimTest : public TrimTest, public ::testing::WithParamInterface<ByteTrimCase> {};

// The blank of the source's encoding only; other white space stays.
TEST_P(CharacterTrimTest, DropsTrailingBlankBytesOfTheSourceEncoding) {
    const ByteTrimCase& c = GetParam();
    // The target's encoding stays at 20 whatever the source's is, so a blank taken from the target
    // would fail the cases of encoding 77: there 0x40 is trimmed and 0x20 stays.
    ZRHXC_CHARSTRING& target = character(20, 10, true);
    EXPECT_EQ(zrhxCStrTrim(&target, &characterOf(c.cei, c.source)), &target);
    EXPECT_EQ(bytesOf(target), c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(Encodings, CharacterTrimTest,
                         ::testing::Values(ByteTrimCase{29, "ab \t  ", "ab \t"},
                                           ByteTrimCase{77, "\xC1\x40\x40", "\xC1"},
                                           ByteTrimCase{77, "\xC1  ", "\xC1  "},
                                           ByteTrimCase{20, "\xC3\xA9  ", "\xC3\xA9"},
                                           ByteTrimCase{120, "\x82\xA0 ", "\x82\xA0"},  // Shift_JIS
                                           ByteTrimCase{29, "   ", ""}));

TEST_F(TrimTest, CharacterTrimAsksTheEncodingPropertiesAndFallsBackOnTheTable) {
    ZRHXC_CHARSTRING& target = character(77, 10, true);
    // The count is taken first because only the difference matters: one trim asks for the
    // properties once.
    uint64_t before = nlsHost.calls("zrnlsGetEncodingProperties");
    zrhxCStrTrim(&target, &characterOf(77, "\xC1\x40"));
    EXPECT_EQ(nlsHost.calls("zrnlsGetEncodingProperties"), before + 1);
    EXPECT_EQ(bytesOf(target), "\xC1");

    // With the service failing, the trim still has to recognise 0x40 as the blank of encoding 77
    // and drop it from the copy.
    nlsHost.failAt("zrnlsGetEncodingProperties", 1, 0x803FE801);
    zrhxCStrTrim(&target, &characterOf(77, "\xC2\x40"));
    EXPECT_EQ(bytesOf(target), "\xC2");
}

TEST_F(TrimTest, SourceAsItsOwnTargetKeepsALengthOfTwo) {
    // Both descriptors here serve as source and target, so trimming amounts to a shorter current
    // length: four units become two, and two bytes become one.
    ZRHXC_STRING& self = nationalOf(u"ab \t");
    zrhxNStrTrim(&self, &self);
    EXPECT_EQ(self.curlen, 2);
    ZRHXC_CHARSTRING& bytes = characterOf(77, "\xC1\x40");
    zrhxCStrTrim(&bytes, &bytes);
    EXPECT_EQ(bytes.curlen, 1);
}

struct MemTrimCase {
    const char* bytes;
    int32_t length;
    int32_t pad;
    int32_t result;
};

class MemTrimLenTest : public ::testing::TestWithParam<MemTrimCase> {};

TEST_P(MemTrimLenTest, LengthWithoutTrailingPadBytes) {
    const MemTrimCase& c = GetParam();
    EXPECT_EQ(zrhxMemTrimLen(c.bytes, c.length, c.pad), c.result);
}

// A length of -1 measures up to the terminating zero, so "ab  \0cd" counts four bytes and yields
// 2. A length of 3 sees only "ab " and yields 2 as well. The pad is compared as a whole number
// with the unsigned byte: 0xA0 matches, but -96 and 0x120 match nothing, although their low bytes
// are 0xA0 and 0x20. A null pointer yields 0 whatever the length.
INSTANTIATE_TEST_SUITE_P(
    Bytes, MemTrimLenTest,
    ::testing::Values(MemTrimCase{"ab  ", -1, 0x20, 2}, MemTrimCase{"ab  \0cd", -1, 0x20, 2},
                      MemTrimCase{"ab  ", 3, 0x20, 2}, MemTrimCase{"ab  ", 0, 0x20, 0},
                      MemTrimCase{"    ", 4, 0x20, 0}, MemTrimCase{"a\xA0\xA0", 3, 0xA0, 1},  // unsigned
                      MemTrimCase{"a\xA0\xA0", 3, -96, 3}, MemTrimCase{"a  ", 3, 0x120, 3},
                      MemTrimCase{"a\0\0", 3, 0, 1}, MemTrimCase{"", -1, 0x20, 0},
                      MemTrimCase{nullptr, 5, 0x20, 0}, MemTrimCase{nullptr, -1, 0x20, 0}));

}  // namespace
