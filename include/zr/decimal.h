// The host's decimal service zrdecnm, reached through the global block's
// `decimal` field. Decimal numbers are its values (zrhxDecimal storage that
// the caller provides); every operation that can fail records the failure in
// a status context, whose bits only the service sets and reads.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct zrhxDecimal;

// Status bits of a decimal status context.
inline constexpr uint32_t ZRDECNM_CONVERSION_SYNTAX = 0x1;
inline constexpr uint32_t ZRDECNM_DIVISION_BY_ZERO = 0x2;
inline constexpr uint32_t ZRDECNM_DIVISION_IMPOSSIBLE = 0x4;
inline constexpr uint32_t ZRDECNM_DIVISION_UNDEFINED = 0x8;
inline constexpr uint32_t ZRDECNM_INSUFFICIENT_STORAGE = 0x10;
inline constexpr uint32_t ZRDECNM_INEXACT = 0x20;
inline constexpr uint32_t ZRDECNM_INVALID_CONTEXT = 0x40;
inline constexpr uint32_t ZRDECNM_INVALID_OPERATION = 0x80;
inline constexpr uint32_t ZRDECNM_OVERFLOW = 0x200;
inline constexpr uint32_t ZRDECNM_CLAMPED = 0x400;
inline constexpr uint32_t ZRDECNM_ROUNDED = 0x800;
inline constexpr uint32_t ZRDECNM_SUBNORMAL = 0x1000;
inline constexpr uint32_t ZRDECNM_UNDERFLOW = 0x2000;
// Masks: every error condition, overflow or underflow.
inline constexpr uint32_t ZRDECNM_ERRORS = 0x22DF;
inline constexpr uint32_t ZRDECNM_RANGE = 0x2200;

// The widest exponent range of a status context: the adjusted exponent (of
// the first digit) of a normal value lies within it; subnormal values go
// down to an exponent of the last digit of EMIN - 63. A context may narrow
// the range, never widen it.
inline constexpr int32_t ZRDECNM_EMAX = 99;
inline constexpr int32_t ZRDECNM_EMIN = -99;
// No text that the service writes for a value it holds is longer than this,
// in plain text at the value's own scale or with a precision: a sign, "0."
// and the 162 fractional digits of the smallest exponent. Extra fractional
// zeros asked for by a scale without a precision come on top.
inline constexpr int32_t ZRDECNM_TEXT_UNITS = 1 + 2 + (-ZRDECNM_EMIN + 64 - 1);

// Flags of the conversion to text.
inline constexpr uint32_t ZRDECNM_TEXT_SCIENTIFIC = 0x1;  // exponent notation where plain text would be long

// A decimal status context: the program instance's decimalStatus, or the
// service's default one. A field of 0 takes the service's default.
struct zrdecnmStatus {
    int32_t digits;      // working precision, 1 to 64 (0: 64)
    int32_t emax;        // largest adjusted exponent, at most 99 (0: 99)
    int32_t emin;        // smallest normal adjusted exponent, at least -99 (0: -99)
    uint32_t status;     // ZRDECNM_* bits, sticky until reset
    uint8_t reserved[88];
};
static_assert(offsetof(zrdecnmStatus, status) == 12);
static_assert(sizeof(zrdecnmStatus) == 104);

struct zrdecnm;

struct zrdecnmVt {
    uint32_t (*release)(zrdecnm* self);
    // Status operations.
    uint32_t (*testStatus)(const zrdecnmStatus* status, uint32_t mask);  // non-zero when a bit of mask is set
    void (*resetStatus)(zrdecnmStatus* status);
    // Number operations.
    int32_t (*exponent)(const zrhxDecimal* value);  // of the last digit
    int32_t (*digits)(const zrhxDecimal* value);    // significant digits
    // The text of a value: the units written, 0 on failure. A precision of 0
    // or less gives none: a scale of 0 or more is then the least number of
    // fractional digits, -1 the value's own. With a precision the value is
    // shown rounded to the scale, and fails when it needs more digits.
    int32_t (*toWide)(void* user, const zrhxDecimal* value, char16_t* buffer, int32_t capacity, int32_t precision,
                      int32_t scale, uint32_t flags, zrdecnmStatus* status);
    // Text into a value; with a precision above 0 the value is rounded to the
    // scale and overflows when it needs more digits. -1, -1: no limits. A
    // value that the context cannot hold exactly is refused: it overflows
    // (or underflows, below the subnormal range) instead of being rounded.
    void (*fromWide)(void* user, zrhxDecimal* result, const char16_t* text, int32_t units, int32_t precision,
                     int32_t scale, zrdecnmStatus* status);
    void (*fromChars)(void* user, zrhxDecimal* result, const uint8_t* bytes, int32_t length, int32_t precision,
                      int32_t scale, zrdecnmStatus* status);
    uint32_t (*checkValue)(const zrhxDecimal* value);  // non-zero when the value is a finite number
    void (*add)(zrhxDecimal* result, const zrhxDecimal* a, const zrhxDecimal* b, zrdecnmStatus* status);
    // result = -1, 0 or 1 as a is below, equal to or above b (not a number
    // when either is not a number).
    void (*compare)(zrhxDecimal* result, const zrhxDecimal* a, const zrhxDecimal* b, zrdecnmStatus* status);
    void (*copy)(zrhxDecimal* result, const zrhxDecimal* value);
    uint32_t (*cmpTest)(const zrhxDecimal* comparison);  // non-zero when the first compared value was below
    uint32_t (*isZero)(const zrhxDecimal* comparison);   // non-zero when the compared values were equal
};

struct zrdecnm {
    const zrdecnmVt* vt;
    void* user;                    // passed first to the text conversions
    zrdecnmStatus* defaultStatus;  // the context used without a runtime context
    uint32_t blank;                // the byte that single-byte text is trimmed of
    uint32_t reserved;
};
static_assert(offsetof(zrdecnm, user) == 8);
static_assert(offsetof(zrdecnm, defaultStatus) == 16);
static_assert(offsetof(zrdecnm, blank) == 24);
static_assert(sizeof(zrdecnm) == 32);

}  // extern "C"
