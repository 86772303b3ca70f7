// The steps that every appender of an argument list shares.
#pragma once

#include <cstdint>

#include "codegen/call_args.h"

namespace hx3::callargs {

inline constexpr uint32_t kStatusNoMemory = 0x817FF30A;
inline constexpr int32_t kGrowth = 5;

// Ends the program for want of memory.
[[noreturn]] void outOfMemory(zrhxGcb* gcb);

// The next free item, the array grown by 5 items when full; its type, flags
// and value part are zero.
zrhxCallArg* nextItem(zrhxCallArgs* list);

// Counts the filled item and appends its letters to the signature, one call
// per letter; the status of the last append.
uint32_t commit(zrhxCallArgs* list, const char16_t* letters);

}  // namespace hx3::callargs
