/*
 * Fills UTF-16 fields of fixed size: zrWJoin gathers counted texts into one buffer and cuts off
 * what does not fit, and zrWJustify shifts a field's content between its blanks. Both count in
 * units and double the count for zrMemMove, which takes bytes.
 */
#include "primitives/join_justify.h"

#include <cstdarg>

#include "primitives/mem.h"
#include "primitives/wide.h"

extern "C" {

int64_t zrWJoin(char16_t* buffer, int64_t capacity, char16_t separator, int64_t count, ...) {
    if (!buffer) return 0;
    const bool nulMode = capacity < 0;
    // ~capacity is -capacity - 1, which keeps one unit for the NUL: -10 leaves 9 units for text,
    // and -1 leaves room for the NUL alone.
    const int64_t usable = nulMode ? ~capacity : capacity;
    int64_t written = 0;
    va_list args;
    va_start(args, count);
    for (int64_t i = 0; i < count && written < usable; ++i) {
        const auto* text = va_arg(args, const char16_t*);
        const auto length = va_arg(args, int64_t);
        // Depends on the position only, so a null or empty text still gets its separator.
        if (separator != ZR_JOIN_NO_SEPARATOR && i > 0) {
            buffer[written++] = separator;
            if (written == usable) break;
        }
        int64_t take = usable - written;
        if (length < take) take = length;
        if (text && take > 0) {
            zrMemMove(text, buffer + written, 2 * take);
            written += take;
        }
    }
    va_end(args);
    if (nulMode)
        buffer[written] = u'\0';
    else
        zrWFill(buffer + written, u' ', usable - written);
    return written;
}

void zrWJustify(char16_t* field, int32_t length, int32_t code, int32_t* contentLength,
                int32_t* start) {
    int32_t c = 0;
    int32_t lead = 0;
    if (field && length > 0) {
        while (lead < length && field[lead] == u' ') ++lead;
        if (lead < length) {
            int32_t last = length - 1;
            while (field[last] == u' ') --last;
            c = last - lead + 1;
        } else {
            // A field of blanks only reports length 0 and start 0.
            lead = 0;
        }
    }
    int32_t target = lead;
    if (c > 0) {
        switch (static_cast<char>(code & 0xFF)) {
        case 'L': case 'l': target = 0; break;
        case 'R': case 'r': target = length - c; break;
        // An odd blank goes to the right: length 10 with 3 units of content starts at 3, leaving 4
        // behind.
        case 'C': case 'c': target = (length - c) / 2; break;
        default: break;
        }
        if (target != lead) {
            // Old and new place can overlap, so the content moves before the vacated units are
            // blanked.
            zrMemMove(field + lead, field + target, 2 * static_cast<int64_t>(c));
            if (target < lead)
                zrWFill(field + target + c, u' ', lead - target);
            else
                zrWFill(field + lead, u' ', target - lead);
        }
    }
    if (contentLength) *contentLength = c;
    if (start) *start = target;
}

}  // extern "C"
