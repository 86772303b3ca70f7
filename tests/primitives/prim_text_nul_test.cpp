/*
 * Tests length and copy for NUL-terminated byte and UTF-16 texts, with null as source or
 * destination.
 */
#include <gtest/gtest.h>

#include <string>

#include "primitives/primitives.h"

namespace {

TEST(PrimTextNul, LengthsCountUpToTheNulAndNullIsEmpty) {
    EXPECT_EQ(zrStrLen(nullptr), 0);
    EXPECT_EQ(zrStrLen(""), 0);
    EXPECT_EQ(zrStrLen("abc\0def"), 3);
    // Bytes above 0x7F count like others; only the NUL ends a text.
    EXPECT_EQ(zrStrLen("\xff\x80z"), 3);
    EXPECT_EQ(zrWStrLen(nullptr), 0);
    EXPECT_EQ(zrWStrLen(u""), 0);
    EXPECT_EQ(zrWStrLen(u"ab\u00e9\xffff"), 4);
    EXPECT_EQ(zrWStrLen(u"ab\0cd"), 2);
}

TEST(PrimTextNul, CopyTakesTheNulAndHandlesNulls) {
    char bytes[8] = "xxxxxxx";
    zrStrCopy("ab", bytes);
    EXPECT_EQ(std::string(bytes, 4), std::string("ab\0x", 4));
    zrStrCopy(nullptr, bytes);
    EXPECT_EQ(bytes[0], '\0');
    // A null source writes just the NUL, so the b from the copy before is still there.
    EXPECT_EQ(bytes[1], 'b');
    zrStrCopy("ab", nullptr);  // does nothing

    char16_t units[8] = u"xxxxxxx";
    zrWStrCopy(u"\u4e2dz", units);
    EXPECT_EQ(std::u16string(units, 4), std::u16string(u"\u4e2dz\0x", 4));
    zrWStrCopy(nullptr, units);
    EXPECT_EQ(units[0], u'\0');
    EXPECT_EQ(units[1], u'z');
    zrWStrCopy(u"ab", nullptr);
}

}  // namespace
