// Dates, times and timestamps as descriptor text. There is no calendar
// check: a field only has to fit its digits.
#include "hx3/values.h"
#include "primitives/host_wrappers.h"
#include "primitives/wide_trim.h"
#include "strings/values_text.h"

namespace {

using namespace hx3::values;

// Turns date, time and timestamp structures into text and stores it in a national or character
// descriptor. Each entry point first builds a Text by value, then passes it to storeNational or
// storeCharacter, so both kinds of target share the same checks and formats. A null indicator, an
// absent structure and a field out of range all give the same missing text, and the store step
// cannot tell them apart.
constexpr int32_t kMaxYear = 9999;
constexpr uint32_t kMaxTwoDigits = 99;

// The fraction is unsigned: printed as such, a value past 2^31 - 1 cannot
// come out with a sign.
constexpr char16_t kDateFormat[] = u"%.4d-%.2d-%.2d";
constexpr char16_t kTimeFormat[] = u"%.2d:%.2d:%.2d";
// The fraction is padded with zeros on the left to nine digits: 5 prints as .000000005, and
// 500000000 as .500000000.
constexpr char16_t kTimeFractionFormat[] = u"%.2d:%.2d:%.2d.%.9u";
constexpr char16_t kTimeStampFormat[] = u"%.4d-%.2d-%.2d %.2d:%.2d:%.2d";
constexpr char16_t kTimeStampFractionFormat[] = u"%.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.9u";

// The year is compared as signed, so its lower bound needs a test of its own.
bool yearFits(int32_t year) { return year >= 0 && year <= kMaxYear; }
// The unsigned parameter also turns away negative fields: -1 converts to 4294967295, which is
// above 99.
bool twoDigits(uint32_t field) { return field <= kMaxTwoDigits; }

bool dateFits(const tagZRRK_DATE_STRUCT& d) { return yearFits(d.year) && twoDigits(d.month) && twoDigits(d.day); }
bool timeFits(const tagZRRK_TIMESTAMP_STRUCT& t) {
    return twoDigits(t.hour) && twoDigits(t.minute) && twoDigits(t.second);
}
bool timeStampFits(const tagZRRK_TIMESTAMP_STRUCT& t) {
    return yearFits(t.year) && twoDigits(t.month) && twoDigits(t.day) && timeFits(t);
}

// The formatted text less its trailing blanks.
template <typename... Fields>
Text formatted(const char16_t* format, Fields... fields) {
    Text text;
    // Starts at 0, so a formatter that fails without setting the length yields empty text rather
    // than a stray length.
    int32_t length = 0;
    zrWFormat(nullptr, format, 0, text.buffer, kTextUnits, &length, fields...);
    // The trim below reads the buffer up to this length, so it must lie within 0 and kTextUnits.
    // The longest timestamp with a nine-digit fraction takes 29 units: 19 for date and time, 10
    // for the point and digits.
    length = length < 0 ? 0 : (length > kTextUnits ? kTextUnits : length);
    text.start = 0;
    text.length = static_cast<int32_t>(zrWTrimLenBlanks(text.buffer, length));
    return text;
}

// The pointer is tested before dateFits reads through it, so the order of these conditions
// matters. Only ZRHX_IND_NULL is looked for; with any other indicator the fields decide.
Text dateText(const tagZRRK_DATE_STRUCT* date, zrhxIndicator indicator) {
    if (indicator == ZRHX_IND_NULL || !date || !dateFits(*date)) return missingText();
    return formatted(kDateFormat, int32_t{date->year}, int32_t{date->month}, int32_t{date->day});
}

// Only the time fields and the fraction are read, so a structure whose date part is out of range
// still gives its time.
Text timeText(const tagZRRK_TIMESTAMP_STRUCT* time, zrhxIndicator indicator) {
    if (indicator == ZRHX_IND_NULL || !time || !timeFits(*time)) return missingText();
    // A zero fraction drops the point and digits altogether: 12:30:05 stays 8 units long, while a
    // fraction of 1 gives 12:30:05.000000001, 18 units.
    if (time->fraction == 0)
        return formatted(kTimeFormat, int32_t{time->hour}, int32_t{time->minute}, int32_t{time->second});
    return formatted(kTimeFractionFormat, int32_t{time->hour}, int32_t{time->minute}, int32_t{time->second},
                     time->fraction);
}

// Date and time stand or fall together: an hour of 100 makes the whole value missing, even with a
// good date.
Text timeStampText(const tagZRRK_TIMESTAMP_STRUCT* t, zrhxIndicator indicator) {
    if (indicator == ZRHX_IND_NULL || !t || !timeStampFits(*t)) return missingText();
    if (t->fraction == 0)
        return formatted(kTimeStampFormat, int32_t{t->year}, int32_t{t->month}, int32_t{t->day}, int32_t{t->hour},
                         int32_t{t->minute}, int32_t{t->second});
    return formatted(kTimeStampFractionFormat, int32_t{t->year}, int32_t{t->month}, int32_t{t->day},
                     int32_t{t->hour}, int32_t{t->minute}, int32_t{t->second}, t->fraction);
}

}  // namespace

extern "C" {

ZRHXC_STRING* zrhxNStrAssignDate(zrhxGlobalBlock* zrhx, const tagZRRK_DATE_STRUCT* date, zrhxIndicator indicator,
                                 ZRHXC_STRING* target) {
    return storeNational(zrhx, dateText(date, indicator), target, copyUnitsGeneric);
}

ZRHXC_STRING* zrhxNStrAssignTime(zrhxGlobalBlock* zrhx, const tagZRRK_TIMESTAMP_STRUCT* time,
                                 zrhxIndicator indicator, ZRHXC_STRING* target) {
    return storeNational(zrhx, timeText(time, indicator), target, copyUnitsGeneric);
}

ZRHXC_STRING* zrhxNStrAssignTimeStamp(zrhxGlobalBlock* zrhx, const tagZRRK_TIMESTAMP_STRUCT* timestamp,
                                      zrhxIndicator indicator, ZRHXC_STRING* target) {
    return storeNational(zrhx, timeStampText(timestamp, indicator), target, copyUnitsGeneric);
}

// The character forms build the same text as the national ones; storeCharacter also takes the gcb.
ZRHXC_CHARSTRING* zrhxCStrAssignDate(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const tagZRRK_DATE_STRUCT* date,
                                     zrhxIndicator indicator, ZRHXC_CHARSTRING* target) {
    return storeCharacter(gcb, zrhx, dateText(date, indicator), target, copyUnitsGeneric);
}

ZRHXC_CHARSTRING* zrhxCStrAssignTime(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const tagZRRK_TIMESTAMP_STRUCT* time,
                                     zrhxIndicator indicator, ZRHXC_CHARSTRING* target) {
    return storeCharacter(gcb, zrhx, timeText(time, indicator), target, copyUnitsGeneric);
}

ZRHXC_CHARSTRING* zrhxCStrAssignTimeStamp(zrhxGcb* gcb, zrhxGlobalBlock* zrhx,
                                          const tagZRRK_TIMESTAMP_STRUCT* timestamp, zrhxIndicator indicator,
                                          ZRHXC_CHARSTRING* target) {
    return storeCharacter(gcb, zrhx, timeStampText(timestamp, indicator), target, copyUnitsGeneric);
}

}  // extern "C"
