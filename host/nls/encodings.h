// The encodings the host knows, by encoding index: the ICU converter behind
// each, its form, blank and widths, and the properties record handed out by
// zrnlsGetEncodingProperties.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zr/nls.h"

namespace zrhost {

enum class EncodingForm : uint8_t {
    SingleByte,  // one byte a character
    MultiByte,   // one to maxBytes bytes a character, stateless
    Utf8,
    Utf16BE,
    Utf16LE,
    Utf32BE,
    Utf32LE,
};

// Bits of the properties' flag word.
inline constexpr uint32_t kEncodingAsciiCompatible = 0x1;  // ASCII characters are their own bytes
inline constexpr uint32_t kEncodingUnicode = 0x2;          // a Unicode encoding form
inline constexpr uint32_t kEncodingEbcdic = 0x4;
inline constexpr uint32_t kEncodingVariableWidth = 0x8;    // characters of different byte lengths

struct Encoding {
    int32_t cei;
    const char* converter;  // ICU converter name
    EncodingForm form;
    uint32_t flags;
    uint8_t blank;          // the blank byte (0x20 also for UTF-16 and UTF-32)
    int8_t maxBytes;        // maximum bytes a character (UTF-16: 2, the runtime counts units)
    uint16_t slot;          // position in the table

    // Bytes of one code unit: 2 for UTF-16, 4 for UTF-32, else 1.
    int unitWidth() const;
    // Unit form of the properties: 2 two-byte units, 3 four-byte units, 1 bytes.
    uint32_t unitForm() const;
    constexpr bool isUtf16() const { return form == EncodingForm::Utf16BE || form == EncodingForm::Utf16LE; }
    constexpr bool isUtf32() const { return form == EncodingForm::Utf32BE || form == EncodingForm::Utf32LE; }
    constexpr bool bigEndian() const { return form == EncodingForm::Utf16BE || form == EncodingForm::Utf32BE; }
    // The blank as it is written: one to four bytes.
    size_t blankBytes(uint8_t out[4]) const;
};

inline constexpr size_t kEncodingCount = 26;

std::span<const Encoding> encodings();
// Null when the index has no encoding.
const Encoding* findEncoding(int32_t cei);
// The kernel-owned properties record of an encoding; null when there is none.
const zrnlsEncodingProps* encodingProperties(int32_t cei);

// Status of a service asked about an index that has no encoding.
inline constexpr uint32_t ZRNLS_S_NO_ENCODING = 0x803FE801;
// Status of a service called with an argument it cannot use.
inline constexpr uint32_t ZRNLS_S_BAD_ARGUMENT = 0x803FC003;

}  // namespace zrhost
