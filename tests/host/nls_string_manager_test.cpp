// String managers: counting, blanks, moves cut at a character boundary,
// trimming, and the character iterator.
#include <unicode/ustring.h>

#include "nls/conversion.h"
#include "nls_fixture.h"

namespace nlstest {
namespace {

using zrhost::Encoding;

const std::string kUtf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // starts 0, 1, 3, 6; 10 bytes
// Six code points in seven UTF-16 units, since U+1F600 is a pair. A count by units and a count by
// code points therefore differ.
const std::u16string kWide = u"a\u00E9\u20AC\U0001F600\u65E5\uAC00";

class NlsStringManagerTest : public NlsTest {
protected:
    // Counts through the manager's table. The count starts at -1, which no correct call returns,
    // so a call that leaves it unwritten shows up in the caller's comparison.
    int64_t count(int32_t cei, std::string_view text) {
        zrnlsSM* m = sm(cei);
        int64_t n = -1;
        EXPECT_EQ(m->vt->numChars(m, text.data(), static_cast<int64_t>(text.size()), 0, &n), 0u);
        return n;
    }
};

TEST_F(NlsStringManagerTest, CountsCharactersAsTheRuntimeDoes) {
    // Code points, except UTF-16, whose characters are its units.
    for (const Encoding& e : zrhost::encodings()) {
        SCOPED_TRACE(e.converter);
        // Encoding and decoding once replaces what the encoding lacks with its substitute. The
        // expected count is then taken from text the encoding can really hold.
        std::u16string text = icuDecode(e.converter, icuEncode(e.converter, kWide));
        int64_t expected = e.isUtf16() ? static_cast<int64_t>(text.size()) : u_countChar32(text.data(), static_cast<int32_t>(text.size()));
        EXPECT_EQ(count(e.cei, icuEncode(e.converter, text)), expected);
    }
}

// Bytes left over at the end count as one more character. Three bytes of UTF-16 are one whole unit
// and a half, so 2, and five bytes of UTF-32 are also 2.
TEST_F(NlsStringManagerTest, CountsMalformedTextPieceByPiece) {
    struct Case {
        int32_t cei;
        std::string text;
        int64_t count;
    } cases[] = {
        {20, "a\xFF\xC3", 3},               // a stray byte, a lead cut off at the end
        {20, "\xE2\x82" "a", 2},            // a maximal ill-formed part is one character
        {20, "\xED\xA0\x80", 3},            // an encoded surrogate: three ill-formed bytes
        {20, "\xF4\x90\x80\x80", 4},        // beyond U+10FFFF
        {25, std::string("a\x00" "b", 3), 2},
        {27, std::string("a\x00\x00\x00\x20", 5), 2},
        {120, "\x93", 1},
        {29, "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(count(c.cei, c.text), c.count) << c.cei << " " << c.text.size();
    zrnlsSM* m = sm(20);
    // A missing place for the result is an error, while null text of negative length counts as
    // empty. The 5 below proves that zero is written and not just left out.
    EXPECT_EQ(m->vt->numChars(m, "ab", 2, 0, nullptr), zrhost::ZRNLS_S_BAD_ARGUMENT);
    int64_t n = 5;
    EXPECT_EQ(m->vt->numChars(m, nullptr, -1, 0, &n), 0u);
    EXPECT_EQ(n, 0);
}

TEST_F(NlsStringManagerTest, Utf8CharactersAreTheOnesIcuReads) {
    // Each character ICU decodes (or substitutes) starts where ours do.
    std::vector<std::string> texts = {"\xC0\x80", "\xE0\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF\x80",
                                      "\xEF\xBF", "\xC2\xC2\xA0", "\xFE\xFF", "\xE1\x80\xE1\x80\x80"};
    // The seed is fixed, so the same 200 strings of 12 bytes come up on each run and a failure can
    // be repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 200; ++i) {
        std::string random;
        for (int k = 0; k < 12; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The byte is taken from bits 16 to 23 because the low bits of such a generator repeat
            // after a short period.
            random += static_cast<char>((seed >> 16) & 0xFF);
        }
        texts.push_back(random);
    }
    for (const std::string& text : texts) {
        zrhost::Decoded decoded;
        ASSERT_TRUE(zrhost::decodeWithOffsets(*zrhost::findEncoding(20), reinterpret_cast<const uint8_t*>(text.data()),
                                              text.size(), true, decoded));
        std::vector<int32_t> starts;
        // Equal neighbours collapse into one start, so a character that decodes to two UTF-16
        // units is not counted twice.
        for (int32_t o : decoded.offsets)
            if (starts.empty() || o != starts.back()) starts.push_back(o);
        zrnlsSM* m = sm(20);
        zrnlsCharIterator it{};
        it.text = reinterpret_cast<const uint8_t*>(text.data());
        it.length = it.length2 = static_cast<int64_t>(text.size());
        std::vector<int32_t> ours;
        // The first call goes to the start of the text (origin 0, count 0), and the later ones
        // step one character from the current place (origin -999). Both the end and a failure are
        // negative, so either stops the loop, and an early stop shows as missing starts.
        for (int32_t at = m->vt->charIter(m, &it, 0, 0, 0); at >= 0; at = m->vt->charIter(m, &it, -999, 1, 0))
            ours.push_back(at);
        EXPECT_EQ(ours, starts) << ::testing::PrintToString(text);
    }
}

TEST_F(NlsStringManagerTest, BlankPadWritesWholeBlanksOfTheEncoding) {
    for (const Encoding& e : zrhost::encodings()) {
        SCOPED_TRACE(e.converter);
        zrnlsSM* m = sm(e.cei);
        // Nine bytes do not divide by two or four, so the wider encodings leave a byte over. The
        // filler 0x7E shows which bytes were not touched.
        std::string buffer(9, '\x7E');
        int64_t written = -1;
        EXPECT_EQ(m->vt->blankPad(m, buffer.data(), 9, 0, &written), 0u);
        int width = e.unitWidth();
        // Whole blanks only: a width of 4 gives 9 / 4 = 2 blanks in 8 bytes, a width of 2 gives 4
        // blanks in 8 bytes, and a width of 1 fills all 9.
        std::string blanks = icuEncode(e.converter, std::u16string(static_cast<size_t>(9 / width), u' '));
        EXPECT_EQ(written, static_cast<int64_t>(blanks.size()));
        EXPECT_EQ(buffer.substr(0, blanks.size()), blanks);
        EXPECT_EQ(buffer.substr(blanks.size()), std::string(9 - blanks.size(), '\x7E')) << "a byte left over stays";
        // The answer is only compared with zero, so any nonzero value means blank. Empty text
        // counts as blank too, as checked below.
        EXPECT_NE(m->vt->isBlank(m, blanks.data(), static_cast<int64_t>(blanks.size()), 0), 0u);
        std::string notBlank = icuEncode(e.converter, u"  x ");
        EXPECT_EQ(m->vt->isBlank(m, notBlank.data(), static_cast<int64_t>(notBlank.size()), 0), 0u);
        EXPECT_NE(m->vt->isBlank(m, "", 0, 0), 0u);
    }
    zrnlsSM* m = sm(25);
    EXPECT_EQ(m->vt->isBlank(m, " \0 ", 3, 0), 0u) << "half a blank is not blank";
}

// The move copies as many whole characters as fit and reports the bytes written. With capacity 5
// the UTF-8 text stops at 3, because the euro sign would end at 6. Text that fits, empty text
// included, gives status 0.
TEST_F(NlsStringManagerTest, MoveCutsAtACharacterBoundary) {
    const std::string wide = icuEncode("UTF-16LE", u"a\U0001F600");
    const std::string sjis = icuEncode("Shift_JIS", u"\u65E5\u672C");
    const std::string gb = icuEncode("GB18030", u"a\U0001F600");
    struct Case {
        int32_t cei;
        std::string text;
        int64_t capacity;
        int64_t written;
        uint32_t status;
    } cases[] = {
        {29, "abcdef", 4, 4, ZRNLS_S_TRUNCATED}, {29, "abcdef", 6, 6, 0},    {29, "abcdef", 10, 6, 0},
        {20, kUtf8, 0, 0, ZRNLS_S_TRUNCATED},    {20, kUtf8, 2, 1, ZRNLS_S_TRUNCATED},
        {20, kUtf8, 5, 3, ZRNLS_S_TRUNCATED},    {20, kUtf8, 9, 6, ZRNLS_S_TRUNCATED},
        {20, kUtf8, 10, 10, 0},                  {25, wide, 4, 2, ZRNLS_S_TRUNCATED},  // never half a pair
        {25, wide, 3, 2, ZRNLS_S_TRUNCATED},     {27, std::string("a\0\0\0b\0\0\0", 8), 7, 4, ZRNLS_S_TRUNCATED},
        {120, sjis, 3, 2, ZRNLS_S_TRUNCATED},    {122, gb, 4, 1, ZRNLS_S_TRUNCATED},
        {20, "", 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cei << " capacity " << c.capacity);
        zrnlsSM* m = sm(c.cei);
        // Larger than any capacity in the table, so the byte just after the written part can be
        // read in each case. It must still hold the filler, which shows that a cut leaves no part
        // of the next character behind.
        std::string out(16, '\x7E');
        int64_t written = -1;
        EXPECT_EQ(m->vt->move(m, c.text.data(), static_cast<int64_t>(c.text.size()), out.data(), c.capacity, &written, 1),
                  c.status);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(out.substr(0, static_cast<size_t>(c.written)), c.text.substr(0, static_cast<size_t>(c.written)));
        EXPECT_EQ(out[static_cast<size_t>(c.written)], '\x7E');
    }
}

// The result is a length in bytes, not characters, so UTF-16 "ab" gives 4. Mode 0 drops only
// blanks and stops at a tab, while mode 1 drops other white space as well: "ab", tab, blank gives
// 3 in mode 0 and 2 in mode 1.
TEST_F(NlsStringManagerTest, TrimLengthDropsTrailingBlanksOrWhiteSpace) {
    struct Case {
        int32_t cei;
        std::string text;
        uint32_t mode;
        int64_t length;
    } cases[] = {
        {29, "ab  ", 0, 2},
        {29, "    ", 0, 0},
        {29, "ab\t ", 0, 3},
        {29, "ab\t ", 1, 2},
        {29, " ab", 0, 3},
        {20, "ab\xC2\xA0 ", 0, 4},
        {20, "ab\xC2\xA0 ", 1, 2},   // no-break space is white space
        {20, "\xE3\x80\x80", 1, 0},  // so is the ideographic space
        {25, icuEncode("UTF-16LE", u"ab  "), 0, 4},
        {24, icuEncode("UTF-16BE", u"a\u2028"), 1, 2},
        {27, icuEncode("UTF-32LE", u"a "), 0, 4},
        {77, icuEncode("IBM037", u"ab  "), 0, 2},
        {120, icuEncode("Shift_JIS", u"\u65E5 "), 0, 2},
        {20, "", 1, 0},
    };
    for (const Case& c : cases) {
        zrnlsSM* m = sm(c.cei);
        EXPECT_EQ(m->vt->trimLength(m, c.text.data(), static_cast<int64_t>(c.text.size()), c.mode), c.length)
            << c.cei << " mode " << c.mode << " " << c.text.size() << " bytes";
    }
}

class NlsCharIterTest : public NlsStringManagerTest {
protected:
    // Sets up an iterator at the first character, or past the end if there is none. It borrows the
    // bytes of the view, so the caller's string has to outlive it. Both lengths start as the whole
    // size; moves change length and leave length2 alone.
    zrnlsCharIterator over(std::string_view text) {
        zrnlsCharIterator it{};
        it.text = reinterpret_cast<const uint8_t*>(text.data());
        it.length = it.length2 = static_cast<int64_t>(text.size());
        it.offset = text.empty() ? ZRNLS_ITER_END : 0;
        return it;
    }
};

// The steps share one iterator, so their order matters and each -999 row starts where the row
// before it stopped. From offset 6 a move of -2 lands on 1. A move past the last character gives
// -9, where a further step forward stays put and a step back finds the last character at 6.
TEST_F(NlsCharIterTest, MovesFromTheStartAndFromTheCurrentCharacter) {
    zrnlsSM* m = sm(20);
    zrnlsCharIterator it = over(kUtf8);
    struct Step {
        int32_t origin;
        int32_t count;
        int32_t offset;
        int64_t length;
    } steps[] = {
        {0, 0, 0, 10},     {0, 2, 3, 7},     {-999, 1, 6, 4},  {-999, -2, 1, 9}, {-999, 0, 1, 9},
        {-999, 3, -9, 0},  {-999, 1, -9, 0}, {-999, -1, 6, 4}, {0, 3, 6, 4},     {0, 4, -9, 0},
        {0, INT32_MAX, -9, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "origin " << s.origin << " count " << s.count);
        EXPECT_EQ(m->vt->charIter(m, &it, s.origin, s.count, 0), s.offset);
        EXPECT_EQ(it.offset, s.offset);
        // What remains from the current character on, that is length2 minus the offset: 10 - 3 = 7
        // at offset 3, and 0 past the end.
        EXPECT_EQ(it.length, s.length);
        EXPECT_EQ(it.length2, 10);
    }
}

TEST_F(NlsCharIterTest, FailuresAnswerMinus99AndLeaveTheIterator) {
    zrnlsSM* m = sm(20);
    zrnlsCharIterator it = over(kUtf8);
    // Moving before the first character is a failure, unlike moving past the last one, which is an
    // ordinary end.
    EXPECT_EQ(m->vt->charIter(m, &it, 0, -1, 0), ZRNLS_ITER_FAILED);
    EXPECT_EQ(m->vt->charIter(m, &it, 5, 1, 0), ZRNLS_ITER_FAILED);  // no such origin
    EXPECT_EQ(m->vt->charIter(m, &it, -999, -1, 0), ZRNLS_ITER_FAILED);
    // Three failed moves have gone by, and the iterator must still stand where it was set up.
    EXPECT_EQ(it.offset, 0);
    // One past the 10 bytes of the text, so even a move of zero has no character to start from.
    it.offset = 11;
    EXPECT_EQ(m->vt->charIter(m, &it, -999, 0, 0), ZRNLS_ITER_FAILED);
    EXPECT_EQ(m->vt->charIter(m, nullptr, 0, 0, 0), ZRNLS_ITER_FAILED);
    it.offset = 4;  // inside the euro sign: moves count from its character
    EXPECT_EQ(m->vt->charIter(m, &it, -999, 1, 0), 6);
}

TEST_F(NlsCharIterTest, EmptyTextIsPastTheEndAtOnce) {
    zrnlsSM* m = sm(20);
    zrnlsCharIterator it = over("");
    // Even a move of zero answers the end marker and not offset 0, since there is no character to
    // stand on.
    EXPECT_EQ(m->vt->charIter(m, &it, 0, 0, 0), ZRNLS_ITER_END);
    EXPECT_EQ(it.length, 0);
    EXPECT_EQ(m->vt->charsBytes(m, &it, 3, 0), 0);
}

// The first offset is the answer to a move of zero, and the rest follow from single steps. UTF-16
// steps by units, so the pair at 2 is passed in two steps, 2 and 4, whereas the four bytes in
// GB18030 are passed in one.
TEST_F(NlsCharIterTest, StepsByTheCharactersOfEachForm) {
    struct Case {
        int32_t cei;
        std::string text;
        std::vector<int32_t> offsets;  // after each step of one from the start
    } cases[] = {
        {29, "abc", {0, 1, 2, -9}},
        {25, icuEncode("UTF-16LE", u"a\U0001F600b"), {0, 2, 4, 6, -9}},
        {26, icuEncode("UTF-32BE", u"ab"), {0, 4, -9}},
        {120, icuEncode("Shift_JIS", u"\u65E5a\u672C"), {0, 2, 3, -9}},
        {122, icuEncode("GB18030", u"\U0001F600a"), {0, 4, -9}},
        {121, icuEncode("EUC-JP", u"a\u4E02"), {0, 1, -9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cei);
        zrnlsSM* m = sm(c.cei);
        zrnlsCharIterator it = over(c.text);
        EXPECT_EQ(m->vt->charIter(m, &it, 0, 0, 0), c.offsets[0]);
        for (size_t i = 1; i < c.offsets.size(); ++i) EXPECT_EQ(m->vt->charIter(m, &it, -999, 1, 0), c.offsets[i]);
    }
}

// A count larger than the text is held to its end, so 9 characters of the UTF-8 text give its 10
// bytes. In UTF-16 the count is in units: 2 would end between the halves of the pair and falls
// back to 2 bytes, and 3 covers the pair for 6.
TEST_F(NlsCharIterTest, CharsBytesIsTheLengthOfTheFirstCharacters) {
    struct Case {
        int32_t cei;
        std::string text;
        int64_t n;
        int64_t bytes;
    } cases[] = {
        {20, kUtf8, 0, 0},  {20, kUtf8, 1, 1},  {20, kUtf8, 2, 3},  {20, kUtf8, 3, 6},
        {20, kUtf8, 4, 10}, {20, kUtf8, 9, 10}, {29, "abc", 2, 2},  {29, "abc", 7, 3},
        {25, icuEncode("UTF-16LE", u"a\U0001F600"), 2, 2},  // the pair stays whole
        {25, icuEncode("UTF-16LE", u"a\U0001F600"), 3, 6},
        {122, icuEncode("GB18030", u"\U0001F600a"), 1, 4},
    };
    for (const Case& c : cases) {
        zrnlsSM* m = sm(c.cei);
        zrnlsCharIterator it = over(c.text);
        EXPECT_EQ(m->vt->charsBytes(m, &it, c.n, 0), c.bytes) << c.cei << " n " << c.n;
    }
}

}  // namespace
}  // namespace nlstest
