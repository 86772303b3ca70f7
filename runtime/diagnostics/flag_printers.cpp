/*
 * Turns flag words and bit sets into diagnostic text in a buffer that the caller owns. One loop
 * walks a 64-bit word and another a byte array; the entry points at the end choose the loop and
 * pass it the function that names a bit. Both loops append through the same bounded copy, which
 * writes no terminator, so each has to end its text itself or through the ending helper.
 */
#include "diagnostics/flag_printers.h"

#include "diagnostics/vocabulary_names.h"
#include "hx3/vocabulary.h"
#include "primitives/host_wrappers.h"

namespace {

using FlagNameFn = const char16_t* (*)(uint64_t bit);
using BitNameFn = const char16_t* (*)(uint32_t number);

// Work buffer for the hexadecimal text of an unnamed bit.
constexpr int32_t kWorkUnits = 4096;
constexpr char16_t kHexFormat[] = u"0x%08llx";
constexpr int32_t kHexFormatLength = 8;
static_assert(sizeof kHexFormat / sizeof kHexFormat[0] == kHexFormatLength + 1);

// Every set bit, lowest first, as a blank and its name or its value. The text
// is cut at the capacity (never reached by the longest text in the buffers
// the callers give) and always terminated within it.
char16_t* printFlagWord(char16_t* buffer, int64_t capacity, uint64_t flags, FlagNameFn nameOf) {
    if (!buffer || capacity < 1) return buffer;
    char16_t* position = buffer;
    // The last unit is held back from the copies, so the terminator has a place even when the text
    // is cut.
    char16_t* const end = buffer + (capacity - 1);
    // The test for 0 matters when bit 63 is set: the next shift gives 0, and 0 <= flags would keep
    // the loop running for ever.
    for (uint64_t bit = 1; bit != 0 && bit <= flags; bit <<= 1) {
        if ((flags & bit) == 0) continue;
        char16_t work[kWorkUnits];
        const char16_t* text = nameOf(bit);
        if (!text) {
            int32_t length = 0;
            zrWFormat(nullptr, kHexFormat, kHexFormatLength, work, kWorkUnits - 1, &length,
                      static_cast<unsigned long long>(bit));
            // Keeps the terminator inside the work buffer; with a length out of range, just the
            // blank is written for this bit.
            if (length < 0 || length > kWorkUnits - 1) length = 0;
            work[length] = u'\0';
            text = work;
        }
        position = zrhxWStrCopyBounded(position, end, u" ");
        position = zrhxWStrCopyBounded(position, end, text);
    }
    *position = u'\0';
    return buffer;
}

char16_t* printBitSet(char16_t* buffer, uint64_t capacity, const uint8_t* bytes, uint32_t count,
                      BitNameFn nameOf) {
    if (!buffer || capacity == 0) return buffer;
    char16_t* position = buffer;
    // Here the copies may fill the whole buffer: a position at the end tells zrhxEndBoundedText
    // that no unit is left for the terminator.
    char16_t* const end = buffer + capacity;
    // Number n is bit n % 8 of byte n / 8, so 10 is mask 0x04 of byte 1. A null set gives an
    // empty, terminated text.
    for (uint32_t number = 0; bytes && number < count * 8; ++number) {
        if ((bytes[number / 8] & (1u << (number % 8))) == 0) continue;
        const char16_t* name = nameOf(number);
        if (!name) continue;
        position = zrhxWStrCopyBounded(position, end, u" ");
        position = zrhxWStrCopyBounded(position, end, name);
    }
    return zrhxEndBoundedText(buffer, capacity, position);
}

}  // namespace

extern "C" {

char16_t* zrhxWStrCopyBounded(char16_t* position, char16_t* end, const char16_t* text) {
    if (!text) return position;
    while (*text && position < end) *position++ = *text++;
    return position;
}

char16_t* zrhxEndBoundedText(char16_t* buffer, uint64_t capacity, char16_t* position) {
    if (!buffer || capacity == 0) return buffer;
    // With a capacity of 8 and a full buffer, units 4 to 6 become dots and unit 7 the terminator,
    // which leaves four units of text.
    if (position >= buffer + capacity) {
        // Full: "..." in the three units before the last (where there is
        // room for them) and the terminator in the last.
        for (uint64_t i = capacity >= 4 ? capacity - 4 : 0; i + 1 < capacity; ++i) buffer[i] = u'.';
        buffer[capacity - 1] = u'\0';
    } else {
        *position = u'\0';
    }
    return buffer;
}

char16_t* zrhxStmtFlagsText(char16_t* buffer, int64_t capacity, uint64_t flags) {
    return printFlagWord(buffer, capacity, flags, zrhxStmtFlagName);
}
char16_t* zrhxExprFlagsText(char16_t* buffer, int64_t capacity, uint64_t flags) {
    return printFlagWord(buffer, capacity, flags, zrhxExprFlagName);
}
char16_t* zrhxSymFlagsText(char16_t* buffer, int64_t capacity, uint64_t flags) {
    return printFlagWord(buffer, capacity, flags, zrhxSymFlagName);
}
char16_t* zrhxArrFlagsText(char16_t* buffer, int64_t capacity, uint64_t flags) {
    return printFlagWord(buffer, capacity, flags, zrhxArrFlagName);
}

char16_t* zrhxOptionFlagsText(char16_t* buffer, uint64_t capacity, const uint8_t* options) {
    return printBitSet(buffer, capacity, options, ZRHX_OPTION_BYTES, zrhxOptionFlagName);
}
char16_t* zrhxStateFlagsText(char16_t* buffer, uint64_t capacity, const uint8_t* states) {
    return printBitSet(buffer, capacity, states, ZRHX_STATE_BYTES, zrhxStateFlagName);
}

}  // extern "C"
