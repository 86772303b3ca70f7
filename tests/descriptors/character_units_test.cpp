// Character descriptors keep whole characters and blanks of their
// encoding's own units: a copy is cut on a character boundary, and trim,
// left justification, strip-and-join and the missing fill of UTF-16 and
// UTF-32 text work on U+0020 units, never on single bytes. Expected bytes
// come from ICU.
#include "functions_support.h"
#include "nls/encodings.h"

namespace {

using desctest::bytesOf;
using desctest::icuEncode;
using desctest::textOf;

// The text as ICU writes it in the encoding behind the index.
std::string in(uint32_t cei, std::u16string_view text) {
    // The entry is read at once, so only indexes that findEncoding knows may be passed.
    return icuEncode(zrhost::findEncoding(static_cast<int32_t>(cei))->converter, text);
}

class CharacterUnitsTest : public desctest::FunctionsTest {};

// maxlen counts bytes, while text and kept are Unicode and go through the encoder first. The left
// justification test reuses the type, with the blanks of the field included in kept.
struct CutCase {
    uint32_t cei;
    std::u16string text;
    int64_t maxlen;
    std::u16string kept;  // the whole characters that fit
};

// The capacities mostly end inside a character. In UTF-8 (20) the euro sign takes three bytes, so
// with a before it 3 bytes keep only a. In UTF-16 (25) U+1F600 takes four bytes, so after the two
// of a, a capacity of 4 would split the pair.
const CutCase kCuts[] = {
    {20, u"\u20AC", 2, u""},
    {20, u"a\u20AC", 3, u"a"},
    {20, u"a\U0001F600", 4, u"a"},
    {25, u"\U0001F600", 2, u""},
    {25, u"a\U0001F600", 4, u"a"},
    {24, u"a\U0001F600b", 6, u"a\U0001F600"},
    {25, u"ab", 3, u"a"},  // half a unit is no character
    {27, u"ab", 6, u"a"},
    {120, u"a\u65E5", 2, u"a"},
    {122, u"a\U0001F600", 4, u"a"},
    {29, u"abc", 2, u"ab"},
};

// The same-encoding copy of bytes, varying and fixed; a fixed target is
// padded after the cut with its encoding's blanks.
TEST_F(CharacterUnitsTest, SameEncodingCopyKeepsWholeCharacters) {
    // Taken by reference, since the index in the trace is computed from the element's address.
    for (const CutCase& c : kCuts) {
        SCOPED_TRACE(testing::Message() << c.cei << " case " << (&c - kCuts));
        const std::string bytes = in(c.cei, c.text);
        ZRHXC_CHARSTRING& varying = character(c.cei, c.maxlen, true);
        // The varying target is filled from raw bytes and the fixed one from a descriptor, so both
        // ways of copying are held to the same cut.
        zrhxCStrAssignBytes(gcb(), zrhx(), bytes.data(), static_cast<int64_t>(bytes.size()), c.cei, &varying);
        EXPECT_EQ(bytesOf(varying), in(c.cei, c.kept));
        ZRHXC_CHARSTRING& fixed = character(c.cei, c.maxlen, false);
        zrhxCStrAssign(gcb(), zrhx(), &characterOf(c.cei, bytes), &fixed);
        std::string padded = in(c.cei, c.kept);
        const std::string blank = in(c.cei, u" ");
        while (padded.size() + blank.size() <= static_cast<size_t>(c.maxlen)) padded += blank;
        // For index 27 with maxlen 6, a takes four bytes, a blank needs four more, and so the last
        // two become zero.
        padded.resize(static_cast<size_t>(c.maxlen), '\0');  // part of a unit: zero
        // A fixed target has its full length even where nothing of the text fits.
        EXPECT_EQ(fixed.curlen, c.maxlen);
        EXPECT_EQ(bytesOf(fixed), padded);
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(CharacterUnitsTest, NationalCopyNeverSplitsASurrogatePair) {
    ZRHXC_STRING& varying = national(2, true);
    // The length is in UTF-16 units: a and the two halves of the pair. Two units of room would end
    // between the halves, so the pair goes as a whole.
    zrhxNStrAssignWide(u"a\U0001F600", 3, &varying);
    EXPECT_EQ(textOf(varying), u"a");
    ZRHXC_STRING& fixed = national(2, false);
    zrhxNStrAssign(&nationalOf(u"a\U0001F600"), &fixed);
    // The unit freed by the dropped pair is blanked.
    EXPECT_EQ(textOf(fixed), u"a ");
    ZRHXC_STRING& whole = national(3, false);
    zrhxNStrAssign(&nationalOf(u"a\U0001F600b"), &whole);
    // Here the pair ends exactly at the capacity and only b is lost.
    EXPECT_EQ(textOf(whole), u"a\U0001F600");
    // The string functions store the same way.
    ZRHXC_STRING& trimmed = national(1, true);
    zrhxNStrTrim(&trimmed, &nationalOf(u"\U0001F600 "));
    // Nothing fits, and the result is empty, not null.
    EXPECT_EQ(trimmed.curlen, 0);
}

using Unary = ZRHXC_CHARSTRING* (*)(ZRHXC_CHARSTRING*, const ZRHXC_CHARSTRING*);

// Trim and left justification have the same signature, so one table and one loop serve both.
struct UnaryCase {
    Unary function;
    uint32_t cei;
    std::u16string text;
    std::u16string result;
};

TEST_F(CharacterUnitsTest, TrimAndLeftJustificationSeeBlankCharacters) {
    // Several texts hold the byte 0x20 in units that are no blanks, which a search by bytes would
    // strip. Left justification keeps the length: the leading blanks move to the end, so " a"
    // becomes "a " and a text of blanks stays as it is.
    const UnaryCase cases[] = {
        {zrhxCStrTrim, 25, u"a\u2020", u"a\u2020"},  // 20 20 is no blank
        {zrhxCStrTrim, 25, u"a  ", u"a"},
        {zrhxCStrTrim, 24, u"a ", u"a"},
        {zrhxCStrTrim, 24, u"\u2000", u"\u2000"},    // 20 00 in UTF-16BE
        {zrhxCStrTrim, 26, u"a  ", u"a"},
        {zrhxCStrTrim, 27, u"a\u0020\u2020", u"a\u0020\u2020"},
        {zrhxCStrTrim, 27, u"  ", u""},
        {zrhxCStrTrim, 29, u"ab  ", u"ab"},
        {zrhxCStrTrim, 77, u"a  ", u"a"},
        {zrhxCStrLeft, 25, u"  ab", u"ab  "},
        {zrhxCStrLeft, 24, u" a", u"a "},
        {zrhxCStrLeft, 24, u"\u2000a", u"\u2000a"},
        {zrhxCStrLeft, 27, u" \u2020", u"\u2020 "},
        {zrhxCStrLeft, 26, u"   ", u"   "},
        {zrhxCStrLeft, 77, u" a", u"a "},
    };
    for (const UnaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cei << " case " << (&c - cases));
        // 32 bytes hold every case whole, so no cut mixes into these results.
        ZRHXC_CHARSTRING& target = character(c.cei, 32, true);
        c.function(&target, &characterOf(c.cei, in(c.cei, c.text)));
        EXPECT_EQ(bytesOf(target), in(c.cei, c.result));
    }
    // A value of an odd number of bytes keeps its last, half unit.
    ZRHXC_CHARSTRING& odd = character(24, 16, true);
    // The bytes are 00 61 00 20 00. The last one is half a unit, so the value does not end in a
    // whole blank and the one before it stays. The explicit length is needed because of the zero
    // bytes.
    zrhxCStrTrim(&odd, &characterOf(24, std::string("\0a\0 \0", 5)));
    EXPECT_EQ(bytesOf(odd), std::string("\0a\0 \0", 5));
}

TEST_F(CharacterUnitsTest, StripAndJoinWorksOnBlankCharacters) {
    for (uint32_t cei : {24u, 25u, 27u}) {
        SCOPED_TRACE(cei);
        ZRHXC_CHARSTRING& a = characterIn(cei, 32, true, in(cei, u" a\u2020 "));
        ZRHXC_CHARSTRING& b = characterIn(cei, 32, true, in(cei, u" b"));
        ZRHXC_CHARSTRING& target = character(cei, 64, true);
        // The target comes last here, unlike in the list joins. The inputs have 4 + 2 units; three
        // blanks are stripped and return at the end, so the result has six again.
        zrhxCStrCatLeft(&a, &b, &target);
        EXPECT_EQ(bytesOf(target), in(cei, u"a\u2020b   "));
    }
}

TEST_F(CharacterUnitsTest, AFixedDescriptorIsMissingAsBlankCharacters) {
    for (uint32_t cei : {24u, 25u, 26u, 27u, 29u, 77u}) {
        SCOPED_TRACE(cei);
        const std::string blank = in(cei, u" ");
        // Room for three blanks and one byte more, which in UTF-16 and UTF-32 is only part of a
        // unit.
        ZRHXC_CHARSTRING& d = character(cei, static_cast<int64_t>(3 * blank.size() + 1), false);
        zrhxCStrSetMissing(zrhx(), &d);
        std::string expected = in(cei, u"   ");
        // In a single-byte encoding the extra byte is a fourth blank; otherwise it is zero, as the
        // seventh byte is in UTF-16.
        expected.resize(3 * blank.size() + 1, blank.size() == 1 ? blank[0] : '\0');
        EXPECT_EQ(bytesOf(d), expected);
    }
}

// Joins of lists cut on a character boundary, and after a cut nothing more
// is appended, so no later character stands where a dropped one was.
struct ListCutCase {
    uint32_t cei;
    std::u16string first, second, third;
    // In bytes, mostly set just below, at or just above the point where the next character fits.
    int64_t maxlen;
    std::u16string whole;      // the whole join
    std::u16string separated;  // the same items joined with ","
};

TEST_F(CharacterUnitsTest, ListJoinsStopAtTheFirstCut) {
    // The separator is a piece of its own. In UTF-8 with 4 bytes, "a," leaves two, too few for the
    // euro sign; x would fit but is not taken, as the join has ended. With 6 bytes the second
    // separator still fits and x does not.
    const ListCutCase cases[] = {
        {20, u"a", u"\u20AC", u"x", 3, u"a", u"a,"},
        {20, u"a", u"\u20AC", u"x", 4, u"a\u20AC", u"a,"},
        {20, u"a", u"\u20AC", u"x", 5, u"a\u20ACx", u"a,\u20AC"},
        {20, u"a", u"\u20AC", u"x", 6, u"a\u20ACx", u"a,\u20AC,"},
        {20, u"a", u"\u20AC", u"x", 7, u"a\u20ACx", u"a,\u20AC,x"},
        {20, u"a\u20AC", u"x", u"y", 3, u"a", u"a"},
        {25, u"a", u"\U0001F600", u"x", 4, u"a", u"a,"},
        {25, u"a", u"\U0001F600", u"x", 5, u"a", u"a,"},
        {25, u"a", u"\U0001F600", u"x", 6, u"a\U0001F600", u"a,"},
        {24, u"a\U0001F600", u"x", u"y", 4, u"a", u"a"},
        {24, u"a", u"\U0001F600", u"x", 8, u"a\U0001F600x", u"a,\U0001F600"},
        {26, u"a", u"b", u"c", 7, u"a", u"a"},
        {27, u"a", u"\U0001F600", u"c", 8, u"a\U0001F600", u"a,"},
        {122, u"a", u"\U0001F600", u"b", 4, u"a", u"a,"},
        {122, u"a", u"\U0001F600", u"b", 5, u"a\U0001F600", u"a,"},
        {120, u"a", u"\u65E5", u"b", 2, u"a", u"a,"},
        {120, u"a", u"\u65E5", u"b", 4, u"a\u65E5b", u"a,\u65E5"},
        {29, u"ab", u"cd", u"e", 3, u"abc", u"ab,"},
        {77, u"ab", u"cd", u"e", 5, u"abcde", u"ab,cd"},
    };
    for (const ListCutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cei << " case " << (&c - cases));
        // List joins do not pad a fixed target, so one expected value serves both kinds.
        for (bool varying : {true, false}) {
            ZRHXC_CHARSTRING& first = characterOf(c.cei, in(c.cei, c.first));
            ZRHXC_CHARSTRING& second = characterOf(c.cei, in(c.cei, c.second));
            ZRHXC_CHARSTRING& third = characterOf(c.cei, in(c.cei, c.third));
            ZRHXC_CHARSTRING& joined = character(c.cei, c.maxlen, varying);
            zrhxCStrCatVA(&joined, 2, &first, &second, &third);
            EXPECT_EQ(bytesOf(joined), in(c.cei, c.whole)) << varying;
            ZRHXC_CHARSTRING& stripped = character(c.cei, c.maxlen, varying);
            // The items have no blanks at their ends, so stripping must give the same as the whole
            // join.
            zrhxCStrCatStripVA(&stripped, 2, &first, &second, &third);
            EXPECT_EQ(bytesOf(stripped), in(c.cei, c.whole)) << varying;
            ZRHXC_CHARSTRING& separated = character(c.cei, c.maxlen, varying);
            zrhxCStrCatSepVA(&separated, 2, &characterOf(c.cei, in(c.cei, u",")), &first, &second, &third);
            EXPECT_EQ(bytesOf(separated), in(c.cei, c.separated)) << varying;
        }
    }
    // The local name hides the fixture's function, hence the explicit this.
    ZRHXC_STRING& national = this->national(2, true);
    // One unit is left after a: too little for the pair, enough for x, which still must not
    // follow.
    zrhxNStrCatVA(&national, 2, &nationalOf(u"a"), &nationalOf(u"\U0001F600"), &nationalOf(u"x"));
    EXPECT_EQ(textOf(national), u"a");
    // Cutting is normal here and reports no code.
    EXPECT_TRUE(codes().empty());
}

// Left justification into a target smaller than its text keeps whole
// characters and blanks the rest of the field.
TEST_F(CharacterUnitsTest, LeftJustificationIntoASmallerTargetKeepsWholeCharacters) {
    const CutCase cases[] = {
        {20, u" a\u20AC", 3, u"a  "},
        {20, u" a\u20AC", 4, u"a\u20AC"},
        {25, u" a\U0001F600", 4, u"a "},
        {25, u" a\U0001F600", 6, u"a\U0001F600"},
        {24, u" a\U0001F600", 4, u"a "},
        {24, u"a\U0001F600b", 6, u"a\U0001F600"},
        {26, u" a\U0001F600", 4, u"a"},
        {122, u" a\U0001F600", 4, u"a   "},
        {120, u" a\u65E5", 2, u"a "},
        {29, u" abc", 3, u"abc"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cei << " case " << (&c - cases));
        // The blanks after the cut are part of a varying value too, so both kinds expect the same
        // bytes.
        for (bool varying : {true, false}) {
            ZRHXC_CHARSTRING& target = character(c.cei, c.maxlen, varying);
            zrhxCStrLeft(&target, &characterOf(c.cei, in(c.cei, c.text)));
            EXPECT_EQ(bytesOf(target), in(c.cei, c.kept)) << varying;
        }
    }
    ZRHXC_STRING& national = this->national(2, true);
    zrhxNStrLeft(&national, &nationalOf(u" a\U0001F600"));
    // The pair would need units 2 and 3 of a target of two, so a blank takes its place.
    EXPECT_EQ(textOf(national), u"a ");
}

}  // namespace
