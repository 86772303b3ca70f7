// Justification of the blanks of a text within its own length.
#include <cstring>

#include "nls/string_manager.h"
#include "nls/string_manager_ops.h"

namespace zrhost {
namespace {

void fillBlanks(const Encoding& encoding, uint8_t* at, int64_t count) {
    uint8_t blank[4];
    auto width = encoding.blankBytes(blank);
    for (int64_t i = 0; i < count; ++i) std::memcpy(at + i * static_cast<int64_t>(width), blank, width);
}

}  // namespace

int64_t leadingBlankBytes(const Encoding& encoding, const uint8_t* text, int64_t bytes) {
    uint8_t blank[4];
    auto width = static_cast<int64_t>(encoding.blankBytes(blank));
    int64_t at = 0;
    while (at + width <= bytes && std::memcmp(text + at, blank, static_cast<size_t>(width)) == 0) at += width;
    return at;
}

int64_t trailingBlankBytes(const Encoding& encoding, const uint8_t* text, int64_t bytes) {
    uint8_t blank[4];
    auto width = static_cast<int64_t>(encoding.blankBytes(blank));
    if (bytes <= 0 || bytes % width) return 0;  // a part unit at the end is no blank
    int64_t end = bytes;
    while (end >= width && std::memcmp(text + end - width, blank, static_cast<size_t>(width)) == 0) end -= width;
    return bytes - end;
}

// Mode 110 counts the leading blank bytes into *count. Modes 108, 114 and 99
// put the text's leading and trailing blanks after it, before it, or half
// before (rounded down) and the rest after; a blank-only text stays. Any
// other mode is refused.
uint32_t smJustify(zrnlsSM* sm, void* text, int64_t bytes, uint32_t mode, uint32_t, int32_t* count, uint32_t) {
    StringManager* m = StringManager::of(sm);
    if (auto injected = m->state->faults.enter("zrnlsJustify")) return *injected;
    if (bytes < 0) bytes = 0;
    if (bytes > 0 && !text) return ZRNLS_S_BAD_ARGUMENT;
    const Encoding& encoding = *m->encoding;
    auto* p = static_cast<uint8_t*>(text);
    int64_t lead = bytes ? leadingBlankBytes(encoding, p, bytes) : 0;
    if (mode == ZRNLS_JUSTIFY_COUNT) {
        if (!count || lead > INT32_MAX) return ZRNLS_S_BAD_ARGUMENT;
        *count = static_cast<int32_t>(lead);
        return 0;
    }
    if (mode != ZRNLS_JUSTIFY_LEFT && mode != ZRNLS_JUSTIFY_RIGHT && mode != ZRNLS_JUSTIFY_CENTER)
        return ZRNLS_S_BAD_ARGUMENT;
    if (lead == bytes) return 0;
    int64_t trail = trailingBlankBytes(encoding, p, bytes);
    int64_t width = encoding.unitWidth();
    int64_t blanks = (lead + trail) / width;
    int64_t content = bytes - lead - trail;
    int64_t front = mode == ZRNLS_JUSTIFY_LEFT ? 0 : mode == ZRNLS_JUSTIFY_RIGHT ? blanks : blanks / 2;
    std::memmove(p + front * width, p + lead, static_cast<size_t>(content));
    fillBlanks(encoding, p, front);
    fillBlanks(encoding, p + front * width + content, blanks - front);
    return 0;
}

}  // namespace zrhost
