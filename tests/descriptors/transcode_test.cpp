// The transcoding assignments of descriptors against ICU's own conversion.
#include "descriptor_fixture.h"

namespace {

using desctest::bytesOf;
using desctest::DescriptorTest;
using desctest::icuDecode;
using desctest::icuEncode;
using desctest::textOf;

// Assigns text between national (UTF-16) and character descriptors and compares the result with
// what ICU gives for the same text. The parameterized tests run each row of the table in both
// directions and from raw bytes, with ICU's output as the expectation. The single tests after them
// pin down literal results: which targets are padded, when a transcoding happens at all, and how
// text is cut at a capacity. Cuts are checked through the logged codes as well as the bytes.
struct EncodingCase {
    uint32_t cei;
    const char* icu;
    std::u16string_view text;  // representable in the encoding
};

// The index and the ICU name of a row must denote the same encoding: the index goes to the code
// under test, the name yields the expected bytes.
const EncodingCase kEncodings[] = {
    {20, "UTF-8", u"gr\u00fc\u00dfe \u20ac \U0001F600"},
    {29, "ISO-8859-1", u"gr\u00fc\u00dfe"},
    {30, "windows-1252", u"\u20ac\u20ac\u20ac und \u201cso\u201d"},
    {77, "IBM037", u"EBCDIC text 123"},
    {120, "Shift_JIS", u"\u65e5\u672c\u8a9e abc"},
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.icu; }

class EncodingTest : public DescriptorTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, NationalToVaryingCharacterMatchesIcu) {
    const EncodingCase& c = GetParam();
    ZRHXC_CHARSTRING& target = character(c.cei, 200, true);
    EXPECT_EQ(zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(c.text), &target), &target);
    EXPECT_EQ(bytesOf(target), icuEncode(c.icu, c.text));
    EXPECT_TRUE(codes().empty());
}

TEST_P(EncodingTest, CharacterToNationalMatchesIcu) {
    const EncodingCase& c = GetParam();
    std::string bytes = icuEncode(c.icu, c.text);
    ZRHXC_STRING& target = national(100, true);
    zrhxNStrAssignCStr(gcb(), zrhx(), &characterOf(c.cei, bytes), &target);
    EXPECT_EQ(textOf(target), icuDecode(c.icu, bytes));
    // Growth reserves twice the units needed, capped at maxlen. The UTF-8 row decodes to 10 units,
    // the emoji counting as two, so 20 are allocated.
    EXPECT_EQ(target.alloclen, std::min<int64_t>(100, 2 * target.curlen));
}

TEST_P(EncodingTest, BytesIntoFixedCharacterOfAnotherEncodingArePadded) {
    const EncodingCase& c = GetParam();
    std::string utf8 = icuEncode("UTF-8", c.text);
    std::string expected = icuEncode(c.icu, c.text);
    // Three bytes more than the text needs, so the result must end in exactly three blanks.
    int64_t maxlen = static_cast<int64_t>(expected.size()) + 3;
    ZRHXC_CHARSTRING& target = character(c.cei, maxlen, false);
    if (c.cei == 20) return;  // the same encoding copies; covered elsewhere
    zrhxCStrAssignBytes(gcb(), zrhx(), utf8.data(), static_cast<int64_t>(utf8.size()), 20, &target);
    // The blank has to come from the target's encoding, not the source's: in encoding 77 it is
    // 0x40, not 0x20.
    std::string blank(3, static_cast<char>(zrhxCeiBlank(zrhx()->nls, static_cast<int32_t>(c.cei))));
    EXPECT_EQ(bytesOf(target), expected + blank);
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest, ::testing::ValuesIn(kEncodings));

TEST_F(DescriptorTest, TranscodedNationalTargetIsNotPadded) {
    ZRHXC_STRING& target = national(10, false);
    zrhxNStrAssignCStr(gcb(), zrhx(), &characterOf(29, "abc\xe9\xe8z"), &target);
    EXPECT_EQ(target.curlen, 6);
    EXPECT_EQ(textOf(target), u"abc\u00e9\u00e8z");
    // The fixture's '#' fill survives behind the six units, which shows that nothing was written
    // past curlen.
    EXPECT_EQ(target.s[6], u'#');
}

TEST_F(DescriptorTest, CharacterToCharacterAcrossEncodingsIsPaddedToMaxlen) {
    ZRHXC_CHARSTRING& target = character(77, 6, false);
    zrhxCStrAssign(gcb(), zrhx(), &characterOf(29, "AB"), &target);
    EXPECT_EQ(bytesOf(target), "\xC1\xC2\x40\x40\x40\x40");
}

TEST_F(DescriptorTest, NationalTargetOfTheSameIndexIsStillTranscoded) {
    ZRHXC_STRING& target = national(10, true);
    std::u16string text = u"ab";
    // The length counts bytes: two units of two bytes make 4.
    zrhxNStrAssignBytes(gcb(), zrhx(), text.data(), 4, 25, &target);
    EXPECT_EQ(textOf(target), u"ab");
    // One call to the transcoder proves that no plain copy was taken, which the text alone could
    // not show.
    EXPECT_EQ(nlsHost.calls("zrnlsTranscodeByTP"), 1u);
}

TEST_F(DescriptorTest, CutTranscodingWarnsAndKeepsWholeCharacters) {
    ZRHXC_CHARSTRING& target = character(20, 5, false);
    // The letters a and b take one byte each and the euro sign three, which fills all 5; the c is
    // cut and causes the warning.
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"ab\u20acc"), &target);
    EXPECT_EQ(target.curlen, 5);
    EXPECT_EQ(bytesOf(target), "ab\xE2\x82\xAC");
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF1A4});

    // The log is emptied first, so that an empty list at the end speaks for the second assignment
    // alone.
    program->log().clear();
    gcb()->flags |= ZRHX_GCB_NOWARN;
    // After "ab" one byte is left, too few for the three of the euro sign, so the character is
    // dropped whole and curlen stays at 2.
    ZRHXC_CHARSTRING& quiet = character(20, 3, false);
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"ab\u20ac"), &quiet);
    EXPECT_EQ(bytesOf(quiet), "ab");
    EXPECT_TRUE(codes().empty());
}

TEST_F(DescriptorTest, SurrogatePairInNationalTextIsOneCharacterOfUtf8) {
    ZRHXC_CHARSTRING& target = character(20, 10, true);
    zrhxCStrAssignNStr(gcb(), zrhx(), &nationalOf(u"\U0001F600"), &target);
    // The two units are joined to one code point of four bytes; encoding each surrogate by itself
    // would give six.
    EXPECT_EQ(bytesOf(target), "\xF0\x9F\x98\x80");
}

}  // namespace
