/*
 * Reads doubles and 64-bit integers from encoded text. Both entry points ask the fault plan, zero
 * the consumed count, check their arguments, then decode and trim the text and pass it to a reader
 * that must match all of it. For doubles, missing-value literals and special words are tried
 * before the decimal grammar, and std::from_chars does the arithmetic. A success reports every
 * input byte as consumed, white space included.
 */
#include "nls/number_parse.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "nls/conversion.h"
#include "nls/string_manager.h"

namespace zrhost {
namespace {

// The text as UTF-16 without the white space about it; false when a byte
// is no character of the encoding.
bool trimmedText(const zrnlsSM* sm, const void* text, int64_t bytes, std::u16string& out) {
    out.clear();
    if (bytes <= 0) return true;
    Decoded decoded;
    if (!decodeWithOffsets(encodingOf(sm), static_cast<const uint8_t*>(text), static_cast<size_t>(bytes), true,
                           decoded))
        return false;
    // An offset of -1 means nothing was substituted; any other marks a malformed byte, and the
    // whole text is refused.
    if (decoded.firstSubstitution != static_cast<size_t>(-1)) return false;
    const std::u16string& units = decoded.text;
    // Testing single units is enough, since no white-space character lies outside the BMP. Text
    // that is all white space ends up empty.
    size_t from = 0;
    size_t to = units.size();
    while (from < to && u_isUWhiteSpace(units[from])) ++from;
    while (to > from && u_isUWhiteSpace(units[to - 1])) --to;
    out = units.substr(from, to - from);
    return true;
}

// ASCII digits only, which is also what makes the narrowing to char in decimalNumber lossless.
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A missing-value literal: "." (kind "."), "._" or ".A" to ".Z" in either
// case. The kind's character is carried complemented in byte 5, "_" as "-".
bool missingLiteral(std::u16string_view text, double* value) {
    if (text.empty() || text[0] != u'.') return false;
    char16_t kind;
    if (text.size() == 1) {
        kind = u'.';
    } else if (text.size() == 2 && (text[1] == u'_' || (text[1] >= u'A' && text[1] <= u'Z') ||
                                    (text[1] >= u'a' && text[1] <= u'z'))) {
        // Clearing bit 0x20 turns a lower-case letter into its capital: 0x61 becomes 0x41.
        kind = text[1] == u'_' ? u'-' : static_cast<char16_t>(text[1] & ~0x20);
    } else {
        return false;
    }
    // For ".A" the kind 0x41 complements to 0xBE, giving 0xFFFFBE0000000000. The exponent bits are
    // all ones and the fraction is not zero, so the value is a NaN; copying the bytes keeps its
    // exact bits.
    uint64_t bits = 0xFFFF000000000000ull | (static_cast<uint64_t>(~kind & 0xFF) << 40);
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

// The sign, digits, point and exponent of a decimal number, checked; the
// ASCII form of the number without its sign goes to `plain`, and `magnitude`
// gets the decimal exponent of its first significant digit (for telling an
// overflow from an underflow).
bool decimalNumber(std::u16string_view text, bool* negative, std::string& plain, int64_t* magnitude) {
    size_t at = 0;
    *negative = false;
    // The sign is kept out of the plain form because std::from_chars refuses a leading "+";
    // readDouble applies the minus at the end.
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) *negative = text[at++] == u'-';
    plain.clear();
    int64_t wholeDigits = 0;
    int64_t leadingFractionZeros = 0;
    bool significant = false;
    size_t digits = 0;
    for (; at < text.size() && isDigit(text[at]); ++at, ++digits) {
        plain += static_cast<char>(text[at]);
        // Leading zeros do not count towards the magnitude: "007" has one whole digit.
        if (text[at] != u'0') significant = true;
        if (significant) ++wholeDigits;
    }
    if (at < text.size() && text[at] == u'.') {
        plain += '.';
        for (++at; at < text.size() && isDigit(text[at]); ++at, ++digits) {
            plain += static_cast<char>(text[at]);
            if (text[at] != u'0') significant = true;
            if (!significant) ++leadingFractionZeros;
        }
    }
    // At least one digit is needed on either side of the point, so "5." and ".5" pass but "+."
    // does not.
    if (digits == 0) return false;
    int64_t exponent = 0;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        plain += 'e';
        ++at;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) plain += static_cast<char>(text[at++]);
        size_t start = at;
        bool exponentNegative = !plain.empty() && plain.back() == '-';
        for (; at < text.size() && isDigit(text[at]); ++at) {
            plain += static_cast<char>(text[at]);
            // Growth stops once the exponent reaches six digits, so a long run of digits cannot
            // overflow it. The copy in plain still gets them all.
            if (exponent < 100000) exponent = exponent * 10 + (text[at] - u'0');
        }
        if (at == start) return false;
        if (exponentNegative) exponent = -exponent;
    }
    if (at != text.size()) return false;
    *magnitude = (wholeDigits > 0 ? wholeDigits - 1 : -1 - leadingFractionZeros) + exponent;
    return true;
}

