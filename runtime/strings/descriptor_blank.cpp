// The blank byte of an encoding: a fixed table for the indexes whose blank
// is known, the host's encoding properties for all others.
#include <array>

#include "hx3/descriptor.h"
#include "zr/nls.h"

namespace {

constexpr int32_t kFirst = 28;
constexpr int32_t kLast = 247;
constexpr uint8_t kAskHost = 0;
constexpr uint8_t kFallbackBlank = 0x20;  // when the host cannot tell

struct Range {
    int32_t first;
    int32_t last;
    uint8_t blank;
};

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

}  // namespace

extern "C" uint32_t zrhxCeiBlank(zrNls* nls, int32_t cei) {
    if (cei >= kFirst && cei <= kLast && kTable[cei - kFirst] != kAskHost) return kTable[cei - kFirst];
    if (!nls) return kFallbackBlank;
    const zrnlsEncodingProps* props = nullptr;
    nls->vt->getEncodingProperties(nls, cei, &props);
    return props ? props->blank : kFallbackBlank;
}
