// Values as generated code passes them: the one-byte indicator beside a
// number, date, time or timestamp, the special missing values with their
// one-character names, the missing doubles, the date and timestamp records,
// and the conversions of these values (and of binary bytes) into descriptor
// text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx3/descriptor.h"
#include "hx3/program.h"

extern "C" {

// The indicator: 0 and above present, -1 null, -89 the missing value "_",
// -88 the ordinary missing value ".", -87 to -62 the missing values "A" to "Z".
typedef int8_t zrhxIndicator;

inline constexpr zrhxIndicator ZRHX_IND_NULL = -1;
inline constexpr zrhxIndicator ZRHX_IND_UNDERSCORE = -89;
inline constexpr zrhxIndicator ZRHX_IND_MISSING = -88;
inline constexpr zrhxIndicator ZRHX_IND_A = -87;
inline constexpr zrhxIndicator ZRHX_IND_Z = -62;

// The names of the indicators -89 to -62: the name of k is unit k + 89.
inline constexpr int32_t ZRHX_MISSING_KINDS = 28;
extern const char16_t zrhxMissingKindText[ZRHX_MISSING_KINDS];

// The missing doubles in the order of zrhxMissingKindText: bytes 6 and 7
// 0xFF, byte 5 the complement of the kind's character (0x2D standing for
// "_"), bytes 0 to 4 zero.
extern const double zrhxMissingDoubles[ZRHX_MISSING_KINDS];

struct tagZRRK_DATE_STRUCT {
    int16_t year;
    uint16_t month;
    uint16_t day;
};
static_assert(sizeof(tagZRRK_DATE_STRUCT) == 6);
static_assert(offsetof(tagZRRK_DATE_STRUCT, month) == 2);
static_assert(offsetof(tagZRRK_DATE_STRUCT, day) == 4);

// Timestamps, and times (which read hour, minute, second and fraction only).
struct tagZRRK_TIMESTAMP_STRUCT {
    int16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint32_t fraction;  // nanoseconds
};
static_assert(sizeof(tagZRRK_TIMESTAMP_STRUCT) == 16);
static_assert(offsetof(tagZRRK_TIMESTAMP_STRUCT, month) == 2);
static_assert(offsetof(tagZRRK_TIMESTAMP_STRUCT, day) == 4);
static_assert(offsetof(tagZRRK_TIMESTAMP_STRUCT, hour) == 6);
static_assert(offsetof(tagZRRK_TIMESTAMP_STRUCT, minute) == 8);
static_assert(offsetof(tagZRRK_TIMESTAMP_STRUCT, second) == 10);
static_assert(offsetof(tagZRRK_TIMESTAMP_STRUCT, fraction) == 12);

// The indicator that a text names when read as a missing-value literal
// (".A" to ".Z", "._", else -88); -1 under ANSIMODE; a null text its curlen.
int32_t zrhxNStrMissingKind(zrhxGlobalBlock* zrhx, const ZRHXC_STRING* text);

// Numbers as national text, by the locale of the global block. Each picks the
// build that the processor can run; the builds give the same results.
ZRHXC_STRING* zrhxNStrAssignDouble(zrhxGlobalBlock* zrhx, double value, zrhxIndicator indicator,
                                   ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignDoubleAvx(zrhxGlobalBlock* zrhx, double value, zrhxIndicator indicator,
                                      ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignDoubleGeneric(zrhxGlobalBlock* zrhx, double value, zrhxIndicator indicator,
                                          ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignInt64(zrhxGlobalBlock* zrhx, int64_t value, zrhxIndicator indicator,
                                  ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignInt64Avx(zrhxGlobalBlock* zrhx, int64_t value, zrhxIndicator indicator,
                                     ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignInt64Generic(zrhxGlobalBlock* zrhx, int64_t value, zrhxIndicator indicator,
                                         ZRHXC_STRING* target);

// Numbers as character text: the national text built in the program
// instance's work descriptor, then stored with zrhxCStrAssignNStr.
ZRHXC_CHARSTRING* zrhxCStrAssignDoubleAvx(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, double value,
                                          zrhxIndicator indicator, ZRHXC_CHARSTRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignDoubleGeneric(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, double value,
                                              zrhxIndicator indicator, ZRHXC_CHARSTRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignInt64Avx(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, int64_t value,
                                         zrhxIndicator indicator, ZRHXC_CHARSTRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignInt64Generic(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, int64_t value,
                                             zrhxIndicator indicator, ZRHXC_CHARSTRING* target);

// Dates, times and timestamps: only indicator -1 is missing; a field out of
// range sets the target missing too.
ZRHXC_STRING* zrhxNStrAssignDate(zrhxGlobalBlock* zrhx, const tagZRRK_DATE_STRUCT* date,
                                 zrhxIndicator indicator, ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignTime(zrhxGlobalBlock* zrhx, const tagZRRK_TIMESTAMP_STRUCT* time,
                                 zrhxIndicator indicator, ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignTimeStamp(zrhxGlobalBlock* zrhx, const tagZRRK_TIMESTAMP_STRUCT* timestamp,
                                      zrhxIndicator indicator, ZRHXC_STRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignDate(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const tagZRRK_DATE_STRUCT* date,
                                     zrhxIndicator indicator, ZRHXC_CHARSTRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignTime(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const tagZRRK_TIMESTAMP_STRUCT* time,
                                     zrhxIndicator indicator, ZRHXC_CHARSTRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignTimeStamp(zrhxGcb* gcb, zrhxGlobalBlock* zrhx,
                                          const tagZRRK_TIMESTAMP_STRUCT* timestamp, zrhxIndicator indicator,
                                          ZRHXC_CHARSTRING* target);

// Binary bytes taken as UTF-16 units in memory order, without transcoding;
// an odd last byte gets a zero second byte.
ZRHXC_STRING* zrhxNStrAssignBinary(zrhxGlobalBlock* zrhx, const ZRHXC_CHARSTRING* source, ZRHXC_STRING* target);

}  // extern "C"