bool sameNoCase(std::u16string_view text, std::u16string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t k = 0; k < text.size(); ++k)
        if (u_tolower(text[k]) != u_tolower(word[k])) return false;
    return true;
}

// "NaN", "Infinity" and "-Infinity" as the locale writes them, in any case.
bool specialValue(std::u16string_view text, double* value) {
    // NaN takes no sign, while Infinity below may carry either one.
    if (sameNoCase(text, u"NaN")) {
        *value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    bool negative = !text.empty() && text[0] == u'-';
    std::u16string_view rest = !text.empty() && (text[0] == u'-' || text[0] == u'+') ? text.substr(1) : text;
    if (!sameNoCase(rest, u"Infinity")) return false;
    *value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
}

uint32_t readDouble(std::u16string_view text, double* value) {
    if (text.empty()) return ZRNLS_S_NOT_NUMBER;
    // The missing literal comes first because a lone "." has no digits and would fail as a
    // decimal. ".5" is not a missing kind and falls through.
    if (missingLiteral(text, value) || specialValue(text, value)) return 0;
    bool negative = false;
    std::string plain;
    int64_t magnitude = 0;
    if (!decimalNumber(text, &negative, plain, &magnitude)) return ZRNLS_S_NOT_NUMBER;
    double result = 0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    // std::from_chars reports too large and too small alike and leaves the result unset, so the
    // magnitude decides: "1e400" has 400 and overflows, "1e-400" has -400 and becomes zero.
    if (error == std::errc::result_out_of_range) {
        if (magnitude > 0) return ZRNLS_S_OVERFLOW;
        result = 0;  // below the smallest double: zero
    } else if (error != std::errc() || end != plain.data() + plain.size()) {
        return ZRNLS_S_NOT_NUMBER;
    }
    *value = negative ? -result : result;
    return 0;
}

uint32_t readIntmax(std::u16string_view text, uint32_t options, int64_t* value) {
    size_t at = 0;
    bool negative = false;
    // Without the signed option a sign is left in place and then fails the digit test.
    if ((options & ZRNLS_NUMBER_SIGNED) && !text.empty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        at = 1;
    }
    if (at == text.size()) return ZRNLS_S_NOT_NUMBER;
    // Gathered as a negative number, whose range holds the smallest int64.
    int64_t n = 0;
    bool overflow = false;
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at])) return ZRNLS_S_NOT_NUMBER;
        int digit = text[at] - u'0';
        // Checks before multiplying, since signed overflow is undefined. With n at
        // -922337203685477580, digit 8 gives a bound equal to n and reaches the minimum exactly;
        // digit 9 gives a bound ending in 579, so it overflows.
        if (n < (std::numeric_limits<int64_t>::min() + digit) / 10) overflow = true;
        // The loop runs on after an overflow, so a later non-digit still answers "not a number"
        // instead.
        if (!overflow) n = n * 10 - digit;
    }
    // The minimum has no positive counterpart: "-9223372036854775808" fits, the same digits
    // without the minus overflow.
    if (overflow || (!negative && n == std::numeric_limits<int64_t>::min())) return ZRNLS_S_OVERFLOW;
    *value = negative ? n : -n;
    return 0;
}

NlsState& stateOf(zrnlsSM* sm) {
    return *StringManager::of(sm)->state;
}

}  // namespace

uint32_t smToDouble(zrnlsSM* sm, zrnlsLocale*, const void* text, int64_t bytes, uint32_t, double* value,
                    int64_t* consumed) {
    if (auto injected = stateOf(sm).faults.enter("zrnlsToDouble")) return *injected;
    // Every failure past this point leaves the count at 0 and the value unwritten. No bytes at all
    // is not a bad argument but reads as "not a number".
    if (consumed) *consumed = 0;
    if (!value || (bytes > 0 && !text)) return ZRNLS_S_BAD_ARGUMENT;
    std::u16string units;
    if (!trimmedText(sm, text, bytes, units)) return ZRNLS_S_NOT_NUMBER;
    uint32_t status = readDouble(units, value);
    if (status == 0 && consumed) *consumed = bytes;
    return status;
}

uint32_t smToIntmax(zrnlsSM* sm, zrnlsLocale*, const void* text, int64_t bytes, uint32_t options, int64_t* value,
                    int64_t* consumed) {
    if (auto injected = stateOf(sm).faults.enter("zrnlsToIntmax")) return *injected;
    if (consumed) *consumed = 0;
    if (!value || (bytes > 0 && !text)) return ZRNLS_S_BAD_ARGUMENT;
    std::u16string units;
    if (!trimmedText(sm, text, bytes, units)) return ZRNLS_S_NOT_NUMBER;
    uint32_t status = readIntmax(units, options, value);
    if (status == 0 && consumed) *consumed = bytes;
    return status;
}

}  // namespace zrhost
