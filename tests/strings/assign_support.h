// What the assignment and read-out tests compare with: ICU's own conversion
// cut to a target's declared number of whole characters and its byte
// length, padded for fixed-length targets; and a catcher of the fatal exit.
#pragma once

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cctype>
#include <csetjmp>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "hx3/program.h"

namespace strtest {

inline const char* icuName(int32_t cei) {
    switch (cei) {
        case 20: return "UTF-8";
        case 24: return "UTF-16BE";
        case 25: return "UTF-16LE";
        case 26: return "UTF-32BE";
        case 27: return "UTF-32LE";
        case 29: return "ISO-8859-1";
        case 30: return "windows-1252";
        case 77: return "IBM037";
        case 121: return "EUC-JP";
        case 122: return "GB18030";
        default: return nullptr;
    }
}

inline int maxBytesOf(int32_t cei) {
    switch (cei) {
        case 20: return 4;
        case 24: return 2;
        case 25: return 2;
        case 26: return 4;
        case 27: return 4;
        case 121: return 3;
        case 122: return 4;
        default: return 1;
    }
}

inline char blankOf(int32_t cei) { return cei == 77 ? '\x40' : ' '; }

inline std::string encode(int32_t cei, std::u16string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* c = ucnv_open(icuName(cei), &error);
    std::string out(4 * text.size() + 8, '\0');
    int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                static_cast<int32_t>(text.size()), &error);
    ucnv_close(c);
    EXPECT_TRUE(U_SUCCESS(error)) << icuName(cei) << ": " << u_errorName(error);
    out.resize(static_cast<size_t>(n));
    return out;
}

inline std::u16string decode(int32_t cei, std::string_view bytes) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* c = ucnv_open(icuName(cei), &error);
    std::u16string out(2 * bytes.size() + 2, u'\0');
    int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &error);
    ucnv_close(c);
    EXPECT_TRUE(U_SUCCESS(error)) << icuName(cei) << ": " << u_errorName(error);
    out.resize(static_cast<size_t>(n));
    return out;
}

// The characters of a BMP text as the runtime counts them in `cei`.
inline std::vector<std::u16string> characters(std::u16string_view text) {
    std::vector<std::u16string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t n = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
        out.emplace_back(text.substr(i, n));
        i += n - 1;
    }
    return out;
}

// The missing value of a target: null, or its declared length of blanks.
inline std::string missingValue(int32_t cei, int64_t maxlen, bool nullable) {
    if (nullable) return "<null>";
    int64_t chars = maxlen / maxBytesOf(cei);
    if (cei == 25) return encode(25, std::u16string(static_cast<size_t>(maxlen / 2), u' '));
    if (maxBytesOf(cei) == 1) return std::string(static_cast<size_t>(maxlen), blankOf(cei));
    return std::string(static_cast<size_t>(chars), ' ');
}

// What a target of `cei` and `maxlen` holds after storing `text`.
inline std::string storedValue(int32_t cei, int64_t maxlen, bool varying, std::u16string_view text) {
    const int64_t declared = maxlen / maxBytesOf(cei);
    std::u16string kept;
    int64_t count = 0;
    for (const std::u16string& ch : characters(text)) {
        int64_t width = cei == 25 ? static_cast<int64_t>(ch.size()) : 1;
        if (count + width > declared) break;
        if (static_cast<int64_t>(encode(cei, kept + ch).size()) > maxlen) break;
        kept += ch;
        count += width;
    }
    std::string value = encode(cei, kept);
    if (varying) return value;
    if (cei == 25) return value + encode(25, std::u16string(static_cast<size_t>((maxlen - value.size()) / 2), u' '));
    if (maxBytesOf(cei) == 1) return value + std::string(static_cast<size_t>(maxlen) - value.size(), blankOf(cei));
    return value + std::string(static_cast<size_t>(declared - count), ' ');
}

// A test's name from the `what` of its case: letters and digits kept,
// anything else an underscore.
template <typename Case>
std::string nameOfCase(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Runs f under the root's recovery point: 0 when it returned, else the
// status of the fatal exit. The point is unset again afterwards, so a later
// fatal exit aborts rather than jump into a finished frame.
template <typename F>
int caught(zrhxRecovery* recovery, F f) {
    int status = setjmp(recovery->jump);
    if (status == 0) f();
    std::memset(static_cast<void*>(recovery), 0, sizeof *recovery);
    return status;
}

}  // namespace strtest
