// The string managers' number readers: the text in any encoding, white space
// about it, the missing-value literals of doubles, signs of integers, the
// limits of both types, and what is no number.
#include <climits>
#include <cmath>
#include <cstring>

#include "nls_fixture.h"
#include "nls/conversion.h"

namespace nlstest {
namespace {

constexpr int32_t kEncodings[] = {20, 25, 29, 77, 121};

// Needed because == is false for any two NaNs, even with the same bits; memcpy reads the bits
// without breaking the aliasing rules.
uint64_t bitsOf(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

class NlsNumbers : public NlsTest {
protected:
    struct Read {
        uint32_t status;
        double x;
        int64_t consumed;
    };
    Read toDouble(int32_t cei, std::u16string_view text) {
        std::string bytes = zrhost::encode(cei, text);
        zrnlsSM* m = sm(cei);
        // A failed read must leave x at -1, which is what the tables expect beside an error
        // status.
        Read r{0, -1.0, -1};
        r.status = m->vt->toDouble(m, nls->vt->getLocale(nls), bytes.data(), static_cast<int64_t>(bytes.size()), 0,
                                   &r.x, &r.consumed);
        // Success consumes the whole text with the white space about it, and failure consumes
        // nothing. The count is in bytes, so "+7" is 2 in UTF-8 and 4 in UTF-16.
        EXPECT_EQ(r.consumed, r.status == 0 ? static_cast<int64_t>(bytes.size()) : 0);
        return r;
    }
    struct ReadInt {
        uint32_t status;
        int64_t v;
    };
    ReadInt toIntmax(int32_t cei, std::u16string_view text, uint32_t options = ZRNLS_NUMBER_SIGNED) {
        std::string bytes = zrhost::encode(cei, text);
        zrnlsSM* m = sm(cei);
        // 777 plays the part that -1 has for doubles: no case reads that number, so seeing it
        // means v was not written.
        ReadInt r{0, 777};
        int64_t consumed = -1;
        r.status = m->vt->toIntmax(m, nullptr, bytes.data(), static_cast<int64_t>(bytes.size()), options, &r.v,
                                   &consumed);
        EXPECT_EQ(consumed, r.status == 0 ? static_cast<int64_t>(bytes.size()) : 0);
        return r;
    }
};

TEST_F(NlsNumbers, DoublesInEveryEncoding) {
    // The two ends of the range differ: 1e-400 is read as 0 with status 0, while 1e400 is an
    // overflow and writes nothing. ".AB" and ".1A" are close to the missing-value literals but
    // must not be taken for them. An exponent needs at least one digit, so "1e" is refused as a
    // whole rather than read as 1.
    const struct {
        std::u16string text;
        uint32_t status;
        double x;  // -1: not written
    } cases[] = {
        {u"1.5", 0, 1.5},
        {u" \t-2.5e-3\n ", 0, -2.5e-3},
        {u"+7", 0, 7},
        {u".25", 0, 0.25},
        {u"5.", 0, 5},
        {u"1E21", 0, 1e21},
        {u"0.1", 0, 0.1},
        {u"1.7976931348623157e308", 0, 1.7976931348623157e308},
        {u"1e-400", 0, 0},  // below the smallest double
        {u"1e400", ZRNLS_S_OVERFLOW, -1},
        {u"-1e400", ZRNLS_S_OVERFLOW, -1},
        {u"Infinity", 0, INFINITY},
        {u"-infinity", 0, -INFINITY},
        {u"", ZRNLS_S_NOT_NUMBER, -1},
        {u"   ", ZRNLS_S_NOT_NUMBER, -1},
        {u"+", ZRNLS_S_NOT_NUMBER, -1},
        {u"1e", ZRNLS_S_NOT_NUMBER, -1},
        {u"1e+", ZRNLS_S_NOT_NUMBER, -1},
        {u"1.2.3", ZRNLS_S_NOT_NUMBER, -1},
        {u"--1", ZRNLS_S_NOT_NUMBER, -1},
        {u"0x10", ZRNLS_S_NOT_NUMBER, -1},
        {u"1 2", ZRNLS_S_NOT_NUMBER, -1},
        {u"1,5", ZRNLS_S_NOT_NUMBER, -1},
        {u".AB", ZRNLS_S_NOT_NUMBER, -1},
        {u".1A", ZRNLS_S_NOT_NUMBER, -1},
    };
    for (int32_t cei : kEncodings) {
        for (const auto& c : cases) {
            // Copying the units into a narrow string is enough for the trace, as the texts are all
            // ASCII.
            SCOPED_TRACE(testing::Message() << "cei " << cei << " " << std::string(c.text.begin(), c.text.end()));
            Read r = toDouble(cei, c.text);
            EXPECT_EQ(r.status, c.status);
            // The comparison is exact: each text must give the very double its literal gives. NaN
            // never equals itself, so it cannot stand in the table and is read separately below.
            EXPECT_EQ(r.x, c.x);
        }
    }
    Read nan = toDouble(20, u"NaN");
    EXPECT_EQ(nan.status, 0u);
    EXPECT_TRUE(std::isnan(nan.x));
    // The top 16 bits of a missing value are all ones, as the table in the next test shows; an
    // ordinary NaN must not look like that.
    EXPECT_NE(bitsOf(nan.x) >> 48, 0xFFFFu);  // a NaN, not a missing value
}

// "." and "._", ".A" to ".Z" (either case) give the missing doubles: bytes
// 6 and 7 0xFF, byte 5 the complement of the kind ("-" for "_").
TEST_F(NlsNumbers, MissingValueLiteralsGiveTheirMissingDoubles) {
    // For ".A" the kind is 0x41, whose complement is 0xBE. Lower case is folded first: ".m" uses
    // M, 0x4D, and gives 0xB2, where m itself would give 0x92. A plain "." is its own kind, 0x2E,
    // and gives 0xD1.
    const struct {
        std::u16string text;
        uint64_t bits;
    } cases[] = {{u".", 0xFFFFD10000000000}, {u"._", 0xFFFFD20000000000}, {u".A", 0xFFFFBE0000000000},
                 {u" .z ", 0xFFFFA50000000000}, {u".m", 0xFFFFB20000000000}};
    for (int32_t cei : kEncodings) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "cei " << cei << " " << std::string(c.text.begin(), c.text.end()));
            Read r = toDouble(cei, c.text);
            EXPECT_EQ(r.status, 0u);
            EXPECT_EQ(bitsOf(r.x), c.bits);
        }
    }
}

