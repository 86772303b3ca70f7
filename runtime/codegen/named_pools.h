// Named pools of generated code: a host pool whose name identifies the
// runtime context and two texts of the caller.
#pragma once

#include <cstdint>

#include "hx3/program.h"
#include "zr/kernel.h"

extern "C" {

// Creates a pool named "HX3|0x<context address>|a|b" (cut to 1022 bytes
// ending in "...." when longer). A sizeHint other than 0 asks for a pool of
// sizeHint * 4 bytes. When no pool can be made, reports 0x817FF30A and ends
// the program; it does not return then. The first argument is not read.
zrPool* zrhxCreateNamedPool(uint64_t unused, zrhxGcb* gcb, uint64_t sizeHint, const char* a,
                            const char* b);

}  // extern "C"

namespace hx3::pools {

inline constexpr int32_t kNameCapacity = 1024;
inline constexpr uint32_t kSizedPool = 0x20000;
inline constexpr uint32_t kMsgNoPool = 0x817FF30A;

// Writes the pool name into a buffer of kNameCapacity bytes; returns its length.
int32_t buildPoolName(char* out, const zrhxGcb* gcb, const char* a, const char* b);

}  // namespace hx3::pools
