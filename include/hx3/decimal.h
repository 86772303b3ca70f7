// Decimal values of HX3 programs: the storage of one decimal number as the
// host's decimal service keeps it, and the runtime's conversions of decimals
// into text and back, with the picks, the sum and the in-list test of lists
// of decimals that generated code uses. The runtime itself never looks
// inside a decimal; it only hands pointers to the service.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx3/descriptor.h"
#include "hx3/program.h"
#include "hx3/values.h"
#include "zr/decimal.h"

extern "C" {

// Storage for one decimal number: a coefficient of up to 64 decimal digits
// (one digit a byte, least significant first) and the exponent of its last
// digit. Generated code provides this storage; the service fills it.
inline constexpr int32_t ZRHX_DEC_MAX_DIGITS = 64;
inline constexpr uint8_t ZRHX_DEC_NEGATIVE = 0x80;
inline constexpr uint8_t ZRHX_DEC_INFINITE = 0x40;
inline constexpr uint8_t ZRHX_DEC_NAN = 0x20;

struct zrhxDecimal {
    int32_t exponent;                          // of the last digit
    int16_t digits;                            // significant digits, 1 for zero
    uint8_t flags;                             // ZRHX_DEC_*
    uint8_t reserved;
    uint8_t coefficient[ZRHX_DEC_MAX_DIGITS];  // least significant digit first
};
static_assert(offsetof(zrhxDecimal, exponent) == 0);
static_assert(offsetof(zrhxDecimal, digits) == 4);
static_assert(offsetof(zrhxDecimal, flags) == 6);
static_assert(offsetof(zrhxDecimal, coefficient) == 8);
static_assert(sizeof(zrhxDecimal) == 72);
static_assert(alignof(zrhxDecimal) == 4);

// The indicator a present decimal gets.
inline constexpr zrhxIndicator ZRHX_IND_DECIMAL = 24;

// Decimals as UTF-16 text. A precision of 0 means none is given; then the
// text keeps every fractional digit and gains zeros up to the scale, within
// 52 digits. A failed conversion is reported and leaves an empty text.
ZRHXC_STRING* zrhxNStrAssignDecimal(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t precision, int32_t scale,
                                    const zrhxDecimal* value, zrhxIndicator indicator, ZRHXC_STRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignDecimal(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t precision, int32_t scale,
                                        const zrhxDecimal* value, zrhxIndicator indicator, ZRHXC_CHARSTRING* target);
// Units written into the buffer; 0 for a null value (indicator -1) or a failure.
int32_t zrhxDecToWide(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t precision, int32_t scale,
                      const zrhxDecimal* value, zrhxIndicator indicator, char16_t* buffer, int64_t capacity,
                      uint32_t flags);
// The units when the conversion succeeded, else 0 after a message.
int32_t zrhxDecCheckToText(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrdecnmStatus* status, int32_t precision,
                           int32_t scale, int32_t units);

// Text into decimals. Blank text gives indicator -1 and leaves the result
// alone; any other sets indicator 24, or -1 when the text is no decimal.
zrhxDecimal* zrhxDecFromWidePS(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const char16_t* text, int64_t units,
                               int32_t precision, int32_t scale, zrhxDecimal* result, zrhxIndicator* indicator);
zrhxDecimal* zrhxDecFromWide(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const char16_t* text, int64_t units,
                             zrhxDecimal* result, zrhxIndicator* indicator);
zrhxDecimal* zrhxDecFromBytesPS(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* bytes, int64_t length,
                                int32_t precision, int32_t scale, zrhxDecimal* result, zrhxIndicator* indicator);
zrhxDecimal* zrhxDecFromBytes(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* bytes, int64_t length,
                              zrhxDecimal* result, zrhxIndicator* indicator);
// A length of -4 stands for the maximum length.
void zrhxDecFromBytesLenPS(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* bytes, int64_t length,
                           int64_t maxLength, int32_t precision, int32_t scale, zrhxDecimal* result,
                           zrhxIndicator* indicator);
zrhxDecimal* zrhxDecFromNStr(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const ZRHXC_STRING* source,
                             zrhxDecimal* result, zrhxIndicator* indicator);
zrhxDecimal* zrhxDecFromCStr(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const ZRHXC_CHARSTRING* source,
                             zrhxDecimal* result, zrhxIndicator* indicator);
void zrhxDecCheckFromText(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrdecnmStatus* status, const zrhxDecimal* value,
                          zrhxIndicator* indicator, int32_t precision, int32_t scale);

// Lists: two fixed values, then n pairs (const zrhxDecimal*, int32_t
// indicator). The fixed indicators are 32-bit as well: the last named
// argument before the list must not be one that is promoted. A negative indicator of an item is null. zrhxDecPickVA gives
// the largest present value, zrhxDecPickSwappedVA the smallest.
zrhxDecimal* zrhxDecPickVA(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrhxDecimal* result, zrhxIndicator* indicator,
                           int32_t n, const zrhxDecimal* value1, int32_t indicator1,
                           const zrhxDecimal* value2, int32_t indicator2, ...);
zrhxDecimal* zrhxDecPickSwappedVA(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrhxDecimal* result,
                                  zrhxIndicator* indicator, int32_t n, const zrhxDecimal* value1,
                                  int32_t indicator1, const zrhxDecimal* value2, int32_t indicator2, ...);
zrhxDecimal* zrhxDecSumVA(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrhxDecimal* result, zrhxIndicator* indicator,
                          int32_t n, const zrhxDecimal* value1, int32_t indicator1,
                          const zrhxDecimal* value2, int32_t indicator2, ...);
// n pairs (const zrhxDecimal*, int32_t indicator) follow.
int32_t zrhxDecInListVA(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t n, const zrhxDecimal* value,
                        int32_t indicator, ...);

}  // extern "C"
