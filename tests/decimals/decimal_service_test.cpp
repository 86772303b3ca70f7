// The stand-in host's decimal service on its own: parsing, rounding half up
// to a precision and scale, the exponent range, text with and without a
// minimum scale, addition and comparison, and the status bits it sets.
#include <gtest/gtest.h>

#include <string>

#include "decimal/decimal_service.h"
#include "hx3/decimal.h"
#include "zr/decimal.h"

namespace {

// Each test gets a service of its own. TearDown releases it and then expects no live service, so a
// test that keeps an extra reference fails there. parse and show share the status member and clear
// it before their call, so afterwards it tells of the last conversion alone.
class DecimalServiceTest : public ::testing::Test {
protected:
    void TearDown() override {
        zrRelease(s);
        EXPECT_EQ(zrhost::liveDecimalServices(), 0);
    }

    // With the defaults of -1 the value keeps its own digits: 1.0E-2 still shows as 0.010. After a
    // failure the result is whatever the service left in it, so checkValue has to accept it before
    // it is shown.
    zrhxDecimal parse(std::u16string_view t, int32_t p = -1, int32_t sc = -1) {
        zrhxDecimal d;
        status.status = 0;
        s->vt->fromWide(s->user, &d, t.data(), static_cast<int32_t>(t.size()), p, sc, &status);
        return d;
    }
    // This clears the bits a parse has left, so those must be checked before the value is shown. A
    // refused conversion writes 0 units and comes back as an empty string.
    std::u16string show(const zrhxDecimal& d, int32_t p = 0, int32_t sc = -1, uint32_t flags = 0) {
        char16_t buffer[200];
        status.status = 0;
        int32_t n = s->vt->toWide(s->user, &d, buffer, 200, p, sc, flags, &status);
        return std::u16string(buffer, static_cast<size_t>(n));
    }

