/*
 * Exposes the decimal arithmetic as a table of plain functions behind a zrdecnm object. Each
 * arithmetic or conversion entry loads its operands into Numbers, calls the decimal namespace and
 * stores or formats the outcome. Failures are reported through bits added to the caller's status,
 * beside a NaN, an infinity or a length of 0, so a caller resets the status before an operation it
 * wants to judge alone. createDecimalService and release keep a shared atomic count of the live
 * objects.
 */
#include "decimal/decimal_service.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "decimal/decimal_number.h"

// The longest fraction: a sign, "0." and as many fractional digits as the smallest subnormal
// exponent, emin - (digits - 1), asks for.
static_assert(ZRDECNM_TEXT_UNITS == 1 + 2 + (-ZRDECNM_EMIN + ZRHX_DEC_MAX_DIGITS - 1));

namespace zrhost {
namespace {

using decimal::Number;

std::atomic<int> live{0};

struct Service {
    // Must stay the first member: release casts the zrdecnm pointer straight back to Service.
    zrdecnm base;
    zrdecnmStatus defaultStatus;
};

uint32_t release(zrdecnm* self) {
    delete reinterpret_cast<Service*>(self);
    --live;
    return 0;
}

uint32_t testStatus(const zrdecnmStatus* status, uint32_t mask) { return (status->status & mask) != 0; }
void resetStatus(zrdecnmStatus* status) { status->status = 0; }
int32_t exponent(const zrhxDecimal* value) { return value->exponent; }
int32_t digits(const zrhxDecimal* value) { return value->digits; }

// Precision and scale are a valid pair for a precision above 0.
bool validPair(int32_t precision, int32_t scale) {
    return precision <= ZRHX_DEC_MAX_DIGITS && scale >= 0 && scale <= precision;
}

// Units of the plain text of a finite number, without building it.
int64_t plainLength(const Number& n) {
    // Has to follow the plain branches of decimal::format. 12 with exponent -4 counts 2 + 4 = 6
    // units for 0.0012; 12345 with exponent -2 counts 5 + 1 for 123.45.
    auto length = static_cast<int64_t>(n.digits.size());
    int64_t units = n.negative ? 1 : 0;
    if (n.exponent >= 0) return units + (n.zero() ? 1 : length + n.exponent);
    int64_t fraction = -n.exponent;
    return units + (length > fraction ? length + 1 : 2 + fraction);
}

int32_t toWide(void*, const zrhxDecimal* value, char16_t* buffer, int32_t capacity, int32_t precision,
               int32_t scale, uint32_t flags, zrdecnmStatus* status) {
    Number n = decimal::load(value);
    if (!n.finite()) {
        status->status |= ZRDECNM_INVALID_OPERATION;
        return 0;
    }
    // A precision above 0 asks for exactly scale fractional digits, rounding if needed. Otherwise
    // scale is only a minimum: with scale 2, 5 becomes 5.00 and 12.345 stays as it is.
    if (precision > 0) {
        if (!validPair(precision, scale)) {
            status->status |= ZRDECNM_INVALID_CONTEXT;
            return 0;
        }
        if (!decimal::toScale(n, precision, scale, status->status)) return 0;
    } else if (scale > 0 && n.exponent > -static_cast<int64_t>(scale)) {
        // The least number of fractional digits: pad with zeros. The text
        // holds at least the padding, so a padding past the room fails early.
        int64_t pad = n.exponent + scale;
        if (pad > capacity) {
            status->status |= ZRDECNM_INSUFFICIENT_STORAGE;
            return 0;
        }
        if (!n.zero()) n.digits.append(static_cast<size_t>(pad), '0');
        n.exponent = -scale;
    }
    bool scientific = (flags & ZRDECNM_TEXT_SCIENTIFIC) != 0;
    // Tested before the text is built, since a large exponent in plain form would first allocate a
    // long run of zeros.
    if (!scientific && plainLength(n) > capacity) {
        status->status |= ZRDECNM_INSUFFICIENT_STORAGE;
        return 0;
    }
    std::u16string text = decimal::format(n, scientific);
    if (static_cast<int64_t>(text.size()) > capacity || !buffer) {
        status->status |= ZRDECNM_INSUFFICIENT_STORAGE;
        return 0;
    }
    // No terminating zero is written; the returned count is the only mark of the end.
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    return static_cast<int32_t>(text.size());
}

void fromText(zrhxDecimal* result, std::u16string_view text, int32_t precision, int32_t scale,
              zrdecnmStatus* status) {
    Number n = decimal::parse(text, status->status);
    if (n.finite()) {
        if (precision > 0) {
            if (!validPair(precision, scale)) {
                status->status |= ZRDECNM_INVALID_CONTEXT;
                n = Number::nan();
            } else if (!decimal::toScale(n, precision, scale, status->status)) {
                // Too many integer digits give an infinity of the same sign, while a bad precision
                // and scale pair or bad text gives NaN. fit leaves both untouched.
                n = Number::infinite(n.negative);
            }
        }
        // Rounding to the scale is asked for; rounding to the context is
        // not: a value that loses digits to it is refused.
        uint32_t fitted = 0;
        decimal::fit(n, decimal::limitsOf(status), fitted);
        // With a context of 3 digits, 1230 loses only a zero and is kept, but 1234 would lose its
        // 4 and becomes infinity with overflow.
        if ((fitted & ZRDECNM_INEXACT) && !(fitted & ZRDECNM_RANGE)) {
            fitted |= ZRDECNM_OVERFLOW;
            n = Number::infinite(n.negative);
        }
        status->status |= fitted;
    }
    decimal::store(n, result);
}

void fromWide(void*, zrhxDecimal* result, const char16_t* text, int32_t units, int32_t precision, int32_t scale,
              zrdecnmStatus* status) {
    fromText(result, std::u16string_view(text, units > 0 ? static_cast<size_t>(units) : 0), precision, scale,
             status);
}

void fromChars(void*, zrhxDecimal* result, const uint8_t* bytes, int32_t length, int32_t precision, int32_t scale,
               zrdecnmStatus* status) {
    // Each byte becomes one UTF-16 unit without any decoding, so a byte above 0x7F matches no
    // digit and ends in a syntax error.
    std::u16string text(bytes, bytes + (length > 0 ? length : 0));
    fromText(result, text, precision, scale, status);
}

uint32_t checkValue(const zrhxDecimal* value) {
    return (value->flags & (ZRHX_DEC_NAN | ZRHX_DEC_INFINITE)) == 0 && value->digits >= 1 &&
           value->digits <= ZRHX_DEC_MAX_DIGITS;
}

void add(zrhxDecimal* result, const zrhxDecimal* a, const zrhxDecimal* b, zrdecnmStatus* status) {
    // Both operands are copied into Numbers before the result is stored, so result may be the same
    // storage as a or b.
    Number sum = decimal::add(decimal::load(a), decimal::load(b), decimal::limitsOf(status), status->status);
    decimal::store(sum, result);
}

void compare(zrhxDecimal* result, const zrhxDecimal* a, const zrhxDecimal* b, zrdecnmStatus*) {
    Number x = decimal::load(a);
    Number y = decimal::load(b);
    Number r;
    if (x.kind == Number::Kind::NaN || y.kind == Number::Kind::NaN) {
        r = Number::nan();
    } else {
        int c = decimal::compare(x, y);
        // The outcome is itself a decimal, -1, 0 or 1, which cmpTest and isZero then read. A NaN
        // operand yields NaN, for which both tests answer 0.
        r.digits.assign(1, c == 0 ? '0' : '1');
        r.negative = c < 0;
    }
    decimal::store(r, result);
}

void copy(zrhxDecimal* result, const zrhxDecimal* value) { std::memmove(result, value, sizeof(zrhxDecimal)); }

uint32_t cmpTest(const zrhxDecimal* comparison) {
    Number c = decimal::load(comparison);
    return c.finite() && c.negative && !c.zero();
}

uint32_t isZero(const zrhxDecimal* comparison) { return decimal::load(comparison).zero(); }

// Filled by position, so the order must match the members of zrdecnmVt.
const zrdecnmVt kVt = {release, testStatus, resetStatus, exponent, digits, toWide, fromWide, fromChars,
                       checkValue, add, compare, copy, cmpTest, isZero};

}  // namespace

zrdecnm* createDecimalService(uint32_t blank) {
    auto* service = new Service{};
    service->base.vt = &kVt;
    service->base.user = service;
    // The default status lives inside the service, so this pointer dies with release.
    service->base.defaultStatus = &service->defaultStatus;
    service->base.blank = blank;
    ++live;
    return &service->base;
}

int liveDecimalServices() { return live; }

}  // namespace zrhost
