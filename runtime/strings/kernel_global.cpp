#include "strings/kernel_global.h"

namespace hx3 {

const zrKernelTable* g_kernel = nullptr;

}  // namespace hx3
