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

// Appends the filled item's letters to the signature in one append and
// counts the item; 0. When the append fails, the item is emptied, the list is
// as it was before the call, and the append's status is returned.
uint32_t commit(zrhxCallArgs* list, const char16_t* letters);

}  // namespace hx3::callargs
