/*
 * Does decimal arithmetic on strings of digits, so no value passes through binary floating point.
 * load and parse build a Number, add works on digit strings aligned to one exponent, and fit or
 * toScale then rounds the result through roundAt. format and store turn it back into text or
 * storage. Conditions are ORed into the caller's status and never cleared here, so they pile up
 * over calls. The magnitude comparison and the rounding count on normalised digits, without
 * leading zeros.
 */
#include "decimal/decimal_number.h"

#include <algorithm>
#include <cstring>

namespace zrhost::decimal {

Number Number::nan() {
    Number n;
    n.kind = Kind::NaN;
    return n;
}

Number Number::infinite(bool negative) {
    Number n;
    n.kind = Kind::Infinite;
    n.negative = negative;
    return n;
}

Limits limitsOf(const zrdecnmStatus* status) {
    Limits limits{kDefaultDigits, kDefaultEmax, kDefaultEmin};
    if (status) {
        // A field that is zero or of the wrong sign leaves the default in place, so a status with
        // all limits zero gives the full range.
        if (status->digits > 0) limits.digits = std::min(status->digits, kDefaultDigits);
        if (status->emax > 0) limits.emax = std::min(status->emax, kDefaultEmax);
        if (status->emin < 0) limits.emin = std::max(status->emin, kDefaultEmin);
    }
    return limits;
}

Number load(const zrhxDecimal* value) {
    // NaN is tested first and so wins over an infinity flag set beside it; its sign is dropped.
    if (value->flags & ZRHX_DEC_NAN) return Number::nan();
    bool negative = (value->flags & ZRHX_DEC_NEGATIVE) != 0;
    if (value->flags & ZRHX_DEC_INFINITE) return Number::infinite(negative);
    Number n;
    n.negative = negative;
    n.exponent = value->exponent;
    // The clamp keeps the loop inside the coefficient array whatever count is stored; a count of 0
    // still reads one digit.
    int count = std::clamp<int>(value->digits, 1, ZRHX_DEC_MAX_DIGITS);
    n.digits.clear();
    // Storage holds the least significant digit first, Number the most significant, hence the
    // backward walk. The % 10 keeps each character a digit even when the stored byte is above 9.
    for (int i = count - 1; i >= 0; --i) n.digits.push_back(static_cast<char>('0' + value->coefficient[i] % 10));
    normalise(n);
    return n;
}

void store(const Number& number, zrhxDecimal* value) {
    zrhxDecimal out;
    // Clearing the whole struct leaves zeros in the unused coefficient places, and NaN and
    // infinity are stored as a single digit 0 beside their flag.
    std::memset(&out, 0, sizeof out);
    out.digits = 1;
    if (number.kind == Number::Kind::NaN) {
        out.flags = ZRHX_DEC_NAN;
    } else if (number.kind == Number::Kind::Infinite) {
        out.flags = ZRHX_DEC_INFINITE | (number.negative ? ZRHX_DEC_NEGATIVE : 0);
    } else {
        out.flags = number.negative ? ZRHX_DEC_NEGATIVE : 0;
        out.exponent = static_cast<int32_t>(number.exponent);
        size_t count = std::min<size_t>(number.digits.size(), ZRHX_DEC_MAX_DIGITS);
        out.digits = static_cast<int16_t>(count);
        for (size_t i = 0; i < count; ++i)
            out.coefficient[i] = static_cast<uint8_t>(number.digits[number.digits.size() - 1 - i] - '0');
    }
    std::memcpy(value, &out, sizeof out);
}

void normalise(Number& number) {
    // "007" becomes "7"; "000" and an empty string both become "0". A zero keeps its exponent,
    // which still tells its number of fractional digits.
    size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) number.digits.assign(1, '0');
    else number.digits.erase(0, first);
    if (number.zero()) number.negative = false;
}

