// zrWEqualNoCaseStatic and zrWCompareNoCasePad.
#include <random>
#include <string>
#include <vector>

#include "chars_fixture.h"

namespace charstest {
namespace {

class CharsCompare : public CharsTest {};

int32_t compare(const std::u16string& a, const std::u16string& b) {
    return zrWCompareNoCasePad(a.data(), static_cast<int64_t>(a.size()), b.data(),
                               static_cast<int64_t>(b.size()));
}

int32_t equal(const std::u16string& a, const std::u16string& b) {
    return zrWEqualNoCaseStatic(a.data(), static_cast<int64_t>(a.size()), b.data(),
                                static_cast<int64_t>(b.size()));
}

TEST_F(CharsCompare, EqualNoCaseStatic) {
    const struct {
        std::u16string a, b;
        int32_t result;
    } cases[] = {
        {u"ABC", u"abc", 1},
        {u"abc", u"abcd", 0},
        {u"", u"", 1},
        {u"abc", u"abd", 0},
        {u"\u00C0\u0410", u"\u00E0\u0430", 1},  // Latin-1 and Cyrillic through the table
        {u"\u0130", u"i", 0},                   // no mapping for U+0130
        {u"\u10A0", u"\u10D0", 1},              // Georgian of the older data
        {u"\u212A", u"k", 0},                   // nor for the Kelvin sign
        {u"ab ", u"ab", 0},                     // no padding here
    };
    withServices();  // never asked
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.size() << "/" << c.b.size());
        EXPECT_EQ(equal(c.a, c.b), c.result);
        EXPECT_EQ(equal(c.b, c.a), c.result);
    }
    EXPECT_EQ(zrWEqualNoCaseStatic(nullptr, 0, u"", 0), 1);
    EXPECT_EQ(zrWEqualNoCaseStatic(u"ab", -1, u"", 0), 1);  // a negative length counts as 0
    EXPECT_EQ(nls.calls(), 0);
}

TEST_F(CharsCompare, CompareNoCasePad) {
    const struct {
        std::u16string a, b;
        int32_t result;
    } cases[] = {
        {u"abc", u"ABC", 1},    // case only, the first text higher
        {u"ABC", u"abc", -1},
        {u"abc", u"abd", -2},
        {u"abd", u"ABC", 2},
        {u"ab", u"ab  ", 0},    // padding
        {u"Ab", u"ab ", -1},
        {u"ab", u"abc", -2},
        {u"abc", u"ab", 2},
        {u"", u"", 0},
        {u"", u"   ", 0},
        {u"", u"a", -2},
        {u"a", u"", 2},
        {u"aB", u"Ab", 1},      // the first difference in case decides
        {u"ab", u"ab\t", 2},    // the blank that pads "ab" is above the tab
        {u"ab\t", u"ab", -2},
        {u"", u"\t", 2},
        {u"ab", u"ab \t", 2},   // the first non-blank unit of the rest decides
        {u"ab", u"ab !", -2},
        {u"AB", u"ab  x", -2},
        {u"\u00C9t\u00E9", u"\u00E9T\u00C9", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(compare(c.a, c.b), c.result);
    }
    EXPECT_EQ(zrWCompareNoCasePad(nullptr, 0, u"  ", 2), 0);
    EXPECT_EQ(zrWCompareNoCasePad(u"ab", -5, nullptr, 0), 0);
}

TEST_F(CharsCompare, AnOrderOnRandomShortTexts) {
    // Units chosen to meet in case, in folding, around the blank and in
    // the exception lists.
    const char16_t alphabet[] = {u' ', u'\t', u'!', u'a', u'A', u'b', u'B', 0x00E0, 0x00C0,
                                 0x0253, 0x0181, 0x017F, u's', u'S', 0x0130, u'i'};
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int> length(0, 4);
    std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 120; ++i) {
        std::u16string t;
        for (int n = length(random); n > 0; --n) t += alphabet[pick(random)];
        texts.push_back(t);
    }
    const size_t n = texts.size();
    std::vector<int32_t> table(n * n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) table[i * n + j] = compare(texts[i], texts[j]);
    auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(table[i * n + i], 0);
        for (size_t j = 0; j < n; ++j) {
            const int32_t ij = table[i * n + j];
            ASSERT_EQ(ij, -table[j * n + i]) << i << " " << j;
            // Zero only for texts that are the same once padded.
            std::u16string a = texts[i], b = texts[j];
            a.resize(4, u' ');
            b.resize(4, u' ');
            ASSERT_EQ(ij == 0, a == b) << i << " " << j;
            for (size_t k = 0; k < n; ++k) {
                const int32_t jk = table[j * n + k];
                if (sign(ij) == sign(jk) && sign(ij) != 0) {
                    ASSERT_EQ(sign(table[i * n + k]), sign(ij)) << i << " " << j << " " << k;
                }
                if (ij == 0) {
                    ASSERT_EQ(table[i * n + k], jk) << i << " " << j << " " << k;
                }
            }
        }
    }
}

}  // namespace
}  // namespace charstest
