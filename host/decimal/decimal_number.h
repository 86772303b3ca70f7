// The stand-in decimal service's arithmetic: a decimal number as a sign, a
// string of coefficient digits and the exponent of its last digit, with the
// rounding (half up), the limits of a status context, and the moves to and
// from zrhxDecimal storage. The arithmetic is that of the General Decimal
// Arithmetic with rounding half up and no exponent clamping, except that a
// zero carries no sign.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hx3/decimal.h"
#include "zr/decimal.h"

namespace zrhost::decimal {

// The working precision is the storage's: every precision the conversions
// accept is held exactly. A status context may narrow the limits, never
// widen them, so no value has more digits or a wider exponent than these.
inline constexpr int32_t kDefaultDigits = ZRHX_DEC_MAX_DIGITS;
inline constexpr int32_t kDefaultEmax = ZRDECNM_EMAX;
inline constexpr int32_t kDefaultEmin = ZRDECNM_EMIN;

struct Number {
    enum class Kind { Finite, Infinite, NaN };
    Kind kind = Kind::Finite;
    bool negative = false;
    int64_t exponent = 0;
    std::string digits = "0";  // most significant first, no leading zeros

    bool finite() const { return kind == Kind::Finite; }
    bool zero() const { return finite() && digits == "0"; }
    int64_t adjusted() const { return exponent + static_cast<int64_t>(digits.size()) - 1; }
    static Number nan();
    static Number infinite(bool negative);
};

struct Limits {
    int32_t digits;
    int32_t emax;
    int32_t emin;
};
Limits limitsOf(const zrdecnmStatus* status);

Number load(const zrhxDecimal* value);
// The number must be fitted: at most ZRHX_DEC_MAX_DIGITS digits.
void store(const Number& number, zrhxDecimal* value);

// Drops leading zeros; a zero loses its sign.
void normalise(Number& number);
// Rounds (half up) so that the last digit has the given exponent, when it
// is below it; a value wholly below that digit rounds as if its rounding
// digit were 0. A carry may leave one digit more.
void roundAt(Number& number, int64_t exponent, uint32_t& status);
// Rounds to the precision of the context and checks its exponent range:
// values below the smallest normal exponent are kept as subnormals down to
// the exponent emin - (digits - 1); beyond the largest they overflow.
void fit(Number& number, const Limits& limits, uint32_t& status);
// Exactly `scale` fractional digits (rounding half up) within `precision`
// digits in all; false (with overflow) when the integer part needs more.
bool toScale(Number& number, int32_t precision, int32_t scale, uint32_t& status);

// -1, 0 or 1; both must be numbers.
int compare(const Number& a, const Number& b);
Number add(const Number& a, const Number& b, const Limits& limits, uint32_t& status);

// Text: a sign, digits with at most one point, an exponent after E or e;
// "Inf", "Infinity" and "NaN" in any case. Anything else is a syntax error.
Number parse(std::u16string_view text, uint32_t& status);
// Plain text, or exponent notation where scientific asks for it.
std::u16string format(const Number& number, bool scientific);

}  // namespace zrhost::decimal
