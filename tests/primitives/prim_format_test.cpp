/*
 * Pins down the formatter's directives, lengths and bounds. The directive tests go through the
 * string-returning helper and compare whole texts. The bounds tests go through the two helpers
 * around the wide formatter, which write into a caller's buffer and hand back status and length.
 * Text that does not fit is cut and reported by a non-zero status.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <string>

#include "format/format_text.h"
#include "format/formatting.h"

namespace {

std::u16string fmt(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = zrhost::formatText(format, 0, args);
    va_end(args);
    return text;
}

// Formats into a buffer of `capacity` units followed by guard units.
struct Bounded {
    uint32_t status = 0;
    // Starting at -1 tells a reported length of 0 apart from a length that was not written.
    int32_t length = -1;
    std::u16string buffer;
};

Bounded bounded(int32_t capacity, const char16_t* format, int32_t formatLength, ...) {
    Bounded b;
    // Three guard units follow the capacity. A negative capacity is sized as 0, so the buffer then
    // holds guards alone and a single written unit shows.
    b.buffer.assign(static_cast<size_t>(capacity > 0 ? capacity : 0) + 3, u'#');
    va_list args;
    va_start(args, formatLength);
    b.status = zrhost::zrFormatWide(nullptr, nullptr, format, formatLength, b.buffer.data(), capacity,
                                    &b.length, 0, args);
    va_end(args);
    return b;
}

// Passes buffer and length pointer through unchanged, so a test can give null for either; the
// format length is fixed at 0, meaning NUL-terminated.
uint32_t raw(char16_t* buffer, int32_t capacity, int32_t* length, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    uint32_t status = zrhost::zrFormatWide(nullptr, nullptr, format, 0, buffer, capacity, length, 0, args);
    va_end(args);
    return status;
}

TEST(PrimFormat, SignedAndUnsignedIntegers) {
    EXPECT_EQ(fmt(u"%d|%d|%d", 0, -42, INT_MIN), u"0|-42|-2147483648");
    EXPECT_EQ(fmt(u"%u|%u", 7u, 0xFFFFFFFFu), u"7|4294967295");
    EXPECT_EQ(fmt(u"%i", 12), u"12");
    EXPECT_EQ(fmt(u"%lld|%lld", static_cast<long long>(INT64_MIN), 5ll), u"-9223372036854775808|5");
    EXPECT_EQ(fmt(u"%llu", 18446744073709551615ull), u"18446744073709551615");
    EXPECT_EQ(fmt(u"%I64d|%I64u", -3ll, 3ull), u"-3|3");
    // Only the low bits count: 0x18000 keeps 0x8000, which is -32768 as a signed 16-bit value;
    // 0x1FF keeps 0xFF, which is -1 in 8 bits; 0x1FFFF keeps 0xFFFF.
    EXPECT_EQ(fmt(u"%hd|%hhd|%hu", 0x18000, 0x1FF, 0x1FFFF), u"-32768|-1|65535");
    EXPECT_EQ(fmt(u"%ld", -9), u"-9");
    EXPECT_EQ(fmt(u"%+d|% d|%-4d|", 3, 3, 3), u"+3| 3|3   |");
}

TEST(PrimFormat, HexadecimalAndPadding) {
    EXPECT_EQ(fmt(u"%x|%X|%o", 0xBEEFu, 0xBEEFu, 8u), u"beef|BEEF|10");
    EXPECT_EQ(fmt(u"%08x|%02x|%04x", 0x1Au, 0x5u, 0xABCu), u"0000001a|05|0abc");
    // Width is a minimum: three digits in a field of two are neither cut nor padded.
    EXPECT_EQ(fmt(u"%02x", 0x1FFu), u"1ff");
    EXPECT_EQ(fmt(u"0x%08llx", 0x80ull), u"0x00000080");
    EXPECT_EQ(fmt(u"0x%08llx", 0x123456789Aull), u"0x123456789a");
    EXPECT_EQ(fmt(u"%#x", 255u), u"0xff");
}

TEST(PrimFormat, PrecisionAndWidthOfIntegers) {
    EXPECT_EQ(fmt(u"%.4d-%.2d-%.2d", 2024, 1, 5), u"2024-01-05");
    EXPECT_EQ(fmt(u"%.4d", 7), u"0007");
    EXPECT_EQ(fmt(u"%.9d", 5000), u"000005000");
    EXPECT_EQ(fmt(u"%.2d", 123), u"123");
    EXPECT_EQ(fmt(u"%10d ", -17), u"       -17 ");
    EXPECT_EQ(fmt(u"%2d|%4d", 5, 12345), u" 5|12345");
    // Each star takes its width from the arguments before the value is taken, so the pairs are (4,
    // 1) and (3, 2).
    EXPECT_EQ(fmt(u"%*d|%-*d|", 4, 1, 3, 2), u"   1|2  |");
    // A negative star width means left-justified in its absolute value, so -3 pads 9 on the right
    // to three units.
    EXPECT_EQ(fmt(u"%*d|", -3, 9), u"9  |");
}

TEST(PrimFormat, Doubles) {
    EXPECT_EQ(fmt(u"%.2f", 3.14159), u"3.14");
    // 2.5 is exactly representable, so this is a true tie and goes to the even digit, 2 rather
    // than 3.
    EXPECT_EQ(fmt(u"%.0f", 2.5), u"2");
    EXPECT_EQ(fmt(u"%.15f ", 0.1), u"0.100000000000000 ");
    EXPECT_EQ(fmt(u"%.17f", 1.0), u"1.00000000000000000");
    EXPECT_EQ(fmt(u"%f", -1.5), u"-1.500000");
    EXPECT_EQ(fmt(u"%8.3f|", 2.0), u"   2.000|");
    EXPECT_EQ(fmt(u"%g|%e", 100000.0, 1.0), u"100000|1.000000e+00");
}

TEST(PrimFormat, TextsAndUnits) {
    EXPECT_EQ(fmt(u"[%s]", u"\u4e2d\u6587"), u"[\u4e2d\u6587]");
    EXPECT_EQ(fmt(u"[%hs]", "ab\xe9"), u"[ab\u00e9]");  // 8-bit text byte for unit
    EXPECT_EQ(fmt(u"[%S]", "xy"), u"[xy]");
    EXPECT_EQ(fmt(u"[%ls]", u"w"), u"[w]");
    EXPECT_EQ(fmt(u"[%.*s]", 3, u"abcdef"), u"[abc]");
    EXPECT_EQ(fmt(u"[%.*s]", 0, u"abcdef"), u"[]");
    // Precision is an upper limit only: nine allowed units do not read or pad beyond the two
    // present.
    EXPECT_EQ(fmt(u"[%.*s]", 9, u"ab"), u"[ab]");
    EXPECT_EQ(fmt(u"[%.*hs]", 2, "abcdef"), u"[ab]");
    EXPECT_EQ(fmt(u"[%.2s]", u"abcdef"), u"[ab]");
    EXPECT_EQ(fmt(u"[%5s|%-5s]", u"ab", u"cd"), u"[   ab|cd   ]");
    EXPECT_EQ(fmt(u"[%s|%hs]", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)),
              u"[(null)|(null)]");
    EXPECT_EQ(fmt(u"%c%c%hc", u'\u20ac', u'x', 'y'), u"\u20acxy");
}

TEST(PrimFormat, PointersPercentAndUnknownDirectives) {
    // Pointers print as sixteen upper-case digits without a prefix, which is why the next format
    // spells out its own 0x.
    EXPECT_EQ(fmt(u"%p", reinterpret_cast<void*>(0xABCDEFull)), u"0000000000ABCDEF");
    EXPECT_EQ(fmt(u"0x%p", static_cast<void*>(nullptr)), u"0x0000000000000000");
    EXPECT_EQ(fmt(u"100%%"), u"100%");
    EXPECT_EQ(fmt(u"%k|%d", 4), u"%k|4");  // copied, takes no argument
    int n = 0;
    EXPECT_EQ(fmt(u"a%nb", &n), u"a%nb");  // never writes through an argument
    EXPECT_EQ(n, 0);
    EXPECT_EQ(fmt(u"end%"), u"end%");
    EXPECT_EQ(fmt(u"end%5"), u"end%5");
}

TEST(PrimFormat, FormatLengthZeroIsNulTerminatedOtherwiseCounted) {
    Bounded whole = bounded(10, u"%d-xyz", 0, 7);
    EXPECT_EQ(whole.status, 0u);
    // The text takes units 0 to 4, the NUL unit 5, and unit 6 must still hold its guard character
    // although it lies within the capacity.
    EXPECT_EQ(whole.buffer.substr(0, 7), std::u16string(u"7-xyz\0#", 7));
    EXPECT_EQ(whole.length, 5);

    Bounded part = bounded(10, u"%d-xyz", 3, 7);  // only "%d-"
    EXPECT_EQ(part.length, 2);
    EXPECT_EQ(part.buffer.substr(0, 3), std::u16string(u"7-\0", 3));

    Bounded embedded = bounded(10, u"a\0b", 3);  // a counted format may hold a NUL
    EXPECT_EQ(embedded.length, 3);
    EXPECT_EQ(embedded.buffer.substr(0, 3), std::u16string(u"a\0b", 3));

    // A null format counts as empty text: it succeeds with length 0 and still gets its NUL.
    Bounded none = bounded(4, nullptr, 0);
    EXPECT_EQ(none.status, 0u);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.buffer[0], u'\0');
}

TEST(PrimFormat, NeverWritesPastTheCapacityAndAnswersWhenTheTextDidNotFit) {
    struct Case {
        int32_t capacity;
        uint32_t status;
        int32_t length;
        std::u16string buffer;  // the capacity's units and the first guard
    };
    // The cases walk the capacity down past the five digits of 12345. The NUL is dropped first, at
    // 5, and that still counts as success; from 4 down the status reports truncation and the
    // length is the number of units kept.
    const Case cases[] = {
        {7, 0, 5, std::u16string(u"12345\0##", 8)},  // room for the NUL
        {6, 0, 5, std::u16string(u"12345\0#", 7)},
        {5, 0, 5, u"12345#"},  // exact fit: no NUL, no failure
        {4, zrhost::kFormatTruncated, 4, u"1234#"},
        {1, zrhost::kFormatTruncated, 1, u"1#"},
        {0, zrhost::kFormatTruncated, 0, u"#"},
        {-3, zrhost::kFormatTruncated, 0, u"#"},
    };
    for (const Case& c : cases) {
        Bounded b = bounded(c.capacity, u"%d", 0, 12345);
        EXPECT_EQ(b.status, c.status) << c.capacity;
        EXPECT_EQ(b.length, c.length) << c.capacity;
        EXPECT_EQ(b.buffer.substr(0, c.buffer.size()), c.buffer) << c.capacity;
        // The last three units are the guards at every capacity, including 0 and -3.
        EXPECT_EQ(b.buffer.substr(b.buffer.size() - 3), u"###") << c.capacity;
    }
    EXPECT_NE(zrhost::kFormatTruncated, 0u);
}

TEST(PrimFormat, EmptyTextFitsAnyCapacityAndNullBufferOrLengthAreSafe) {
    Bounded empty = bounded(0, u"", 0);
    EXPECT_EQ(empty.status, 0u);
    EXPECT_EQ(empty.length, 0);
    int32_t length = -1;
    // A null buffer is treated as having no room whatever capacity is claimed, so nothing is
    // counted as written.
    EXPECT_EQ(raw(nullptr, 10, &length, u"ab"), zrhost::kFormatTruncated);
    EXPECT_EQ(length, 0);
    char16_t buffer[4];
    EXPECT_EQ(raw(buffer, 4, nullptr, u"a%c", u'b'), 0u);
    // The array starts uninitialised, so only the three units that were written are compared.
    EXPECT_EQ(std::u16string(buffer, 3), std::u16string(u"ab\0", 3));
}

}  // namespace
