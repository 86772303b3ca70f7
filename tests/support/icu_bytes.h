// What ICU makes of a single byte of an encoding on its own.
#pragma once

#include <unicode/ucnv.h>

#include <cstdint>

namespace zrtest {

// True when ICU's converter of that name has a character for the byte on its own.
inline bool icuHasCharacter(const char* converter, uint8_t byte) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* c = ucnv_open(converter, &error);
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    UChar out[4];
    const char* source = reinterpret_cast<const char*>(&byte);
    UChar* target = out;
    ucnv_toUnicode(c, &target, out + 4, &source, source + 1, nullptr, true, &error);
    ucnv_close(c);
    return U_SUCCESS(error);
}

}  // namespace zrtest
