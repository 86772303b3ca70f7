// The locale's number formats: the text of doubles and integers, the field
// and its justification, the cut at the capacity and the refusals.
#include <cmath>
#include <limits>
#include <string>

#include "nls_fixture.h"

namespace {

using nlstest::NlsTest;

// Formats doubles and integers through the locale's doubleFormat and intmaxFormat and checks the
// text, the field around it and the status. Values with their expected text feed a parameterised
// test, while fields, truncation, refusals and injected faults have tests of their own. The two
// format helpers allocate one unit past the capacity as a marker and return just the part that the
// service reports as written.
struct NumberCase {
    double value;
    const char16_t* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value; }

class LocaleTest : public NlsTest {
protected:
    void SetUp() override {
        // The base has to run first, as nls is null until it has installed the host.
        NlsTest::SetUp();
        // The locale is used without being released, and the base TearDown still expects no live
        // objects.
        locale = nls->vt->getLocale(nls);
        ASSERT_NE(locale, nullptr);
    }

    // The field as the locale writes it, into a buffer with a marker after the capacity.
    std::u16string formatDouble(double value, int32_t width, int32_t flag, int32_t capacity, uint32_t* status) {
        std::u16string buffer(static_cast<size_t>(capacity) + 1, u'#');
        // A negative start shows whether the service wrote the length. If it did not, the helper
        // returns an empty string instead of passing a negative count to substr.
        int32_t length = -7;
        *status = locale->vt->doubleFormat(locale, value, width, flag, 0x800, buffer.data(), capacity, &length);
        EXPECT_EQ(buffer[static_cast<size_t>(capacity)], u'#');
        return buffer.substr(0, static_cast<size_t>(length < 0 ? 0 : length));
    }
    std::u16string formatInteger(int64_t value, int32_t width, int32_t flag, int32_t capacity, uint32_t* status) {
        // The extra unit also makes a capacity of 0 testable: the buffer is never empty, and the
        // marker is then its first unit.
        std::u16string buffer(static_cast<size_t>(capacity) + 1, u'#');
        int32_t length = -7;
        *status = locale->vt->intmaxFormat(locale, value, width, flag, 0x40000, buffer.data(), capacity, &length);
        EXPECT_EQ(buffer[static_cast<size_t>(capacity)], u'#');
        return buffer.substr(0, static_cast<size_t>(length < 0 ? 0 : length));
    }

