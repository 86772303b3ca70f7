// Handlers not built yet report that and fail.
#pragma once

#include <cstdint>

#include "hx3/package.h"

namespace pkg {

// Reports 0x927FF807 through the owner and stores the failure status.
void pendingFail(PatscanInstance* instance, uint8_t* status);

}  // namespace pkg
