// The Unicode-database extension "zrnlsudb": a plain object with a release
// slot, whose presence in the national-language object enables the class
// test of units.
#pragma once

#include "kernel/kernel.h"

namespace zrhost {

inline constexpr const char* kUdbExtension = "zrnlsudb";

// Makes a new extension object for each load; its release is noted by the kernel.
Kernel::ExtensionFactory udbFactory();

}  // namespace zrhost
