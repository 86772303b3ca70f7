// The module's one global: the kernel function table handed over by the
// kernel through zrextent or zrextver.
#pragma once

#include "zr/kernel.h"

namespace hx3 {

extern const zrKernelTable* g_kernel;

inline const zrKernelTable* kernel() { return g_kernel; }
inline void setKernel(const zrKernelTable* table) { g_kernel = table; }

}  // namespace hx3
