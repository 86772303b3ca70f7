/*
 * Fits the text of formatText into a caller's buffer and fills the kernel table's formatting and
 * time entries.
 */
#include "format/formatting.h"

#include <algorithm>
#include <string>

#include "clock/clock.h"
#include "format/format_text.h"

namespace zrhost {

uint32_t zrFormatWide(const zrKernelTable*, const zrFormatContext*, const char16_t* format,
                      int32_t formatLength, char16_t* buffer, int32_t capacity, int32_t* length,
                      uint32_t, va_list args) {
    std::u16string text = formatText(format, formatLength, args);
    // With no room nothing is written, not even a NUL, and any non-empty text answers
    // kFormatTruncated.
    const size_t room = buffer && capacity > 0 ? static_cast<size_t>(capacity) : 0;
    const size_t n = std::min(text.size(), room);
    if (n) std::copy_n(text.data(), n, buffer);
    // Five units in a capacity of five get no NUL, yet the answer is 0.
    if (n < room) buffer[n] = u'\0';
    if (length) *length = static_cast<int32_t>(n);
    return text.size() > room ? kFormatTruncated : 0;
}

void installFormatting(zrKernelTable& table) {
    table.formatWide = zrFormatWide;
    table.queryTime = zrQueryTime;
}

}  // namespace zrhost
