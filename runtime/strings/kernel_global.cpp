#include "strings/kernel_global.h"

#include "hx3/runtime.h"

namespace hx3 {

const zrKernelTable* g_kernel = nullptr;

}  // namespace hx3

// Generated code that carries its own copy of the runtime hands it the table.
extern "C" uint32_t zrhxSetKernelTable(const zrKernelTable* table) {
    hx3::setKernel(table);
    return 0;
}
