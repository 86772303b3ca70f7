// The stand-in for the platform's raising of software exceptions: while a
// recorder lives, the kernel's raiseException slot notes every exception
// raised through that kernel, and execution resumes after it (as a
// continuable exception's handler lets it).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "kernel/kernel.h"

namespace zrhost {

struct RaisedException {
    uint32_t code;
    uint32_t flags;
    std::vector<uint64_t> arguments;
};

class RaiseRecorder {
public:
    // Installs itself in the kernel's table; the destructor puts back what
    // was there before.
    explicit RaiseRecorder(Kernel& kernel);
    ~RaiseRecorder();
    RaiseRecorder(const RaiseRecorder&) = delete;
    RaiseRecorder& operator=(const RaiseRecorder&) = delete;

    std::vector<RaisedException> raised() const;
    // The codes raised so far, in order.
    std::vector<uint32_t> codes() const;
    void clear();

private:
    static void tableRaise(const zrKernelTable* table, uint32_t code, uint32_t flags,
                           uint32_t count, const uint64_t* arguments);

    Kernel& kernel_;
    decltype(zrKernelTable::raiseException) previous_;
    mutable std::mutex mutex_;
    std::vector<RaisedException> raised_;
};

}  // namespace zrhost
