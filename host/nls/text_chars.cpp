/*
 * Splits counted text into characters with their byte ranges, and encodes single code points back
 * into bytes. Both directions use the conversion helpers; reading groups the decoded units by the
 * source offset they report.
 */
#include "nls/text_chars.h"

#include <unicode/utf16.h>

#include "nls/conversion.h"

namespace zrhost {

bool readChars(const Encoding& encoding, const uint8_t* text, int64_t bytes, std::vector<TextChar>& out) {
    out.clear();
    if (bytes <= 0) return true;
    int64_t width = encoding.unitWidth();
    // With 2-byte units, 5 bytes are cut to 4 before decoding.
    int64_t whole = bytes - bytes % width;
    Decoded decoded;
    if (!decodeWithOffsets(encoding, text, static_cast<size_t>(whole), true, decoded)) return false;
    const std::u16string& units = decoded.text;
    for (size_t i = 0; i < units.size();) {
        int64_t offset = decoded.offsets[i];
        TextChar c{offset, 0, {}};
        // Every unit read from the same source bytes belongs to the character.
        while (i < units.size() && decoded.offsets[i] == offset) {
            char32_t cp = units[i++];
            if (U16_IS_LEAD(cp) && i < units.size() && U16_IS_TRAIL(units[i]) && decoded.offsets[i] == offset)
                cp = U16_GET_SUPPLEMENTARY(cp, units[i++]);
            c.codePoints.push_back(cp);
        }
        // A character ends where the next begins, and the last one at the end of the whole units.
        int64_t end = i < units.size() ? decoded.offsets[i] : whole;
        c.bytes = end - offset;
        out.push_back(std::move(c));
    }
    return true;
}

bool encodeCodePoint(const Encoding& encoding, char32_t c, std::string& out) {
    char16_t units[2];
    size_t n = 0;
    // Lone surrogates and values past U+10FFFF are no characters and have no encoding.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c <= 0xFFFF) {
        units[n++] = static_cast<char16_t>(c);
    } else {
        units[n++] = static_cast<char16_t>(U16_LEAD(c));
        units[n++] = static_cast<char16_t>(U16_TRAIL(c));
    }
    Encoded encoded;
    // A substituted character counts as failure too, and out keeps its old content.
    if (!encodeWithOffsets(encoding, units, n, encoded) || encoded.firstSubstitution != static_cast<size_t>(-1))
        return false;
    out = std::move(encoded.bytes);
    return true;
}

}  // namespace zrhost
