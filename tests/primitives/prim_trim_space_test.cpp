/*
 * Checks the white-space test over all 16-bit units against a table spelled out here, then the
 * length left after trailing blanks are trimmed. The mode chooses which units count as blanks, and
 * the given count, not a terminator, bounds the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "primitives/primitives.h"

namespace {

bool inWhiteSpaceTable(uint32_t u) {
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F ||
           u == 0x205F || u == 0x3000;
}

TEST(PrimWhiteSpace, EveryUnitIsClassifiedByTheTableAndHighBitsAreIgnored) {
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        ASSERT_EQ(zrWIsSpace(u), inWhiteSpaceTable(u) ? 1 : 0) << std::hex << u;
        // 0x5A0000 touches no bit below 16, so 0x5A0020 must still be classified as the blank
        // 0x20.
        ASSERT_EQ(zrWIsSpace(u | 0x5A0000u), zrWIsSpace(u)) << std::hex << u;
    }
}

TEST(PrimTrim, TrailingBlanksByMode) {
    struct Case {
        std::u16string text;
        int32_t mode;
        int64_t expect;
    };
    // Mode 0 trims U+0020 alone. Mode 2 also takes U+00A0, U+3000 and U+2028 but keeps tab and
    // U+0085, which modes 1 and 7 respectively remove.
    const Case cases[] = {
        {u"a\u00a0", 0, 2}, {u"a\u00a0", 2, 1}, {u"a\u00a0", 1, 1},
        {u"a\t", 0, 2},     {u"a\t", 2, 2},     {u"a\t", 1, 1},
        {u"a\u0085", 2, 2}, {u"a\u0085", 7, 1}, {u"a\u3000\u2028 ", 2, 1},
        {u" a  ", 0, 2},    {u"    ", 0, 0},    {u"\u2001\u200a", -1, 0},
        {u"\u200b", 1, 1},  {u"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zrWTrimLen(c.text.data(), static_cast<int64_t>(c.text.size()), c.mode), c.expect)
            << "mode " << c.mode << " size " << c.text.size();
        if (c.mode == 0) {
            EXPECT_EQ(zrWTrimLenBlanks(c.text.data(), static_cast<int64_t>(c.text.size())), c.expect);
        }
    }
    EXPECT_EQ(zrWTrimLen(u"ab  ", 3, 0), 2);  // only the counted units
    EXPECT_EQ(zrWTrimLen(u"ab", -2, 0), 0);
    EXPECT_EQ(zrWTrimLenBlanks(nullptr, 4), 0);
}

}  // namespace
