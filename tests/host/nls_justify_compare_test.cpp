// Justification of blanks in place, and comparison and equality by code
// point, the same in every encoding.
#include "nls_fixture.h"

namespace nlstest {
namespace {

// Passes encoded text to the string managers' justify, compare and equal services and checks the
// bytes, counts, orders and statuses that come back. The two helpers make a manager for the given
// encoding on each call, and the fixture keeps it until TearDown. Expected text in other encodings
// mostly comes from ICU, so the same blanks and letters can be checked whatever their bytes are.
// The last test needs no expected orders: it holds the encodings against each other.
class NlsJustifyCompareTest : public NlsTest {
protected:
    std::string justify(int32_t cei, std::string text, uint32_t mode, uint32_t* status = nullptr) {
        zrnlsSM* m = sm(cei);
        // The service works inside the by-value copy and cannot change its length; blanks only
        // move. The copy is what the helper returns.
        uint32_t s = m->vt->justify(m, text.data(), static_cast<int64_t>(text.size()), mode, 0, nullptr, 0);
        // A caller that expects a refusal passes a status pointer; for the others anything but 0
        // fails the test.
        if (status) *status = s;
        else EXPECT_EQ(s, 0u);
        return text;
    }
    int32_t compare(int32_t cei, std::string_view a, std::string_view b, uint32_t pad) {
        zrnlsSM* m = sm(cei);
        return m->vt->compare(m, a.data(), static_cast<int64_t>(a.size()), b.data(), static_cast<int64_t>(b.size()), pad);
    }
};

TEST_F(NlsJustifyCompareTest, JustifyMovesTheBlanksAroundTheText) {
    // Centring puts the odd blank after the text: "  ab " has three blanks, so one goes before and
    // two after. Blanks between characters stay where they are, and text that is empty or all
    // blank comes back unchanged.
    struct Case {
        int32_t cei;
        std::string text;
        uint32_t mode;
        std::string expected;
    } cases[] = {
        {29, "  ab ", 'l', "ab   "},
        {29, "  ab ", 'r', "   ab"},
        {29, "  ab ", 'c', " ab  "},
        {29, "a b", 'r', "a b"},
        {29, "   ", 'l', "   "},
        {29, "", 'c', ""},
        {25, icuEncode("UTF-16LE", u"  ab"), 'l', icuEncode("UTF-16LE", u"ab  ")},
        {26, icuEncode("UTF-32BE", u"a  "), 'r', icuEncode("UTF-32BE", u"  a")},
        {77, icuEncode("IBM037", u" ab"), 'l', icuEncode("IBM037", u"ab ")},
        {20, "  \xC3\xA9", 'l', "\xC3\xA9  "},
        {120, icuEncode("Shift_JIS", u"\u65E5   "), 'c', icuEncode("Shift_JIS", u" \u65E5  ")},
    };
    for (const Case& c : cases) EXPECT_EQ(justify(c.cei, c.text, c.mode), c.expected) << c.cei << " " << char(c.mode);
}

TEST_F(NlsJustifyCompareTest, ModeNCountsLeadingBlankBytes) {
    // The count is in bytes, not characters: two blanks are 4 in UTF-16 and 2 in EBCDIC, and a
    // single one is 4 in UTF-32.
    struct Case {
        int32_t cei;
        std::string text;
        int32_t count;
    } cases[] = {
        {29, "  ab", 2}, {29, "ab  ", 0}, {29, "   ", 3}, {29, "", 0},
        {25, icuEncode("UTF-16LE", u"  ab"), 4}, {27, icuEncode("UTF-32LE", u" a"), 4},
        {78, icuEncode("IBM1047", u"  a"), 2}, {20, "\xC2\xA0" "a", 0},  // no-break space is no blank
    };
    for (const Case& c : cases) {
        zrnlsSM* m = sm(c.cei);
        // justify takes a writable pointer, so it gets a copy; comparing that with the case
        // afterwards shows that counting moves nothing.
        std::string text = c.text;
        int32_t count = -1;
        EXPECT_EQ(m->vt->justify(m, text.data(), static_cast<int64_t>(text.size()), ZRNLS_JUSTIFY_COUNT, 0, &count, 0), 0u);
        EXPECT_EQ(count, c.count) << c.cei << " " << c.text.size();
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(NlsJustifyCompareTest, JustifyRefusesUnknownModesAndAMissingCount) {
    uint32_t status = 0;
    EXPECT_EQ(justify(29, " ab", 'x', &status), " ab");
    EXPECT_EQ(status, zrhost::ZRNLS_S_BAD_ARGUMENT);
    zrnlsSM* m = sm(29);
    char text[] = " a";
    // The count pointer is required in this mode only; the justify helper passes null for the
    // others.
    EXPECT_EQ(m->vt->justify(m, text, 2, ZRNLS_JUSTIFY_COUNT, 0, nullptr, 0), zrhost::ZRNLS_S_BAD_ARGUMENT);
}

TEST_F(NlsJustifyCompareTest, CompareOrdersByCodePoint) {
    // With pad set, the shorter text is read as if blanks followed it. U+FF21 against U+1F600
    // tells code point order from code unit order: in UTF-16 the second starts with the unit
    // 0xD83D, which is below 0xFF21, yet it must sort after.
    struct Case {
        int32_t cei;
        std::string a, b;
        uint32_t pad;
        int32_t order;
    } cases[] = {
        {29, "abc", "abd", 0, -1},
        {29, "abd", "abc", 0, 1},
        {29, "ab", "ab  ", 1, 0},
        {29, "ab  ", "ab", 1, 0},
        {29, "ab", "ab  ", 0, -1},
        {29, "ab", "ab\t", 1, 1},   // the tab sorts below the padding blank
        {29, "ab\t", "ab", 1, -1},
        {29, "", "  ", 1, 0},
        {29, "", "a", 1, -1},
        {30, "\x80", "\xA0", 0, 1},  // U+20AC after U+00A0, whatever the bytes say
        {20, "\xEF\xBC\xA1", "\xF0\x9F\x98\x80", 0, -1},
        {25, icuEncode("UTF-16LE", u"\uFF21"), icuEncode("UTF-16LE", u"\U0001F600"), 0, -1},
        {20, "a\xFF", "a\xFE", 0, 1},  // malformed bytes still differ
        {20, "a\xFF", "a\xFF  ", 1, 0},
    };
    // Both sides are reduced to less, equal or greater, so the size of a nonzero result does not
    // matter.
    for (const Case& c : cases)
        EXPECT_EQ(compare(c.cei, c.a, c.b, c.pad) <=> 0, c.order <=> 0) << c.cei << " '" << c.a << "' '" << c.b << "' " << c.pad;
}

TEST_F(NlsJustifyCompareTest, EqualityWithAndWithoutPadding) {
    zrnlsSM* m = sm(20);
    EXPECT_EQ(m->vt->equal(m, "ab", 2, "ab  ", 4, 1), 1u);
    EXPECT_EQ(m->vt->equal(m, "ab", 2, "ab  ", 4, 0), 0u);
    EXPECT_EQ(m->vt->equal(m, "ab", 2, "AB", 2, 1), 0u);
    // A null pointer is accepted as empty text when its length is 0.
    EXPECT_EQ(m->vt->equal(m, "", 0, nullptr, 0, 1), 1u);
}

TEST_F(NlsJustifyCompareTest, TheOrderIsTheSameInEveryEncoding) {
    // A word added here must exist in each of the encodings below: icuEncode substitutes what it
    // cannot encode, and the orders could then differ for that reason alone. "a " and "a\t" are
    // there to make the padding matter.
    const std::u16string words[] = {u"", u"a", u"a ", u"ab", u"B", u"\u00E9t\u00E9", u"\u00C9t\u00E9", u"zz", u"\u00FF", u"a\t"};
    const int32_t ceis[] = {20, 25, 26, 29, 122};
    for (const auto& x : words)
        for (const auto& y : words)
            for (uint32_t pad : {0u, 1u}) {
                // The sign from the first encoding is the reference for the other four. Ten by ten
                // words, two paddings and five encodings make 1000 comparisons, each with its own
                // manager that lives until TearDown.
                int32_t first = 0;
                for (size_t k = 0; k < std::size(ceis); ++k) {
                    const char* name = zrhost::findEncoding(ceis[k])->converter;
                    int32_t order = compare(ceis[k], icuEncode(name, x), icuEncode(name, y), pad);
                    order = (order > 0) - (order < 0);
                    if (k == 0) first = order;
                    EXPECT_EQ(order, first) << name << " pad " << pad;
                }
            }
}

}  // namespace
}  // namespace nlstest
