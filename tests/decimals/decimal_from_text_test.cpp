// Text into decimals: the white space of UTF-16 text and the blank byte of
// single-byte text, blank text left null with the result untouched, the
// precision pairs handed to the service, and the messages of a failed
// conversion with the null value it leaves.
#include <string>

#include "decimal_fixture.h"

namespace {

using dectest::DecimalTest;

struct WideCase {
    // Becomes the last part of the test's name, so it must be unique in its list and made of
    // letters and digits.
    const char* name;
    std::u16string text;
    zrhxIndicator indicator;
    std::u16string value;  // the text of the result; empty when left alone
};

class DecimalFromWide : public DecimalTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(DecimalFromWide, ConvertsTheTrimmedText) {
    const WideCase& c = GetParam();
    // Starts from a known byte pattern, so a blank text can be shown to leave every byte of the
    // result alone.
    zrhxDecimal d = sentinel();
    zrhxIndicator indicator = 0;
    // The address of the result comes back even when nothing was converted; only the indicator
    // tells the cases apart.
    EXPECT_EQ(zrhxDecFromWide(zrhx(), gcb(), c.text.data(), static_cast<int64_t>(c.text.size()), &d, &indicator), &d);
    EXPECT_EQ(indicator, c.indicator);
    if (c.value.empty()) {
        EXPECT_TRUE(same(d, sentinel()));
    } else {
        EXPECT_EQ(text(d), c.value);
    }
    EXPECT_TRUE(codes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalFromWide,
    ::testing::Values(
        WideCase{"BlanksAndTabsOnly", u"  \t \t ", -1, u""},
        WideCase{"Empty", u"", -1, u""},
        WideCase{"NoBreakSpaceAndIdeographicSpace", u"\u00A012.5\u3000", 24, u"12.5"},
        WideCase{"LineBreaks", u"\n-3\r\n", 24, u"-3"},
        WideCase{"Exponent", u" 1.25E+3 ", 24, u"1250"},
        WideCase{"LeadingPoint", u".5", 24, u"0.5"},
        WideCase{"KeepsTrailingZeros", u"2.500", 24, u"2.500"},
        WideCase{"NegativeZero", u"-0.0", 24, u"0.0"},
        WideCase{"KeepsEveryDigitOfTheLargestPrecision",
                 u"1234567890123456789012345678901234567890123456789012345678901235",
                 24, u"1234567890123456789012345678901234567890123456789012345678901235"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text that is no decimal makes the value null without a message.
TEST_F(DecimalTest, TextThatIsNoDecimalIsNullQuietly) {
    // Trimming works on the ends only, so the blank inside "1 2" makes it no number. Infinity and
    // NaN count as no decimal either. The bytes of the result are not checked, as only the
    // indicator matters once it is null.
    for (std::u16string t : {u"abc", u"1.2.3", u"1e", u"+", u".", u"1 2", u"Inf", u"-Infinity", u"NaN", u"12x"}) {
        zrhxDecimal d = sentinel();
        zrhxIndicator indicator = 0;
        zrhxDecFromWide(zrhx(), gcb(), t.data(), static_cast<int64_t>(t.size()), &d, &indicator);
        EXPECT_EQ(indicator, -1) << std::string(t.begin(), t.end());
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(DecimalTest, PrecisionPairReachesTheService) {
    dectest::Spy& spy = this->spy();
    zrhxDecimal d;
    zrhxIndicator indicator = 0;
    std::u16string t = u" 12.345 ";
    zrhxDecFromWidePS(zrhx(), gcb(), t.data(), 8, 5, 2, &d, &indicator);
    EXPECT_EQ(spy.precision, 5);
    EXPECT_EQ(spy.scale, 2);
    // For text conversions the spy stores the text length as capacity. The 8 units lose a blank at
    // each end, which leaves the 6 of 12.345.
    EXPECT_EQ(spy.capacity, 6);
    EXPECT_EQ(indicator, 24);
    // The half is rounded away from zero; rounding to the even digit would give 12.34.
    EXPECT_EQ(text(d), u"12.35");
    // A precision of 0 means no limit. The service then gets -1 for both values, and the scale of
    // 2 is dropped with the precision.
    zrhxDecFromWidePS(zrhx(), gcb(), t.data(), 8, 0, 2, &d, &indicator);
    EXPECT_EQ(spy.precision, -1);
    EXPECT_EQ(spy.scale, -1);
    EXPECT_EQ(text(d), u"12.345");
    zrhxDecFromWide(zrhx(), gcb(), t.data(), 8, &d, &indicator);
    EXPECT_EQ(spy.precision, -1);
    EXPECT_EQ(spy.scale, -1);
    EXPECT_TRUE(codes().empty());
}

struct FailureCase {
    const char* name;
    std::u16string text;
    int32_t precision;
    int32_t scale;
    uint32_t forced;
    std::vector<uint32_t> codes;
    std::vector<int64_t> args;  // of the first message
};

class DecimalFromTextFailure : public DecimalTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DecimalFromTextFailure, ReportsAndLeavesTheValueNull) {
    const FailureCase& c = GetParam();
    // The forced bits are added after the real conversion. This reaches errors that no text can
    // cause, such as a division by zero; with 0 the real status stands.
    spy().forced = c.forced;
    zrhxDecimal d;
    zrhxIndicator indicator = 0;
    zrhxDecFromWidePS(zrhx(), gcb(), c.text.data(), static_cast<int64_t>(c.text.size()), c.precision, c.scale, &d,
                      &indicator);
    EXPECT_EQ(indicator, -1);
    EXPECT_EQ(codes(), c.codes);
    std::vector<int64_t> args;
    auto reported = messages();
    // The quiet cases report nothing, so the first message may be read only when there is one.
    if (!reported.empty())
        for (const auto& a : reported[0].args) args.push_back(std::get<int64_t>(a));
    EXPECT_EQ(args, c.args);
}

// With precision 5 and scale 2 there is room for three digits before the point. 1234.5 has four,
// and 999.995 rounds to 1000.00 and then has four as well. A range error with a precision names
// the pair in its message; without one, a different code goes out with no arguments. If a division
// by zero is also set, its message comes second.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalFromTextFailure,
    ::testing::Values(
        FailureCase{"TooManyDigitsForThePrecision", u"1234.5", 5, 2, 0, {0x817FF23C}, {5, 2}},
        FailureCase{"RoundingCarriesPastThePrecision", u"999.995", 5, 2, 0, {0x817FF23C}, {5, 2}},
        FailureCase{"OverflowWithoutPrecision", u"1E+200", 0, 0, 0, {0x817FF23D}, {}},
        // More digits than the service holds: refused, never rounded.
        FailureCase{"MoreDigitsThanTheServiceHolds",
                    u"12345678901234567890123456789012345678901234567890123456789012345", 0, 0, 0, {0x817FF23D}, {}},
        FailureCase{"UnderflowWithoutPrecision", u"-1E-200", 0, 0, 0, {0x817FF23D}, {}},
        FailureCase{"DivisionByZeroAlone", u"1", 0, 0, ZRDECNM_DIVISION_BY_ZERO, {0x817FF23B}, {}},
        FailureCase{"RangeThenDivisionByZero", u"1", 4, 1, ZRDECNM_OVERFLOW | ZRDECNM_DIVISION_BY_ZERO,
                    {0x817FF23C, 0x817FF23B}, {4, 1}},
        // Any other error is quiet.
        FailureCase{"ScaleAbovePrecision", u"1", 2, 3, 0, {}, {}},
        FailureCase{"OtherErrorBit", u"1", 0, 0, ZRDECNM_INSUFFICIENT_STORAGE, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecimalTest, InexactConversionStands) {
    zrhxDecimal d;
    zrhxIndicator indicator = 0;
    std::u16string t = u"0.005";
    zrhxDecFromWidePS(zrhx(), gcb(), t.data(), 5, 3, 2, &d, &indicator);
    // Rounding 0.005 to two places loses digits, but an inexact result is not an error: the value
    // stays valid and nothing is reported.
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(d), u"0.01");
    EXPECT_TRUE(codes().empty());
}

// Without a runtime context a failure is still null, with nothing reported.
TEST_F(DecimalTest, FailureFromTextWithoutRuntimeContextIsQuiet) {
    zrhxDecimal d;
    zrhxIndicator indicator = 0;
    std::u16string t = u"1E+999";
    // With no gcb there is no instance status to write to. The conversion falls back on the
    // service's default status, where the overflow bit can still be read afterwards.
    zrhxDecFromWide(zrhx(), nullptr, t.data(), 6, &d, &indicator);
    EXPECT_EQ(indicator, -1);
    EXPECT_TRUE(codes().empty());
    EXPECT_NE(service->defaultStatus->status & ZRDECNM_OVERFLOW, 0u);
}

struct BytesCase {
    const char* name;
    std::string bytes;
    int64_t length;      // -4: the maximum length
    int64_t maxLength;
    zrhxIndicator indicator;
    std::u16string value;
    bool leftAlone;  // no text was left to convert
};

class DecimalFromBytes : public DecimalTest, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(DecimalFromBytes, TrimsTheBlankByte) {
    const BytesCase& c = GetParam();
    zrhxDecimal d = sentinel();
    zrhxIndicator indicator = 0;
    // The precision and scale of 0 leave the conversion without limits, so these cases test only
    // the choice of length and the trimming.
    zrhxDecFromBytesLenPS(zrhx(), gcb(), reinterpret_cast<const uint8_t*>(c.bytes.data()), c.length, c.maxLength, 0,
                          0, &d, &indicator);
    EXPECT_EQ(indicator, c.indicator);
    // Kept apart from an empty value: text that is no decimal also ends as null, but it did reach
    // the service, so nothing is claimed about its result bytes.
    if (c.leftAlone) {
        EXPECT_TRUE(same(d, sentinel()));
    }
    if (!c.value.empty()) {
        EXPECT_EQ(text(d), c.value);
    }
    EXPECT_TRUE(codes().empty());
}

// The same ten bytes serve twice. At a maximum of 8 the digits 99 are cut off and 12.5 remains; at
// a length of 10 they stay and spoil the number. A zero or other negative length leaves no text.
// The tab, which UTF-16 text would lose, stays here and makes the text no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalFromBytes,
    ::testing::Values(
        BytesCase{"MaximumLengthTakesEightBytes", "  12.5  99", -4, 8, 24, u"12.5", false},
        BytesCase{"LengthGiven", "  12.5  99", 10, 99, -1, u"", false},  // "12.5  99" is no decimal
        BytesCase{"LengthZero", "12", 0, 8, -1, u"", true},
        BytesCase{"NegativeLength", "12", -2, 8, -1, u"", true},
        BytesCase{"MaximumLengthZero", "12", -4, 0, -1, u"", true},
        BytesCase{"BlanksOnly", "    ", 4, 4, -1, u"", true},
        BytesCase{"TabIsNoBlank", "\t7", 2, 2, -1, u"", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecimalTest, BlankByteIsTheServices) {
    zrdecnm* ebcdic = zrhost::createDecimalService(0x40);
    zrhx()->decimal = ebcdic;
    zrhxDecimal d;
    zrhxIndicator indicator = 0;
    // In this service 0x40 is the blank, so two are cut off in front and one behind. The digit
    // keeps its ordinary code.
    const uint8_t bytes[] = {0x40, 0x40, '5', 0x40};
    zrhxDecFromBytes(zrhx(), gcb(), bytes, 4, &d, &indicator);
    EXPECT_EQ(indicator, 24);
    zrhxDecimal spacedValue;
    const uint8_t spaced[] = {' ', '5'};
    zrhxDecFromBytes(zrhx(), gcb(), spaced, 2, &spacedValue, &indicator);
    // The usual space byte is not this service's blank, so it stays in front of the 5 and the text
    // is refused.
    EXPECT_EQ(indicator, -1);
    zrRelease(ebcdic);
    // The fixture's service must be back before text is called, because that goes through the same
    // global pointer. The second service has to be released here, since teardown expects none to
    // be left.
    zrhx()->decimal = service;
    EXPECT_EQ(text(d), u"5");
}

TEST_F(DecimalTest, BytesPrecisionPairs) {
    dectest::Spy& spy = this->spy();
    zrhxDecimal d;
    zrhxIndicator indicator = 0;
    const uint8_t bytes[] = {' ', '1', '.', '2', '5', ' '};
    zrhxDecFromBytesPS(zrhx(), gcb(), bytes, 6, 3, 1, &d, &indicator);
    EXPECT_EQ(spy.precision, 3);
    EXPECT_EQ(spy.scale, 1);
    // Six bytes less the two blanks. The 1.25 in them rounds to 1.3 at scale 1, again with the
    // half going away from zero.
    EXPECT_EQ(spy.capacity, 4);
    EXPECT_EQ(text(d), u"1.3");
    zrhxDecFromBytes(zrhx(), gcb(), bytes, 6, &d, &indicator);
    EXPECT_EQ(spy.precision, -1);
    EXPECT_EQ(text(d), u"1.25");
    zrhxDecFromBytesPS(zrhx(), gcb(), bytes, 6, 0, 1, &d, &indicator);
    EXPECT_EQ(spy.precision, -1);
    EXPECT_EQ(spy.scale, -1);
}

TEST_F(DecimalTest, FromDescriptors) {
    zrhxDecimal d = sentinel();
    zrhxIndicator indicator = 0;
    ZRHXC_STRING& national = nationalOf(u" 6.75\t");
    zrhxDecFromNStr(zrhx(), gcb(), &national, &d, &indicator);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(d), u"6.75");

    zrhxDecimal n = sentinel();
    // A current length of -1 makes the string null. The indicator still holds 24 from the call
    // before, so the -1 expected next must be written by this call.
    national.curlen = -1;
    zrhxDecFromNStr(zrhx(), gcb(), &national, &n, &indicator);
    EXPECT_EQ(indicator, -1);
    EXPECT_TRUE(same(n, sentinel()));

    ZRHXC_CHARSTRING& character = characterOf(20, "  -8.5 ");
    zrhxDecFromCStr(zrhx(), gcb(), &character, &d, &indicator);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(d), u"-8.5");
    // The character string is first turned into text in the work string. Its blanks are still
    // there, so the trimming comes after that step and does not change the work string.
    EXPECT_EQ(desctest::textOf(*work), u"  -8.5 ");

    character.curlen = -1;
    zrhxDecFromCStr(zrhx(), gcb(), &character, &n, &indicator);
    EXPECT_EQ(indicator, -1);
    // Neither null string may touch the result, so n still has its first bytes after both calls.
    EXPECT_TRUE(same(n, sentinel()));
    EXPECT_TRUE(codes().empty());
}

}  // namespace
