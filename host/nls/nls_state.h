// What the national-language objects of one host share: the fault plan, the
// counts of live objects, and the kernel they were installed into.
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>

#include "nls/faults.h"

namespace zrhost {

class Kernel;

struct NlsState {
    Faults faults;
    std::atomic<int64_t> liveStringManagers{0};
    std::atomic<int64_t> liveProfiles{0};
    std::atomic<int64_t> stringManagersMade{0};
    std::atomic<int64_t> profilesMade{0};
    Kernel* kernel = nullptr;
    // Encodings whose string managers have no LIKE service (set before they are made).
    std::bitset<265> withoutLike;
};

}  // namespace zrhost
