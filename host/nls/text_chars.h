// A counted text read as characters: each character's code points and the
// bytes it was read from, for the services that rewrite or match text
// character by character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nls/encodings.h"

namespace zrhost {

struct TextChar {
    int64_t offset;            // first byte of the character in the text
    int64_t bytes;             // its bytes
    std::u32string codePoints;  // one, or (for some multi-byte encodings) more
};

// False when ICU could not read the text. Malformed bytes read as U+FFFD;
// a four- or two-byte unit form's incomplete unit at the end is left out.
bool readChars(const Encoding& encoding, const uint8_t* text, int64_t bytes, std::vector<TextChar>& out);

// The character's encoding when it is representable, else false.
bool encodeCodePoint(const Encoding& encoding, char32_t c, std::string& out);

}  // namespace zrhost
