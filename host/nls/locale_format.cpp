/*
 * Formats doubles and 64-bit integers as UTF-16 text for callers that go through the locale's
 * function table. Each table entry first passes the fault plan, found from the locale's own
 * address, then checks its arguments, makes the full text and hands it to one shared step that
 * pads it to the field width and cuts it to the buffer.
 */
#include "nls/locale_format.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "nls/encodings.h"
#include "nls/nls_object.h"

namespace zrhost {
namespace {

// 1e20 has its point after 21 digits and stays plain; 1e21 needs 22 and becomes 1E21.
constexpr int kPlainLimit = 21;   // plain notation while the point is at most this far right
constexpr int kZerosLimit = 5;    // and at most this many zeros follow the point

std::u16string widen(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Steps back from the embedded `locale` field to the object around it, so a locale record stored
// anywhere else would yield a wild pointer.
NlsState& stateOf(zrnlsLocale* locale) {
    auto* object = reinterpret_cast<NlsObject*>(reinterpret_cast<char*>(locale) - offsetof(NlsObject, locale));
    return *object->state;
}

uint32_t releaseNothing(void*) {
    return 0;
}

// The number's text in its field, cut at the capacity.
uint32_t writeField(const std::u16string& text, int32_t width, int32_t flag, char16_t* buffer, int32_t capacity,
                    int32_t* length) {
    std::u16string field = text;
    // A zero or negative width adds no blanks, and text wider than the field is kept whole. Any
    // flag but the left one puts blanks in front: 42 in width 5 is three blanks, then 42.
    if (width > 0 && field.size() < static_cast<size_t>(width)) {
        std::u16string blanks(static_cast<size_t>(width) - field.size(), u' ');
        field = flag == ZRNLS_FORMAT_LEFT ? field + blanks : blanks + field;
    }
    // The cut comes after padding and keeps the front, so that same field at capacity 3 holds
    // blanks only. No terminator is written.
    size_t n = field.size() < static_cast<size_t>(capacity) ? field.size() : static_cast<size_t>(capacity);
    field.copy(buffer, n);
    *length = static_cast<int32_t>(n);
    return n < field.size() ? ZRNLS_S_TRUNCATED : 0;
}

uint32_t doubleFormat(zrnlsLocale* locale, double value, int32_t width, int32_t flag, uint32_t,
                      char16_t* buffer, int32_t capacity, int32_t* length) {
    if (auto injected = stateOf(locale).faults.enter("zrnlsLocaleDoubleFormat")) return *injected;
    // A negative capacity must stop here, because `writeField` casts it to an unsigned size.
    if (!buffer || !length || capacity < 0) return ZRNLS_S_BAD_ARGUMENT;
    return writeField(doubleText(value), width, flag, buffer, capacity, length);
}

uint32_t intmaxFormat(zrnlsLocale* locale, int64_t value, int32_t width, int32_t flag, uint32_t,
                      char16_t* buffer, int32_t capacity, int32_t* length) {
    if (auto injected = stateOf(locale).faults.enter("zrnlsLocaleIntmaxFormat")) return *injected;
    if (!buffer || !length || capacity < 0) return ZRNLS_S_BAD_ARGUMENT;
    return writeField(intmaxText(value), width, flag, buffer, capacity, length);
}

constexpr zrnlsLocaleVt kLocaleVt = {{releaseNothing}, doubleFormat, intmaxFormat};

}  // namespace

std::u16string doubleText(double value) {
    if (std::isnan(value)) return u"NaN";
    if (std::isinf(value)) return value < 0 ? u"-Infinity" : u"Infinity";
    // The shortest digits that read back, with their decimal exponent.
    char scientific[64];
    auto result = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    std::string_view text(scientific, static_cast<size_t>(result.ptr - scientific));
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // 1.5e-07 has digits 15 and exponent -7, so the point is -6: six zeros would follow it, one
    // over the limit, giving 1.5E-7.
    int point = exponent + 1;  // digits before the decimal point
    int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    // Zero also lands here, with one digit and point 1; negative zero prints as -0.
    if (point >= count && point <= kPlainLimit) {
        out += digits + std::string(static_cast<size_t>(point - count), '0');
    } else if (point > 0 && point <= kPlainLimit) {
        out += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    } else if (point <= 0 && -point <= kZerosLimit) {
        out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        // For a string argument the 1 is a start position: everything after the first digit is
        // appended.
        if (count > 1) out.append(1, '.').append(digits, 1);
        out.append(1, 'E').append(std::to_string(exponent));
    }
    return widen(out);
}

std::u16string intmaxText(int64_t value) {
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return widen(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

const zrnlsLocaleVt* localeVt() {
    return &kLocaleVt;
}

}  // namespace zrhost
