// Runs a piece of the driver's work with the recovery point of the program's
// root runtime context set, so that a fatal exit of the runtime ends that work
// and not the process.
#pragma once

#include <cstdint>

#include "hx3/program.h"

namespace zrhost {

// Calls work(arg) with the recovery point of root set. Returns 0 when work
// returned, else the status of the fatal exit that ended it; the recovery
// point is cleared again either way. A fatal exit skips every frame between
// here and the code that jumps, so work must hold nothing with a destructor,
// and must own nothing that is not also reachable from arg, while it calls
// into the runtime or the packages.
uint32_t runUnderRecovery(zrhxGcb* root, void (*work)(void*), void* arg);

}  // namespace zrhost
