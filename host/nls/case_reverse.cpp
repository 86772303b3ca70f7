// Case mapping and reversal of a text in place, keeping its byte length.
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

#include "nls/string_manager.h"
#include "nls/string_manager_ops.h"
#include "nls/text_chars.h"

namespace zrhost {
namespace {

// Maps each character with the simple (one code point for one) mapping; a
// character whose mapping is not representable in the encoding or takes
// another number of bytes stays as it is, and so do malformed bytes.
uint32_t mapCase(zrnlsSM* sm, const char* service, void* text, int64_t bytes, UChar32 (*map)(UChar32)) {
    StringManager* m = StringManager::of(sm);
    if (auto injected = m->state->faults.enter(service)) return *injected;
    if (bytes <= 0) return 0;
    if (!text) return ZRNLS_S_BAD_ARGUMENT;
    auto* p = static_cast<uint8_t*>(text);
    std::vector<TextChar> chars;
    if (!readChars(*m->encoding, p, bytes, chars)) return ZRNLS_S_FAILED;
    std::string mapped;
    for (const TextChar& c : chars) {
        if (c.codePoints.size() != 1) continue;
        auto to = static_cast<char32_t>(map(static_cast<UChar32>(c.codePoints[0])));
        if (to == c.codePoints[0]) continue;
        if (!encodeCodePoint(*m->encoding, to, mapped) || static_cast<int64_t>(mapped.size()) != c.bytes) continue;
        std::memcpy(p + c.offset, mapped.data(), mapped.size());
    }
    return 0;
}

}  // namespace

uint32_t smLower(zrnlsSM* sm, void* text, int64_t bytes, uint32_t) {
    return mapCase(sm, "zrnlsLower", text, bytes, u_tolower);
}

uint32_t smUpper(zrnlsSM* sm, void* text, int64_t bytes, uint32_t) {
    return mapCase(sm, "zrnlsUpper", text, bytes, u_toupper);
}

// Reverses the order of the characters (code points; a surrogate pair stays
// one character), each keeping its own bytes. An incomplete unit at the end
// of a two- or four-byte text stays at the end.
uint32_t smReverse(zrnlsSM* sm, void* text, int64_t bytes, uint32_t) {
    StringManager* m = StringManager::of(sm);
    if (auto injected = m->state->faults.enter("zrnlsReverse")) return *injected;
    if (bytes <= 0) return 0;
    if (!text) return ZRNLS_S_BAD_ARGUMENT;
    auto* p = static_cast<uint8_t*>(text);
    if (m->encoding->form == EncodingForm::SingleByte) {
        std::reverse(p, p + bytes);
        return 0;
    }
    std::vector<TextChar> chars;
    if (!readChars(*m->encoding, p, bytes, chars)) return ZRNLS_S_FAILED;
    std::string original(reinterpret_cast<const char*>(p), static_cast<size_t>(bytes));
    int64_t at = 0;
    for (auto c = chars.rbegin(); c != chars.rend(); ++c) {
        std::memcpy(p + at, original.data() + c->offset, static_cast<size_t>(c->bytes));
        at += c->bytes;
    }
    return 0;
}

}  // namespace zrhost