    zrdecnm* s = zrhost::createDecimalService();
    zrdecnmStatus status{};
};

struct RoundCase {
    std::u16string text;
    int32_t precision, scale;
    std::u16string shown;
    uint32_t bits;  // of the errors
};

TEST_F(DecimalServiceTest, ParsesAndRounds) {
    // The precision is checked after the rounding: 9.995 at scale 2 becomes 10.00, and its four
    // digits no longer fit precision 3.
    const RoundCase cases[] = {
        {u"12.345", 5, 2, u"12.35", 0},      {u"-12.345", 5, 2, u"-12.35", 0}, {u"12.344", 5, 2, u"12.34", 0},
        {u"9.995", 3, 2, u"", ZRDECNM_OVERFLOW}, {u"999", 3, 0, u"999", 0},    {u"1000", 3, 0, u"", ZRDECNM_OVERFLOW},
        {u"0.0004", 3, 3, u"0.000", 0},      {u"7", 5, 2, u"7.00", 0},         {u"7", 65, 2, u"", ZRDECNM_INVALID_CONTEXT},
        {u"1e2", -1, -1, u"100", 0},         {u"1.0E-2", -1, -1, u"0.010", 0}, {u"x", -1, -1, u"", ZRDECNM_CONVERSION_SYNTAX},
        {u"1E+100", -1, -1, u"", ZRDECNM_OVERFLOW}, {u"9.9E+99", -1, -1, u"99" + std::u16string(98, u'0'), 0},
        // Below the smallest normal exponent a value is kept as a subnormal
        // while its digits last, and underflows to zero beyond.
        {u"1E-100", -1, -1, u"0." + std::u16string(99, u'0') + u"1", 0},
        {u"1E-200", -1, -1, u"0." + std::u16string(162, u'0'), ZRDECNM_UNDERFLOW},
        {u"1E99999999999999999999", -1, -1, u"", ZRDECNM_OVERFLOW},
        // Every digit of the largest precision is kept; more are refused.
        {std::u16string(64, u'7'), 64, 0, std::u16string(64, u'7'), 0},
        {std::u16string(65, u'7'), -1, -1, u"", ZRDECNM_OVERFLOW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        zrhxDecimal d = parse(c.text, c.precision, c.scale);
        EXPECT_EQ(status.status & ZRDECNM_ERRORS, c.bits);
        // Among these errors underflow alone leaves a valid value, a zero of the smallest
        // exponent.
        EXPECT_EQ(s->vt->checkValue(&d) != 0, c.bits == 0 || c.bits == ZRDECNM_UNDERFLOW);
        if (s->vt->checkValue(&d)) {
            EXPECT_EQ(show(d), c.shown);
        }
    }
}

// A value wholly below the rounding digit rounds as if that digit were 0:
// to zero, inexact.
TEST_F(DecimalServiceTest, ValuesFarBelowTheRoundingDigitRoundToZero) {
    // For 0.005 at scale 1 the first dropped digit is the 0 of the hundredths, so the 5 behind it
    // cannot round up. A negative value ends as a zero without a sign.
    const struct {
        std::u16string text;
        int32_t precision, scale;
        std::u16string shown;
    } cases[] = {{u"0.06", 5, 0, u"0"}, {u"0.005", 5, 1, u"0.0"}, {u"-0.0007", 6, 2, u"0.00"},
                 {u"0.0006", 5, 2, u"0.00"}, {u"0.9E-40", 20, 10, u"0.0000000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        zrhxDecimal d = parse(c.text, c.precision, c.scale);
        EXPECT_EQ(status.status, static_cast<uint32_t>(ZRDECNM_INEXACT | ZRDECNM_ROUNDED));
        EXPECT_EQ(show(d), c.shown);
        // Here toWide rounds the unrounded value and must agree with fromWide. The inner parse
        // runs before show clears the status, so the next check sees the bits of toWide.
        EXPECT_EQ(show(parse(c.text), c.precision, c.scale), c.shown);
        EXPECT_EQ(status.status, static_cast<uint32_t>(ZRDECNM_INEXACT | ZRDECNM_ROUNDED));
    }
}

TEST_F(DecimalServiceTest, ShowsWithPrecisionOrMinimumScale) {
    zrhxDecimal d = parse(u"-3.14159");
    EXPECT_EQ(show(d, 4, 2), u"-3.14");
    EXPECT_EQ(show(d, 0, 8), u"-3.14159000");
    EXPECT_EQ(show(d, 0, 2), u"-3.14159");  // no precision: never loses digits
    EXPECT_EQ(show(d, 0, -1), u"-3.14159");
    // At scale 1 the value needs two digits, 3.1, and precision 1 has room for one.
    EXPECT_EQ(show(d, 1, 1), u"");
    EXPECT_EQ(status.status, static_cast<uint32_t>(ZRDECNM_OVERFLOW));
    EXPECT_EQ(show(parse(u"5E+2"), 0, 1), u"500.0");
    EXPECT_EQ(show(parse(u"123"), 0, -1, ZRDECNM_TEXT_SCIENTIFIC), u"123");
    EXPECT_EQ(show(parse(u"5E+2"), 0, -1, ZRDECNM_TEXT_SCIENTIFIC), u"5E+2");
    EXPECT_EQ(show(parse(u"0.0000001"), 0, -1, ZRDECNM_TEXT_SCIENTIFIC), u"1E-7");

    char16_t small[4];
    // The text needs eight units; with four it is refused, not cut. This direct call clears
    // nothing and relies on the show before it having left no bits.
    EXPECT_EQ(s->vt->toWide(s->user, &d, small, 4, 0, -1, 0, &status), 0);
    EXPECT_EQ(status.status, static_cast<uint32_t>(ZRDECNM_INSUFFICIENT_STORAGE));
    status.status = 0;
    EXPECT_EQ(s->vt->toWide(s->user, &d, small, 4, 0, 2000000000, 0, &status), 0);
    EXPECT_EQ(status.status, static_cast<uint32_t>(ZRDECNM_INSUFFICIENT_STORAGE));
}

TEST_F(DecimalServiceTest, AddsAndCompares) {
    struct Case {
        std::u16string a, b, sum;
        int order;
    };
    // The order is the sign of a against b. A sum keeps the longer fraction, while comparison
    // ignores trailing zeros: 2 equals 2.000, yet they add up to 4.000.
    const Case cases[] = {
        {u"9.99", u"0.01", u"10.00", 1}, {u"-5", u"5", u"0", -1},      {u"1.5", u"-2.25", u"-0.75", 1},
        {u"0.00", u"3", u"3.00", -1},    {u"-0.5", u"-0.5", u"-1.0", 0}, {u"2", u"2.000", u"4.000", 0},
        // Rounded to the 64 digits of the working precision.
        {u"1E+50", u"1E-50", std::u16string(u"1").append(50, u'0').append(u".").append(13, u'0'), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a.begin(), c.a.end()) + " " + std::string(c.b.begin(), c.b.end()));
        zrhxDecimal a = parse(c.a), b = parse(c.b), r, cmp;
        status.status = 0;
        s->vt->add(&r, &a, &b, &status);
        EXPECT_EQ(status.status & ZRDECNM_ERRORS, 0u);
        EXPECT_EQ(show(r), c.sum);
        s->vt->compare(&cmp, &a, &b, &status);
        EXPECT_EQ(s->vt->isZero(&cmp) != 0, c.order == 0);
        // cmpTest answers for less than only, so greater than is tested by comparing again with
        // the operands swapped.
        EXPECT_EQ(s->vt->cmpTest(&cmp) != 0, c.order < 0);
        s->vt->compare(&cmp, &b, &a, &status);
        EXPECT_EQ(s->vt->cmpTest(&cmp) != 0, c.order > 0);
    }
    // The sum would be 1.8E+100, past the largest exponent.
    zrhxDecimal big = parse(u"9E+99"), r;
    status.status = 0;
    s->vt->add(&r, &big, &big, &status);
    EXPECT_NE(status.status & ZRDECNM_OVERFLOW, 0u);
    EXPECT_EQ(s->vt->checkValue(&r), 0u);
}

TEST_F(DecimalServiceTest, DigitsAndExponent) {
    // Leading zeros are dropped and trailing ones count: the digits are 123400 with exponent -4.
    zrhxDecimal d = parse(u"-0012.3400");
    EXPECT_EQ(s->vt->digits(&d), 6);
    EXPECT_EQ(s->vt->exponent(&d), -4);
    zrhxDecimal copy;
    s->vt->copy(&copy, &d);
    EXPECT_EQ(show(copy), u"-12.3400");
    EXPECT_EQ(s->blank, 0x20u);
    EXPECT_NE(s->defaultStatus, nullptr);
}

}  // namespace
