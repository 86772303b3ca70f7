// The blank of an encoding: a fixed table for the indexes whose blank byte
// is known, the host's encoding properties for all others; and blanks in
// the encoding's own units.
#include <array>

#include "hx3/descriptor.h"
#include "primitives/mem.h"
#include "strings/descriptor_core.h"
#include "strings/string_ops_internal.h"
#include "zr/nls.h"

namespace {

// Answers what a blank looks like in an encoding, and finds, trims and writes runs of them. A
// table built at compile time settles the known indexes as one-byte blanks; for the rest the
// host's properties give the blank byte and the unit width. The resulting BlankChar is then handed
// to the trim and fill routines, which work in whole units and need a width of at least 1.
constexpr int32_t kFirst = 28;
constexpr int32_t kLast = 247;
constexpr uint8_t kAskHost = 0;
constexpr uint8_t kFallbackBlank = 0x20;  // when the host cannot tell

struct Range {
    int32_t first;
    int32_t last;
    uint8_t blank;
};

// Both ends are inclusive and must lie within kFirst to kLast. Indexes in the gaps, such as 94 and
// 107, keep the zero of the empty table, which is kAskHost.
constexpr Range kRanges[] = {
    {28, 76, 0x20},   {77, 93, 0x40},   {95, 106, 0x40},  {108, 113, 0x40}, {114, 116, 0x20},
    {163, 163, 0x20}, {164, 164, 0x40}, {170, 170, 0x40}, {173, 203, 0x40}, {207, 226, 0x40},
    {227, 229, 0x20}, {230, 233, 0x40}, {242, 247, 0x20},
};

constexpr std::array<uint8_t, kLast - kFirst + 1> makeTable() {
    std::array<uint8_t, kLast - kFirst + 1> table{};
    for (const Range& range : kRanges)
        for (int32_t cei = range.first; cei <= range.last; ++cei) table[cei - kFirst] = range.blank;
    return table;
}

constexpr auto kTable = makeTable();
static_assert(kTable[93 - kFirst] == 0x40 && kTable[94 - kFirst] == kAskHost && kTable[95 - kFirst] == 0x40);
static_assert(kTable[106 - kFirst] == 0x40 && kTable[107 - kFirst] == kAskHost && kTable[108 - kFirst] == 0x40);

bool inTable(int32_t cei) {
    return cei >= kFirst && cei <= kLast && kTable[cei - kFirst] != kAskHost;
}

const zrnlsEncodingProps* propertiesOf(zrNls* nls, int32_t cei) {
    const zrnlsEncodingProps* props = nullptr;
    if (nls) nls->vt->getEncodingProperties(nls, cei, &props);
    return props;
}

hx3::desc::BlankChar oneByte(uint32_t blank) {
    return {{static_cast<uint8_t>(blank), 0, 0, 0}, 1};
}

// The blank byte in a unit of the encoding's width and byte order.
hx3::desc::BlankChar inUnits(const zrnlsEncodingProps* props, int32_t cei) {
    hx3::desc::BlankChar blank{{0, 0, 0, 0}, hx3::blankWidth(props)};
    // The blank byte goes at the low-order end of the unit: for 0x20 in two bytes that is 00 20
    // with the high byte first, else 20 00.
    blank.bytes[hx3::highByteFirst(cei) ? blank.width - 1 : 0] = props->blank;
    return blank;
}

bool blankAt(const uint8_t* text, const hx3::desc::BlankChar& blank) {
    for (int64_t i = 0; i < blank.width; ++i)
        if (text[i] != blank.bytes[i]) return false;
    return true;
}

}  // namespace

extern "C" uint32_t zrhxCeiBlank(zrNls* nls, int32_t cei) {
    if (inTable(cei)) return kTable[cei - kFirst];
    const zrnlsEncodingProps* props = propertiesOf(nls, cei);
    return props ? props->blank : kFallbackBlank;
}

namespace hx3::desc {

BlankChar blankChar(zrNls* nls, int32_t cei) {
    if (inTable(cei)) return oneByte(kTable[cei - kFirst]);
    const zrnlsEncodingProps* props = propertiesOf(nls, cei);
    return props ? inUnits(props, cei) : oneByte(kFallbackBlank);
}

BlankChar propertiesBlankChar(zrNls* nls, int32_t cei) {
    const zrnlsEncodingProps* props = propertiesOf(nls, cei);
    // The properties are tried before the table because table entries are always one byte wide and
    // would lose the width of a wider unit.
    return props ? inUnits(props, cei) : oneByte(zrhxCeiBlank(nls, cei));
}

int64_t trimBlankChars(const uint8_t* text, int64_t n, const BlankChar& blank) {
    // With a width of 2, a length of 7 comes back as 7, while 6 bytes ending in two blanks come
    // back as 2.
    if (n % blank.width) return n;  // a part of a unit at the end is no blank
    while (n >= blank.width && blankAt(text + n - blank.width, blank)) n -= blank.width;
    return n;
}

int64_t leadingBlankChars(const uint8_t* text, int64_t n, const BlankChar& blank) {
    int64_t i = 0;
    while (i + blank.width <= n && blankAt(text + i, blank)) i += blank.width;
    return i;
}

void fillBlankChars(uint8_t* text, int64_t n, const BlankChar& blank) {
    if (n <= 0) return;
    if (blank.width == 1) {
        zrMemFill(text, blank.bytes[0], n);
        return;
    }
    int64_t i = 0;
    for (; i + blank.width <= n; i += blank.width) zrMemCopy(blank.bytes, text + i, blank.width);
    // For 7 bytes and a width of 2, three blanks fill 6 bytes and the last byte becomes zero.
    if (i < n) zrMemFill(text + i, 0, n - i);
}

}  // namespace hx3::desc
