// Dates, times and timestamps as national and character descriptor text:
// the forms, the range tests without calendar, the indicator, and the cut
// at the capacity.
#include "values_fixture.h"

namespace {

using desctest::bytesOf;
using desctest::textOf;
using desctest::ValuesTest;

constexpr zrhxIndicator kPresent = 0;
const char16_t* const kMissing = nullptr;  // the case sets the target missing

struct DateCase {
    tagZRRK_DATE_STRUCT date;
    const char16_t* text;
};
struct TimeCase {
    tagZRRK_TIMESTAMP_STRUCT value;
    const char16_t* text;
};

const DateCase kDates[] = {
    {{2024, 3, 7}, u"2024-03-07"},   {{5, 1, 1}, u"0005-01-01"},    {{2024, 13, 45}, u"2024-13-45"},
    {{0, 0, 0}, u"0000-00-00"},      {{9999, 99, 99}, u"9999-99-99"}, {{-1, 1, 1}, kMissing},
    {{10000, 1, 1}, kMissing},       {{2024, 100, 1}, kMissing},     {{2024, 1, 100}, kMissing},
    {{-32768, 1, 1}, kMissing},      {{2024, 65535, 1}, kMissing},
};

// Times read hour, minute, second and fraction only.
const TimeCase kTimes[] = {
    {{0, 0, 0, 7, 5, 3, 0}, u"07:05:03"},
    {{0, 0, 0, 7, 5, 3, 1500}, u"07:05:03.000001500"},
    {{-5, 500, 500, 99, 99, 99, 999999999}, u"99:99:99.999999999"},
    {{0, 0, 0, 100, 0, 0, 0}, kMissing},
    {{0, 0, 0, 0, 100, 0, 0}, kMissing},
    {{0, 0, 0, 0, 0, 100, 0}, kMissing},
    // A fraction past 2^31 - 1 is not a count of nanoseconds, but is printed as the number it is.
    {{0, 0, 0, 1, 2, 3, 4000000000u}, u"01:02:03.4000000000"},
};

const TimeCase kTimeStamps[] = {
    {{2024, 1, 2, 3, 4, 5, 0}, u"2024-01-02 03:04:05"},
    {{2024, 1, 2, 3, 4, 5, 999999999}, u"2024-01-02 03:04:05.999999999"},
    {{7, 13, 45, 0, 0, 0, 1}, u"0007-13-45 00:00:00.000000001"},
    {{-1, 1, 2, 3, 4, 5, 0}, kMissing},
    {{10000, 1, 2, 3, 4, 5, 0}, kMissing},
    {{2024, 100, 2, 3, 4, 5, 0}, kMissing},
    {{2024, 1, 100, 3, 4, 5, 0}, kMissing},
    {{2024, 1, 2, 100, 4, 5, 0}, kMissing},
    {{2024, 1, 2, 3, 100, 5, 0}, kMissing},
    {{2024, 1, 2, 3, 4, 100, 0}, kMissing},
};

class DatesTest : public ValuesTest {
protected:
    // The national text of a case into a varying target, and the same through
    // the character twin into encoding 77; null when the target was set missing.
    template <typename Value, typename National, typename Character>
    void check(const Value& value, const char16_t* expected, zrhxIndicator indicator, National assignNational,
               Character assignCharacter) {
        ZRHXC_STRING& n = national(100, true);
        EXPECT_EQ(assignNational(zrhx(), &value, indicator, &n), &n);
        ZRHXC_CHARSTRING& c = character(77, 100, true);
        EXPECT_EQ(assignCharacter(gcb(), zrhx(), &value, indicator, &c), &c);
        if (!expected) {
            EXPECT_EQ(n.curlen, -1);
            EXPECT_EQ(c.curlen, -1);
            EXPECT_EQ(work->curlen, -1);
            return;
        }
        EXPECT_EQ(textOf(n), expected);
        EXPECT_EQ(textOf(*work), expected);
        EXPECT_EQ(bytesOf(c), desctest::icuEncode("ibm-37", expected));
    }
};

// Every indicator but -1 lets the value through, -88 included.
TEST_F(DatesTest, DateForms) {
    for (const DateCase& c : kDates)
        for (zrhxIndicator indicator : {kPresent, zrhxIndicator{-88}, zrhxIndicator{-2}})
            check(c.date, c.text, indicator, zrhxNStrAssignDate, zrhxCStrAssignDate);
    EXPECT_TRUE(codes().empty());
}

TEST_F(DatesTest, TimeForms) {
    for (const TimeCase& c : kTimes)
        for (zrhxIndicator indicator : {kPresent, zrhxIndicator{-62}})
            check(c.value, c.text, indicator, zrhxNStrAssignTime, zrhxCStrAssignTime);
    EXPECT_TRUE(codes().empty());
}

TEST_F(DatesTest, TimeStampForms) {
    for (const TimeCase& c : kTimeStamps)
        for (zrhxIndicator indicator : {kPresent, zrhxIndicator{-89}})
            check(c.value, c.text, indicator, zrhxNStrAssignTimeStamp, zrhxCStrAssignTimeStamp);
    EXPECT_TRUE(codes().empty());
}

TEST_F(DatesTest, NullIndicatorFollowsTheMissingRule) {
    check(kDates[0].date, kMissing, -1, zrhxNStrAssignDate, zrhxCStrAssignDate);
    check(kTimes[0].value, kMissing, -1, zrhxNStrAssignTime, zrhxCStrAssignTime);
    check(kTimeStamps[0].value, kMissing, -1, zrhxNStrAssignTimeStamp, zrhxCStrAssignTimeStamp);

    ZRHXC_STRING& fixed = national(12, false);
    zrhxNStrAssignDate(zrhx(), &kDates[0].date, -1, &fixed);
    EXPECT_EQ(textOf(fixed), std::u16string(12, u' '));
    ZRHXC_CHARSTRING& fixedCharacter = character(77, 4, false);
    zrhxCStrAssignTimeStamp(gcb(), zrhx(), &kTimeStamps[0].value, -1, &fixedCharacter);
    EXPECT_EQ(bytesOf(fixedCharacter), "\x40\x40\x40\x40");

    ansi();
    ZRHXC_STRING& ansiFixed = national(12, false);
    zrhxNStrAssignTime(zrhx(), &kTimes[0].value, -1, &ansiFixed);
    EXPECT_EQ(ansiFixed.curlen, -1);
}

// The date's text kept as far as the target holds it, without padding.
TEST_F(DatesTest, TextIsCutAtTheCapacityAndNotPadded) {
    ZRHXC_STRING& five = national(5, false);
    zrhxNStrAssignDate(zrhx(), &kDates[0].date, kPresent, &five);
    EXPECT_EQ(five.curlen, 5);
    EXPECT_EQ(std::u16string(five.s, 6), u"2024-#");

    ZRHXC_STRING& wide = national(100, false);
    zrhxNStrAssignTime(zrhx(), &kTimes[0].value, kPresent, &wide);
    EXPECT_EQ(wide.curlen, 8);
    EXPECT_EQ(untouched(wide), std::u16string(92, u'#'));

    ZRHXC_STRING& varying = national(12, true, 4);
    zrhxNStrAssignTimeStamp(zrhx(), &kTimeStamps[1].value, kPresent, &varying);
    EXPECT_EQ(textOf(varying), u"2024-01-02 0");
    EXPECT_EQ(varying.alloclen, 12);

    ZRHXC_CHARSTRING& character5 = character(29, 5, false);
    zrhxCStrAssignDate(gcb(), zrhx(), &kDates[0].date, kPresent, &character5);
    EXPECT_EQ(bytesOf(character5), "2024-");
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF1A4});
}

// A record that is not there is a value that is not there.
TEST_F(DatesTest, MissingRecordSetsTheTargetMissing) {
    ZRHXC_STRING& d = national(10, true, 2);
    zrhxNStrAssignDate(zrhx(), nullptr, kPresent, &d);
    EXPECT_EQ(d.curlen, -1);
    ZRHXC_STRING& t = national(3, false);
    zrhxNStrAssignTime(zrhx(), nullptr, kPresent, &t);
    EXPECT_EQ(textOf(t), u"   ");
    ZRHXC_CHARSTRING& s = character(29, 10, true);
    zrhxCStrAssignTimeStamp(gcb(), zrhx(), nullptr, kPresent, &s);
    EXPECT_EQ(s.curlen, -1);
    EXPECT_TRUE(codes().empty());
}

}  // namespace