    zrnlsLocale* locale = nullptr;
};

class DoubleTextTest : public LocaleTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(DoubleTextTest, IsTheShortestTextThatReadsBack) {
    uint32_t status = 1;
    // Width 0 asks for no padding, and 40 units hold the longest text in the table, which has 24,
    // so nothing is cut.
    EXPECT_EQ(formatDouble(GetParam().value, 0, 0, 40, &status), GetParam().text);
    EXPECT_EQ(status, 0u);
}

// The pairs around the switch to an exponent matter most: 1e20 is still written out and 1e21 is
// not, and 0.000001 is written out while 1e-7 becomes 1E-7. Negative zero keeps its sign, and the
// largest and smallest magnitudes need all their digits to read back as the same double.
INSTANTIATE_TEST_SUITE_P(
    Values, DoubleTextTest,
    ::testing::Values(NumberCase{0.0, u"0"}, NumberCase{-0.0, u"-0"}, NumberCase{1.0, u"1"}, NumberCase{-2.5, u"-2.5"},
                      NumberCase{0.1, u"0.1"}, NumberCase{1.0 / 3, u"0.3333333333333333"},
                      NumberCase{123.456, u"123.456"}, NumberCase{1e20, u"100000000000000000000"},
                      NumberCase{1e21, u"1E21"}, NumberCase{1.5e300, u"1.5E300"},
                      NumberCase{123456789012345680000.0, u"123456789012345680000"},
                      NumberCase{0.000001, u"0.000001"}, NumberCase{0.0000012, u"0.0000012"},
                      NumberCase{1e-7, u"1E-7"}, NumberCase{-1.5e-7, u"-1.5E-7"},
                      NumberCase{5e-324, u"5E-324"},
                      NumberCase{-2.2250738585072014e-308, u"-2.2250738585072014E-308"},
                      NumberCase{std::numeric_limits<double>::max(), u"1.7976931348623157E308"},
                      NumberCase{std::numeric_limits<double>::infinity(), u"Infinity"},
                      NumberCase{-std::numeric_limits<double>::infinity(), u"-Infinity"},
                      NumberCase{std::nan(""), u"NaN"}));

TEST_F(LocaleTest, DoubleStandsRightJustifiedOrFromTheStartOfItsField) {
    uint32_t status = 1;
    // The text has 4 units and the field 8, so four blanks go before it, or after it with the left
    // flag.
    EXPECT_EQ(formatDouble(-2.5, 8, ZRNLS_FORMAT_RIGHT, 32, &status), u"    -2.5");
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(formatDouble(-2.5, 8, ZRNLS_FORMAT_LEFT, 32, &status), u"-2.5    ");
    EXPECT_EQ(status, 0u);
    // A field narrower than the number takes the whole number.
    EXPECT_EQ(formatDouble(123.25, 3, ZRNLS_FORMAT_RIGHT, 32, &status), u"123.25");
    EXPECT_EQ(status, 0u);
}

TEST_F(LocaleTest, IntegerTextAndField) {
    struct Case {
        int64_t value;
        int32_t width;
        int32_t flag;
        const char16_t* field;
    };
    // INT64_MIN has no positive counterpart in int64_t, so formatting by negating the value first
    // would go wrong on it.
    const Case cases[] = {
        {0, 0, ZRNLS_FORMAT_LEFT, u"0"},
        {-42, 0, ZRNLS_FORMAT_LEFT, u"-42"},
        {1234567, 0, ZRNLS_FORMAT_LEFT, u"1234567"},
        {INT64_MAX, 0, ZRNLS_FORMAT_LEFT, u"9223372036854775807"},
        {INT64_MIN, 0, ZRNLS_FORMAT_LEFT, u"-9223372036854775808"},
        {-42, 6, ZRNLS_FORMAT_LEFT, u"-42   "},
        {-42, 6, ZRNLS_FORMAT_RIGHT, u"   -42"},
    };
    for (const Case& c : cases) {
        uint32_t status = 1;
        EXPECT_EQ(formatInteger(c.value, c.width, c.flag, 40, &status), c.field) << c.value;
        EXPECT_EQ(status, 0u);
    }
}

TEST_F(LocaleTest, FieldIsCutAtTheCapacity) {
    uint32_t status = 0;
    // The reported length is what was written, not what was needed: 4 here, though the number has
    // 7 units. A length of 7 would bring the marker into the returned string.
    EXPECT_EQ(formatInteger(-123456, 0, ZRNLS_FORMAT_LEFT, 4, &status), u"-123");
    EXPECT_EQ(status, ZRNLS_S_TRUNCATED);
    // The field is laid out first and then cut at its end: "   2.5" loses ".5" and keeps all its
    // blanks.
    EXPECT_EQ(formatDouble(2.5, 6, ZRNLS_FORMAT_RIGHT, 4, &status), u"   2");
    EXPECT_EQ(status, ZRNLS_S_TRUNCATED);
    // Nothing fits into a capacity of 0, which counts as truncation and not as a bad argument.
    EXPECT_EQ(formatInteger(7, 3, ZRNLS_FORMAT_LEFT, 0, &status), u"");
    EXPECT_EQ(status, ZRNLS_S_TRUNCATED);
}

TEST_F(LocaleTest, RefusesAMissingBufferOrLength) {
    char16_t buffer[8];
    int32_t length = 0;
    EXPECT_EQ(locale->vt->doubleFormat(locale, 1.0, 0, 0, 0, nullptr, 8, &length), 0x803FC003u);
    EXPECT_EQ(locale->vt->doubleFormat(locale, 1.0, 0, 0, 0, buffer, 8, nullptr), 0x803FC003u);
    // A negative capacity is refused with the same status as a missing buffer or length.
    EXPECT_EQ(locale->vt->intmaxFormat(locale, 1, 0, 0, 0, buffer, -1, &length), 0x803FC003u);
}

TEST_F(LocaleTest, FormatsCountTheirCallsAndTakeFaults) {
    host.failAt("zrnlsLocaleDoubleFormat", 2, 0x803FE806);
    host.failAt("zrnlsLocaleIntmaxFormat", 1, 0x803FE801);
    uint32_t status = 1;
    EXPECT_EQ(formatDouble(1.0, 0, 0, 8, &status), u"1");
    EXPECT_EQ(status, 0u);
    // Called directly from here on, because the helper hides the buffer and length that an
    // injected failure must leave alone.
    std::u16string buffer(8, u'#');
    int32_t length = -7;
    EXPECT_EQ(locale->vt->doubleFormat(locale, 1.0, 0, 0, 0, buffer.data(), 8, &length), 0x803FE806u);
    EXPECT_EQ(locale->vt->intmaxFormat(locale, 1, 0, 0, 0, buffer.data(), 8, &length), 0x803FE801u);
    EXPECT_EQ(length, -7);
    EXPECT_EQ(buffer, std::u16string(8, u'#'));
    // The call that got the injected status is counted along with the one that was served.
    EXPECT_EQ(host.calls("zrnlsLocaleDoubleFormat"), 2u);
    EXPECT_EQ(host.calls("zrnlsLocaleIntmaxFormat"), 1u);
}

}  // namespace
