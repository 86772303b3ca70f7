// Runs code of the runtime that may end the program, under the recovery
// point of the program's root context.
#pragma once

#include <csetjmp>
#include <cstring>

#include "hx3/program.h"

namespace codegentest {

// 0 when f returned, else the status of the fatal exit. The recovery point is
// unset again afterwards, so a later fatal exit aborts rather than jump into
// a finished frame.
template <typename F>
int caught(zrhxRecovery* recovery, F f) {
    int status = setjmp(recovery->jump);
    if (status == 0) f();
    std::memset(static_cast<void*>(recovery), 0, sizeof *recovery);
    return status;
}

}  // namespace codegentest
