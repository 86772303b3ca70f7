// Text between an encoding and UTF-16 through ICU, keeping for every unit
// produced the offset of the character it came from, so that output can be
// cut at a character boundary and mapped back to the source consumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nls/encodings.h"

namespace zrhost {

struct Decoded {
    std::u16string text;
    std::vector<int32_t> offsets;  // per unit: byte offset of its source character
    size_t pending = 0;            // trailing bytes of an incomplete character (no flush)
    size_t firstSubstitution = static_cast<size_t>(-1);  // unit index of the first substitute
};

struct Encoded {
    std::string bytes;
    std::vector<int32_t> offsets;  // per byte: unit index of its source character
    size_t firstSubstitution = static_cast<size_t>(-1);  // byte index of the first substitute
};

// With flush, an incomplete trailing character is malformed and substituted;
// without, it is left pending. False when ICU fails or the text is too long.
bool decodeWithOffsets(const Encoding& encoding, const uint8_t* bytes, size_t n, bool flush,
                       Decoded& out);
bool encodeWithOffsets(const Encoding& encoding, const char16_t* units, size_t n, Encoded& out);

// Transcoding outcome bits (the request record's outcome word).
struct Conversion {
    size_t written = 0;
    size_t consumed = 0;   // source bytes behind what was written
    uint32_t outcome = 0;  // ZRNLS_OUTCOME_* bits; 0x4 another failure
};
inline constexpr uint32_t kOutcomeFailed = 0x4;

// Converts between two different encodings into at most `capacity` bytes,
// cutting at a character boundary of the target. A stream conversion leaves
// an incomplete trailing source character unconsumed.
Conversion convert(const Encoding& source, const Encoding& target, const uint8_t* bytes, size_t n,
                   uint8_t* destination, size_t capacity, bool stream);

// The block converters that take single-byte text into UTF-8 by its table.
// The best the machine has is chosen once, at load; tests choose the others
// to reach their paths (false when the machine lacks it) and choose the best
// again when done. Words is the portable word-at-a-time loop.
enum class ByteBlockPath : uint8_t { Words, Ssse3, Avx512 };
bool machineHas(ByteBlockPath path);
ByteBlockPath bestByteBlockPath();
bool chooseByteBlockPath(ByteBlockPath path);
ByteBlockPath byteBlockPath();

// Exact byte length of the text once converted; false when ICU fails.
bool convertedLength(const Encoding& source, const Encoding& target, const uint8_t* bytes,
                     size_t n, size_t& length);

// Host helpers: bytes in encoding `cei` to UTF-16 and back. Malformed or
// unrepresentable characters are substituted; an index without an encoding
// gives an empty result and *ok false.
std::u16string decode(int32_t cei, const void* bytes, size_t n, bool* ok = nullptr);
std::string encode(int32_t cei, std::u16string_view text, bool* ok = nullptr);

}  // namespace zrhost
