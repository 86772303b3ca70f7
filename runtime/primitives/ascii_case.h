// ASCII case conversion of counted bytes, in place. Only 0x41..0x5A and
// 0x61..0x7A change; every other byte, 0x80..0xFF included, stays. Each pair
// is one operation built twice: the Avx member for processors with AVX2, the
// Generic member for any x86-64 processor. The caller chooses; both give the
// same result.
#pragma once

#include <cstdint>

extern "C" {

void zrMemUpperAsciiAvx(void* buffer, int64_t n);
void zrMemUpperAsciiGeneric(void* buffer, int64_t n);
void zrMemLowerAsciiAvx(void* buffer, int64_t n);
void zrMemLowerAsciiGeneric(void* buffer, int64_t n);

// Non-zero when this processor (and its operating system) runs the Avx members.
int32_t zrCpuHasAvx2(void);

}  // extern "C"