void roundAt(Number& number, int64_t exponent, uint32_t& status) {
    if (number.exponent >= exponent) return;
    if (number.zero()) {  // a zero takes the exponent and is not rounded
        number.exponent = exponent;
        return;
    }
    auto length = static_cast<int64_t>(number.digits.size());
    // 12.345 is 12345 with exponent -3. Rounded to exponent -1 it drops 2 digits and keeps 3; the
    // digit at index 3 is 4, so the result is 123 with exponent -1, or 12.3.
    int64_t dropped = exponent - number.exponent;
    // Digits kept; below 0 the whole value lies under the rounding digit,
    // which is then an implicit 0.
    int64_t keep = length - dropped;
    // At least one digit is dropped here, so keep is below the length and the index is valid. With
    // keep 0 the first digit decides: 0.7 rounded to exponent 0 gives 1.
    bool up = keep >= 0 && number.digits[static_cast<size_t>(keep)] >= '5';
    bool lost = keep < 0 ? !number.zero()
                         : number.digits.find_first_not_of('0', static_cast<size_t>(keep)) != std::string::npos;
    number.digits.resize(static_cast<size_t>(keep < 0 ? 0 : keep));
    number.exponent = exponent;
    // Dropping digits always counts as rounded, but as inexact only if one of them was not 0: 1.50
    // to one fractional digit is rounded yet exact.
    status |= ZRDECNM_ROUNDED;
    if (lost) status |= ZRDECNM_INEXACT;
    if (up) {
        auto i = static_cast<int64_t>(number.digits.size()) - 1;
        // The carry turns trailing nines into zeros. For 9.99 to exponent -1 the kept "99" becomes
        // "00", i ends at -1 and a 1 goes in front: "100", which is 10.0.
        for (; i >= 0 && number.digits[static_cast<size_t>(i)] == '9'; --i) number.digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) number.digits[static_cast<size_t>(i)]++;
        else number.digits.insert(number.digits.begin(), '1');
    }
    if (number.digits.empty()) number.digits.assign(1, '0');
    normalise(number);
}

void fit(Number& number, const Limits& limits, uint32_t& status) {
    if (!number.finite()) return;
    normalise(number);
    // These bound the exponent of the last digit, not of the first. With digits 3, emax 5 and emin
    // -5, tiny is -7 and top is 3.
    const int64_t tiny = static_cast<int64_t>(limits.emin) - (limits.digits - 1);
    const int64_t top = static_cast<int64_t>(limits.emax) - (limits.digits - 1);
    if (number.zero()) {
        // A zero is clamped up to emax rather than top, since its single digit needs no room for a
        // full coefficient.
        int64_t e = std::clamp<int64_t>(number.exponent, tiny, limits.emax);
        if (e != number.exponent) status |= ZRDECNM_CLAMPED;
        number.exponent = e;
        return;
    }
    auto overflow = [&] {
        status |= ZRDECNM_OVERFLOW | ZRDECNM_INEXACT | ZRDECNM_ROUNDED;
        number = Number::infinite(number.negative);
    };
    // The exponent of the last digit once rounded to the precision.
    int64_t last = static_cast<int64_t>(number.digits.size()) + number.exponent - limits.digits;
    if (last > top) return overflow();
    bool subnormal = last < tiny;
    if (subnormal) last = tiny;
    if (number.exponent >= last) {
        if (subnormal) status |= ZRDECNM_SUBNORMAL;
        return;
    }
    // Collected apart from status, which may still hold an inexact bit from an earlier operation;
    // underflow must depend on this rounding alone.
    uint32_t rounding = 0;
    roundAt(number, last, rounding);
    // A carry out of the top digit: the last digit is now a zero to drop.
    if (static_cast<int64_t>(number.digits.size()) > limits.digits) {
        number.digits.pop_back();
        number.exponent += 1;
    }
    // The carry can push a value over the edge: with 3 digits and top 3, 9996 with exponent 2
    // rounds to 1000 with exponent 3, then becomes 100 with exponent 4 and overflows.
    if (!number.zero() && number.exponent > top) return overflow();
    if (subnormal && (rounding & ZRDECNM_INEXACT)) status |= ZRDECNM_UNDERFLOW;
    if (subnormal) status |= ZRDECNM_SUBNORMAL;
    status |= rounding;
    // A subnormal that rounds away altogether: with tiny -7, a 4 with exponent -8 becomes zero and
    // reports clamped besides underflow.
    if (number.zero()) status |= ZRDECNM_CLAMPED;
}

