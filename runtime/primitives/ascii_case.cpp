#include "primitives/ascii_case.h"

#include <cstring>

#include "primitives/blocks.h"

namespace {

// Flips the case bit 0x20 of each letter of [first, first + 25] in the block.
template <typename Block>
__attribute__((always_inline)) inline void flipBlock(Block& block, uint8_t first) {
    Block inRange = (Block)((Block)(block - first) < 26);
    block ^= inRange & 0x20;
}

// The one body of both builds: Width is the block size of the build. Blocks
// go unaligned; the last one ends at the end of the text, and was read before
// any store, so that the bytes it shares with the one before are flipped once.
// Text shorter than a block goes by the narrower blocks, then byte by byte.
template <typename Block, int64_t Width>
__attribute__((always_inline)) inline void flipCase(void* buffer, int64_t n, uint8_t first) {
    if (!buffer || n <= 0) return;
    auto* p = static_cast<uint8_t*>(buffer);
    if (n < Width) {
        if constexpr (Width > 16) {
            flipCase<hx3::prim::u8x16, 16>(buffer, n, first);
        } else {
            for (int64_t i = 0; i < n; ++i)
                p[i] = static_cast<uint8_t>(static_cast<uint8_t>(p[i] - first) < 26 ? p[i] ^ 0x20 : p[i]);
        }
        return;
    }
    Block last;
    std::memcpy(&last, p + n - Width, Width);
    int64_t i = 0;
    for (; i + Width <= n; i += Width) {
        Block block;
        std::memcpy(&block, p + i, Width);
        flipBlock(block, first);
        std::memcpy(p + i, &block, Width);
    }
    if (i < n) {
        flipBlock(last, first);
        std::memcpy(p + n - Width, &last, Width);
    }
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