TEST_F(NlsNumbers, IntegersAndTheirLimits) {
    // The limit depends on the sign: 9223372036854775808 fits only with a minus before it. Longer
    // digits must report an overflow and not wrap round. A fraction or an exponent is refused even
    // where the value would be whole, as in "1.0" and "1e3".
    const struct {
        std::u16string text;
        uint32_t options;
        uint32_t status;
        int64_t v;  // 777: not written
    } cases[] = {
        {u"42", ZRNLS_NUMBER_SIGNED, 0, 42},
        {u"\t -17 ", ZRNLS_NUMBER_SIGNED, 0, -17},
        {u"+5", ZRNLS_NUMBER_SIGNED, 0, 5},
        {u"0005", 0, 0, 5},
        {u"9223372036854775807", 0, 0, INT64_MAX},
        {u"-9223372036854775808", ZRNLS_NUMBER_SIGNED, 0, INT64_MIN},
        {u"9223372036854775808", ZRNLS_NUMBER_SIGNED, ZRNLS_S_OVERFLOW, 777},
        {u"-9223372036854775809", ZRNLS_NUMBER_SIGNED, ZRNLS_S_OVERFLOW, 777},
        {u"123456789012345678901234567890", 0, ZRNLS_S_OVERFLOW, 777},
        {u"-5", 0, ZRNLS_S_NOT_NUMBER, 777},  // a sign only when asked for
        {u"+", ZRNLS_NUMBER_SIGNED, ZRNLS_S_NOT_NUMBER, 777},
        {u"", ZRNLS_NUMBER_SIGNED, ZRNLS_S_NOT_NUMBER, 777},
        {u"1.0", ZRNLS_NUMBER_SIGNED, ZRNLS_S_NOT_NUMBER, 777},
        {u"1e3", ZRNLS_NUMBER_SIGNED, ZRNLS_S_NOT_NUMBER, 777},
        {u"- 1", ZRNLS_NUMBER_SIGNED, ZRNLS_S_NOT_NUMBER, 777},
        {u"12a", ZRNLS_NUMBER_SIGNED, ZRNLS_S_NOT_NUMBER, 777},
    };
    for (int32_t cei : kEncodings) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "cei " << cei << " " << std::string(c.text.begin(), c.text.end()));
            ReadInt r = toIntmax(cei, c.text, c.options);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.v, c.v);
        }
    }
}

TEST_F(NlsNumbers, BytesThatAreNoCharactersAreNoNumber) {
    zrnlsSM* utf8 = sm(20);
    double x = 0;
    int64_t v = 0;
    int64_t consumed = -1;
    // The digit before the bad byte does not count as a number read so far: the whole text is
    // refused. The locale may be null here and in toIntmax.
    EXPECT_EQ(utf8->vt->toDouble(utf8, nullptr, "1\xFF", 2, 0, &x, &consumed), ZRNLS_S_NOT_NUMBER);
    EXPECT_EQ(utf8->vt->toIntmax(utf8, nullptr, "\xC3", 1, 0, &v, &consumed), ZRNLS_S_NOT_NUMBER);
    EXPECT_EQ(consumed, 0);
    // Only the bytes given are read.
    EXPECT_EQ(utf8->vt->toIntmax(utf8, nullptr, "12345", 2, 0, &v, &consumed), 0u);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(consumed, 2);
    // A null text with a nonzero length and a null result are bad arguments, kept apart from text
    // that is no number.
    EXPECT_EQ(utf8->vt->toDouble(utf8, nullptr, nullptr, 3, 0, &x, &consumed), zrhost::ZRNLS_S_BAD_ARGUMENT);
    EXPECT_EQ(utf8->vt->toDouble(utf8, nullptr, "1", 1, 0, nullptr, &consumed), zrhost::ZRNLS_S_BAD_ARGUMENT);
}

TEST_F(NlsNumbers, TheReadersTakeInjectedFaults) {
    zrnlsSM* m = sm(29);
    double x = 0;
    int64_t v = 0;
    host.failAt("zrnlsToDouble", 2, 0x803FE806);
    // The consumed pointer may be null when the caller does not need the count.
    EXPECT_EQ(m->vt->toDouble(m, nullptr, "1", 1, 0, &x, nullptr), 0u);
    EXPECT_EQ(m->vt->toDouble(m, nullptr, "1", 1, 0, &x, nullptr), 0x803FE806u);
    host.failAt("zrnlsToIntmax", 1, 0x803FE809);
    EXPECT_EQ(m->vt->toIntmax(m, nullptr, "1", 1, 0, &v, nullptr), 0x803FE809u);
    // Served and injected calls are both counted, and each reader has its own count.
    EXPECT_EQ(host.calls("zrnlsToDouble"), 2u);
    EXPECT_EQ(host.calls("zrnlsToIntmax"), 1u);
}

}  // namespace
}  // namespace nlstest