bool toScale(Number& number, int32_t precision, int32_t scale, uint32_t& status) {
    normalise(number);
    // Precision 5 and scale 2 leave 3 integer digits, so 1234 is refused at once. 999.995 passes
    // this first test, rounds to 1000.00 and is refused by the second.
    const int64_t integerDigits = static_cast<int64_t>(precision) - scale;
    if (!number.zero() && number.adjusted() + 1 > integerDigits) {
        status |= ZRDECNM_OVERFLOW;
        return false;
    }
    const int64_t target = -static_cast<int64_t>(scale);
    roundAt(number, target, status);
    // Rounding up may have added an integer digit.
    if (!number.zero() && number.adjusted() + 1 > integerDigits) {
        status |= ZRDECNM_OVERFLOW;
        return false;
    }
    if (number.exponent > target) {
        // The tests above bound this padding, so a huge exponent cannot build a huge string. A
        // zero only takes the new exponent and stays the single digit "0".
        if (!number.zero()) number.digits.append(static_cast<size_t>(number.exponent - target), '0');
        number.exponent = target;
    }
    return true;
}

namespace {

int compareMagnitude(const Number& a, const Number& b) {
    if (a.zero() || b.zero()) return a.zero() == b.zero() ? 0 : (a.zero() ? -1 : 1);
    // With no leading zeros the place of the first digit decides alone. On a tie the digits are
    // compared from the top, the shorter padded with zeros, so 1.5 equals 1.50.
    if (a.adjusted() != b.adjusted()) return a.adjusted() < b.adjusted() ? -1 : 1;
    size_t n = std::max(a.digits.size(), b.digits.size());
    for (size_t i = 0; i < n; ++i) {
        char x = i < a.digits.size() ? a.digits[i] : '0';
        char y = i < b.digits.size() ? b.digits[i] : '0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Coefficient digits aligned to `exponent` (which is not above the number's).
std::string aligned(const Number& number, int64_t exponent) {
    std::string d = number.digits;
    d.append(static_cast<size_t>(number.exponent - exponent), '0');
    return d;
}

std::string addDigits(const std::string& a, const std::string& b) {
    std::string out;
    int carry = 0;
    // The extra condition gives a last carry its own digit: "95" + "7" yields 2, 0 and then 1,
    // reversed to "102".
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        int s = x + y + carry;
        out.push_back(static_cast<char>('0' + s % 10));
        carry = s / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a - b where a is not below b.
std::string subtractDigits(const std::string& a, const std::string& b) {
    std::string out;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int x = a[a.size() - 1 - i] - '0' - borrow;
        int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        // After a borrow x may be -1, which still works: 0 - 0 with a borrow gives 9 and borrows
        // again. As a is not below b, none is left at the end. Leading zeros may stay, as in 100 -
        // 99 = "001", until fit drops them.
        borrow = x < y;
        out.push_back(static_cast<char>('0' + (x - y + 10 * borrow)));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

int compare(const Number& a, const Number& b) {
    // Infinities rank outside every finite number and equal only one of their own sign. NaN would
    // rank as 0 here, so callers must sort it out first.
    auto rank = [](const Number& n) { return n.kind == Number::Kind::Infinite ? (n.negative ? -2 : 2) : 0; };
    if (rank(a) || rank(b)) return rank(a) == rank(b) ? 0 : (rank(a) < rank(b) ? -1 : 1);
    bool aNeg = a.negative && !a.zero();
    bool bNeg = b.negative && !b.zero();
    if (aNeg != bNeg) return aNeg ? -1 : 1;
    int m = compareMagnitude(a, b);
    // Among negatives the larger magnitude is the smaller number: -3 against -2 gives magnitude 1
    // and result -1.
    return aNeg ? -m : m;
}

Number add(const Number& a, const Number& b, const Limits& limits, uint32_t& status) {
    if (!a.finite() || !b.finite()) {
        if (a.kind == Number::Kind::Infinite && b.kind == Number::Kind::Infinite && a.negative != b.negative) {
            status |= ZRDECNM_INVALID_OPERATION;
            return Number::nan();
        }
        if (a.kind == Number::Kind::NaN || b.kind == Number::Kind::NaN) return Number::nan();
        return a.finite() ? b : a;
    }
    // Swaps only when b is not zero; without that test two zeros would recurse forever.
    if (a.zero() && !b.zero()) return add(b, a, limits, status);
    Number big = compareMagnitude(a, b) >= 0 ? a : b;
    Number small = compareMagnitude(a, b) >= 0 ? b : a;
    if (small.zero()) {
        Number r = big;
        // The sum takes the finer exponent of the two, so 5 + 0.00 gives 5.00.
        r.exponent = std::min(a.exponent, b.exponent);
        if (!r.zero()) r.digits.append(static_cast<size_t>(big.exponent - r.exponent), '0');
        fit(r, limits, status);
        return r;
    }
    // An addend wholly below the rounding digit of the other only counts as
    // a sticky digit: keep it small so the alignment stays short.
    int64_t floor = big.adjusted() - limits.digits - 3;
    if (small.adjusted() < floor) {
        small.digits.assign(1, '1');
        small.exponent = floor;
    }
    int64_t exponent = std::min(big.exponent, small.exponent);
    std::string x = aligned(big, exponent);
    std::string y = aligned(small, exponent);
    Number r;
    r.exponent = exponent;
    if (big.negative == small.negative) {
        r.digits = addDigits(x, y);
        r.negative = big.negative;
    } else {
        // big has the larger magnitude, so the difference cannot go below zero and its sign is the
        // result's. Equal operands give zeros, which fit reduces to a zero without sign.
        r.digits = subtractDigits(x, y);
        r.negative = big.negative;
    }
    fit(r, limits, status);
    return r;
}

Number parse(std::u16string_view text, uint32_t& status) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::u16string rest;
    for (size_t k = i; k < text.size(); ++k) rest.push_back(lower(text[k]));
    if (rest == u"inf" || rest == u"infinity") return Number::infinite(negative);
    if (rest == u"nan") return Number::nan();
    Number n;
    n.negative = negative;
    n.digits.clear();
    int64_t fraction = 0;
    bool point = false;
    // Set once a digit is seen, so "5." and ".5" are numbers while "." or a lone sign is a syntax
    // error.
    bool any = false;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            n.digits.push_back(static_cast<char>(c));
            any = true;
            if (point) ++fraction;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    int64_t exponent = 0;
    if (any && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool minus = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) minus = text[i++] == u'-';
        bool digits = false;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            digits = true;
            // The exponent stops growing once it reaches 10^12, which keeps a long run of digits
            // from overflowing int64_t.
            if (exponent < 1000000000000LL) exponent = exponent * 10 + (text[i] - u'0');
        }
        if (!digits) any = false;
        if (minus) exponent = -exponent;
    }
    if (!any || i != text.size()) {
        status |= ZRDECNM_CONVERSION_SYNTAX;
        return Number::nan();
    }
    // "12.50e3" has digits 1250, 2 of them after the point, and exponent 3, so it becomes 1250
    // with exponent 1. Nothing is limited yet; the caller has to fit the result.
    n.exponent = exponent - fraction;
    normalise(n);
    return n;
}

std::u16string format(const Number& number, bool scientific) {
    std::u16string out;
    if (number.kind == Number::Kind::NaN) return u"NaN";
    if (number.negative) out.push_back(u'-');
    if (number.kind == Number::Kind::Infinite) return out + u"Infinity";
    std::u16string digits(number.digits.begin(), number.digits.end());
    int64_t e = number.exponent;
    auto length = static_cast<int64_t>(digits.size());
    int64_t adjusted = e + length - 1;
    // Exponent form is used only where plain text would need padding: 12 with exponent 3 gives
    // 1.2E+4 and 1 with exponent -7 gives 1E-7, but 0.000001 stays plain.
    if (scientific && (e > 0 || adjusted < -6)) {
        out.push_back(digits[0]);
        if (length > 1) out += u"." + digits.substr(1);
        out.push_back(u'E');
        out.push_back(adjusted < 0 ? u'-' : u'+');
        std::string a = std::to_string(adjusted < 0 ? -adjusted : adjusted);
        out.append(a.begin(), a.end());
        return out;
    }
    if (e >= 0) {
        out += digits;
        if (!number.zero()) out.append(static_cast<size_t>(e), u'0');
        return out;
    }
    int64_t fraction = -e;
    // 12345 with exponent -2 splits into "123" and "45". With 12 and exponent -4 there are too few
    // digits, so "0." and two zeros go in front: 0.0012.
    if (length > fraction) {
        out += digits.substr(0, static_cast<size_t>(length - fraction));
        out.push_back(u'.');
        out += digits.substr(static_cast<size_t>(length - fraction));
    } else {
        out += u"0.";
        out.append(static_cast<size_t>(fraction - length), u'0');
        out += digits;
    }
    return out;
}

}  // namespace zrhost::decimal
