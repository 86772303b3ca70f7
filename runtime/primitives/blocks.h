// Internal: the vector block types and the head/tail split that the fills,
// searches, spans and case conversions share. Block loads and stores stay
// inside the caller's buffer.
#pragma once

#include <cstdint>
#include <cstring>

namespace hx3::prim {

using u8x16 = uint8_t __attribute__((vector_size(16), may_alias));
using u8x32 = uint8_t __attribute__((vector_size(32), may_alias));
using u16x8 = uint16_t __attribute__((vector_size(16), may_alias));

// Bytes from p up to the next multiple of `align` (a power of two), at most n.
inline int64_t headBytes(const void* p, int64_t n, uintptr_t align) {
    uintptr_t misalign = reinterpret_cast<uintptr_t>(p) & (align - 1);
    int64_t head = misalign ? static_cast<int64_t>(align - misalign) : 0;
    return head < n ? head : n;
}

// True when the processor and the operating system run AVX2 code. Safe to
// call before the library's constructors have run.
inline bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

inline bool unitAligned(const void* p) {
    return (reinterpret_cast<uintptr_t>(p) & 1) == 0;
}

// One UTF-16 unit at any byte address.
inline char16_t loadUnit(const void* p, int64_t i) {
    char16_t u;
    std::memcpy(&u, static_cast<const uint8_t*>(p) + 2 * i, sizeof u);
    return u;
}
inline void storeUnit(void* p, int64_t i, char16_t u) {
    std::memcpy(static_cast<uint8_t*>(p) + 2 * i, &u, sizeof u);
}

}  // namespace hx3::prim
