// What the associative arrays and iterators of one host share: the fault
// plan and the counts of live objects.
#pragma once

#include <atomic>
#include <cstdint>

#include "nls/faults.h"

namespace zrhost {

struct EaaState {
    Faults faults;
    std::atomic<int64_t> liveHashes{0};
    std::atomic<int64_t> liveIterators{0};
};

}  // namespace zrhost
