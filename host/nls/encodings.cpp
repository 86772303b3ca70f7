/*
 * Looks up encodings by index in a table fixed at compile time. Two more arrays are derived from
 * that table while compiling: one maps an index to a slot, the other holds a properties record for
 * each slot. A lookup checks the range, reads the slot and points into the table; the properties
 * lookup continues from there. Nothing is written at run time, so readers need no lock.
 */
#include "nls/encodings.h"

#include <array>

namespace zrhost {
namespace {

using F = EncodingForm;
constexpr uint32_t kAscii = kEncodingAsciiCompatible;
constexpr uint32_t kUni = kEncodingUnicode;
constexpr uint32_t kVar = kEncodingVariableWidth;
constexpr uint32_t kEbc = kEncodingEbcdic;

constexpr std::array<Encoding, kEncodingCount> kEncodings = {{
    {20, "UTF-8", F::Utf8, kAscii | kUni | kVar, 0x20, 4, 0},
    {24, "UTF-16BE", F::Utf16BE, kUni, 0x20, 2, 1},
    {25, "UTF-16LE", F::Utf16LE, kUni, 0x20, 2, 2},
    {26, "UTF-32BE", F::Utf32BE, kUni, 0x20, 4, 3},
    {27, "UTF-32LE", F::Utf32LE, kUni, 0x20, 4, 4},
    {28, "US-ASCII", F::SingleByte, kAscii, 0x20, 1, 5},
    {29, "ISO-8859-1", F::SingleByte, kAscii, 0x20, 1, 6},
    {30, "windows-1252", F::SingleByte, kAscii, 0x20, 1, 7},
    {31, "ISO-8859-15", F::SingleByte, kAscii, 0x20, 1, 8},
    {32, "windows-1250", F::SingleByte, kAscii, 0x20, 1, 9},
    {33, "windows-1251", F::SingleByte, kAscii, 0x20, 1, 10},
    {34, "ISO-8859-2", F::SingleByte, kAscii, 0x20, 1, 11},
    {35, "ISO-8859-5", F::SingleByte, kAscii, 0x20, 1, 12},
    {36, "ISO-8859-7", F::SingleByte, kAscii, 0x20, 1, 13},
    {37, "KOI8-R", F::SingleByte, kAscii, 0x20, 1, 14},
    {38, "ISO-8859-9", F::SingleByte, kAscii, 0x20, 1, 15},
    {39, "windows-1257", F::SingleByte, kAscii, 0x20, 1, 16},
    {40, "KOI8-U", F::SingleByte, kAscii, 0x20, 1, 17},
    {77, "IBM037", F::SingleByte, kEbc, 0x40, 1, 18},
    {78, "IBM1047", F::SingleByte, kEbc, 0x40, 1, 19},
    {79, "IBM01140", F::SingleByte, kEbc, 0x40, 1, 20},
    {120, "Shift_JIS", F::MultiByte, kAscii | kVar, 0x20, 2, 21},
    {121, "EUC-JP", F::MultiByte, kAscii | kVar, 0x20, 3, 22},
    {122, "GB18030", F::MultiByte, kAscii | kVar, 0x20, 4, 23},
    {123, "Big5", F::MultiByte, kAscii | kVar, 0x20, 2, 24},
    {124, "EUC-KR", F::MultiByte, kAscii | kVar, 0x20, 2, 25},
}};
constexpr size_t kKnown = kEncodings.size();

// `kProps` is indexed by the slot stored in a row, so that slot must equal the row's position. A
// row inserted without renumbering those after it would hand out another encoding's record; the
// assertion below stops the build instead.
constexpr bool slotsInOrder() {
    for (size_t i = 0; i < kKnown; ++i)
        if (kEncodings[i].slot != i) return false;
    return true;
}
static_assert(slotsInOrder());

// Encoding index 0..264 -> table slot, -1 for none.
constexpr int32_t kIndexes = 265;
constexpr std::array<int16_t, kIndexes> makeSlots() {
    std::array<int16_t, kIndexes> slots{};
    // Slot 0 is a real entry (UTF-8), so unused indexes need another mark.
    for (auto& s : slots) s = -1;
    // Index 120 gets slot 21. A row whose index falls outside the array does not compile, since
    // constant evaluation rejects the write.
    for (size_t i = 0; i < kKnown; ++i) slots[static_cast<size_t>(kEncodings[i].cei)] = static_cast<int16_t>(i);
    return slots;
}
constexpr std::array<int16_t, kIndexes> kSlots = makeSlots();

constexpr std::array<zrnlsEncodingProps, kKnown> makeProps() {
    std::array<zrnlsEncodingProps, kKnown> props{};
    for (size_t i = 0; i < kKnown; ++i) {
        const Encoding& e = kEncodings[i];
        props[i].cei = static_cast<uint32_t>(e.cei);
        props[i].unitForm = e.isUtf16() ? 2u : e.isUtf32() ? 3u : 1u;
        props[i].flags = e.flags;
        props[i].blank = e.blank;
        props[i].maxBytesPerChar = e.maxBytes;
    }
    return props;
}

constinit const std::array<zrnlsEncodingProps, kKnown> kProps = makeProps();

}  // namespace

int Encoding::unitWidth() const {
    return isUtf16() ? 2 : isUtf32() ? 4 : 1;
}

// Reads the record through `slot`, so it suits entries of this table, not an `Encoding` filled by
// hand.
uint32_t Encoding::unitForm() const {
    return kProps[slot].unitForm;
}

size_t Encoding::blankBytes(uint8_t out[4]) const {
    int width = unitWidth();
    for (int i = 0; i < width; ++i) out[i] = 0;
    // The blank byte goes last in a big-endian unit, else first: UTF-16BE gives 00 20, UTF-32LE 20
    // 00 00 00, IBM037 just 40. Bytes past the width stay untouched.
    out[bigEndian() ? width - 1 : 0] = blank;
    return static_cast<size_t>(width);
}

std::span<const Encoding> encodings() {
    return std::span<const Encoding>(kEncodings.data(), kKnown);
}

const Encoding* findEncoding(int32_t cei) {
    if (cei < 0 || cei >= kIndexes) return nullptr;
    int16_t slot = kSlots[static_cast<size_t>(cei)];
    return slot < 0 ? nullptr : &kEncodings[static_cast<size_t>(slot)];
}

const zrnlsEncodingProps* encodingProperties(int32_t cei) {
    const Encoding* e = findEncoding(cei);
    return e ? &kProps[e->slot] : nullptr;
}

}  // namespace zrhost
