// What ICU makes of single bytes of an encoding, and of text into it.
#pragma once

#include <unicode/ucnv.h>

#include <cstdint>
#include <string>

namespace zrtest {

// The UTF-16 units that ICU's converter of that name makes of the byte on its
// own into out[0, 4): how many, or -1 when it has no character for it.
inline int32_t icuUnitsOf(const char* converter, uint8_t byte, UChar* out) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* c = ucnv_open(converter, &error);
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    const char* source = reinterpret_cast<const char*>(&byte);
    UChar* target = out;
    ucnv_toUnicode(c, &target, out + 4, &source, source + 1, nullptr, true, &error);
    ucnv_close(c);
    return U_SUCCESS(error) ? static_cast<int32_t>(target - out) : -1;
}

// True when ICU's converter of that name has a character for the byte on its own.
inline bool icuHasCharacter(const char* converter, uint8_t byte) {
    UChar out[4];
    return icuUnitsOf(converter, byte, out) >= 0;
}

// The character that ICU's converter of that name makes of the byte on its
// own when it is one UTF-16 unit, else -1.
inline int32_t icuCharacterOf(const char* converter, uint8_t byte) {
    UChar out[4];
    return icuUnitsOf(converter, byte, out) == 1 ? out[0] : -1;
}

// Text in the encoding of ICU's converter of that name.
inline std::string icuBytesOf(const char* converter, const std::u16string& text) {
    UErrorCode error = U_ZERO_ERROR;
    char out[256];
    int32_t length = ucnv_convert(converter, "UTF-16LE", out, sizeof out, reinterpret_cast<const char*>(text.data()),
                                  static_cast<int32_t>(2 * text.size()), &error);
    return U_SUCCESS(error) ? std::string(out, static_cast<size_t>(length)) : std::string();
}

}  // namespace zrtest
