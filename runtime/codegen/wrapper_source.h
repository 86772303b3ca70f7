// The "__mw" wrapper of a native method row: C source that reads the row's
// parameter slots by their addresses and calls the method with the C types
// of its parameters, compiled by the host's C-compilation service.
#pragma once

#include <cstdint>

#include "codegen/native_resolve.h"

extern "C" {

// 0 when the row's module is built (chained from the global block's
// wrapperModules), -1 otherwise; nothing is reported.
int32_t zrhxBuildMethodWrapper(zrhxNativeMethodTable* table, int32_t row);

}  // extern "C"
