#include "primitives/ascii_case.h"

#include "primitives/blocks.h"

namespace {

using hx3::prim::headBytes;

// The one body of both builds. A letter of the range [first, first + 25] has
// its case bit 0x20 flipped; Width is the block size of the build.
template <typename Block, int64_t Width>
__attribute__((always_inline)) inline void flipCase(void* buffer, int64_t n, uint8_t first) {
    if (!buffer || n <= 0) return;
    auto* p = static_cast<uint8_t*>(buffer);
    auto flipOne = [first](uint8_t c) {
        return static_cast<uint8_t>(static_cast<uint8_t>(c - first) < 26 ? c ^ 0x20 : c);
    };
    int64_t i = 0;
    for (int64_t head = headBytes(p, n, Width); i < head; ++i) p[i] = flipOne(p[i]);
    for (; i + Width <= n; i += Width) {
        Block block = *reinterpret_cast<Block*>(p + i);
        Block inRange = (Block)((Block)(block - first) < 26);
        *reinterpret_cast<Block*>(p + i) = block ^ (inRange & 0x20);
    }
    for (; i < n; ++i) p[i] = flipOne(p[i]);
}

constexpr uint8_t kLowerA = 0x61;
constexpr uint8_t kUpperA = 0x41;

}  // namespace

extern "C" {

__attribute__((target("avx2"))) void zrMemUpperAsciiAvx(void* buffer, int64_t n) {
    flipCase<hx3::prim::u8x32, 32>(buffer, n, kLowerA);
}

void zrMemUpperAsciiGeneric(void* buffer, int64_t n) {
    flipCase<hx3::prim::u8x16, 16>(buffer, n, kLowerA);
}

__attribute__((target("avx2"))) void zrMemLowerAsciiAvx(void* buffer, int64_t n) {
    flipCase<hx3::prim::u8x32, 32>(buffer, n, kUpperA);
}

void zrMemLowerAsciiGeneric(void* buffer, int64_t n) {
    flipCase<hx3::prim::u8x16, 16>(buffer, n, kUpperA);
}

int32_t zrCpuHasAvx2(void) {
    return hx3::prim::hasAvx2() ? 1 : 0;
}

}  // extern "C"
