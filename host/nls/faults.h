// Fault injection for the host services: any service, named as the runtime
// names it ("zrnlsMove", "zreaaAdd", ...), can be told to answer a given
// status at its Nth call from now. Every call is also counted.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zrhost {

class Faults {
public:
    // The Nth call (1-based) of `service` from now answers `status`. A
    // service that answers a pointer answers null instead; one that answers
    // a number answers the status itself, cut to its width.
    void failAt(const std::string& service, uint64_t nth, uint32_t status);
    void clear();
    void clear(const std::string& service);

    // Counts the call; answers the injected status, or nothing to proceed.
    std::optional<uint32_t> enter(const char* service);
    uint64_t calls(const std::string& service) const;

private:
    struct Plan {
        uint64_t remaining;
        uint32_t status;
    };
    // Calls are counted without a lock, by the address of the name the
    // service passes (a literal, so one address a service): a slot is
    // claimed once, then only its count moves. Names that find no free slot
    // are counted under the lock.
    struct Counter {
        std::atomic<const char*> name{nullptr};
        std::atomic<uint64_t> calls{0};
    };
    static constexpr size_t kCounters = 256;
    bool countFast(const char* service);

    mutable std::mutex mutex_;
    std::atomic<size_t> planned_{0};  // plans_.size(), read without the lock
    std::map<std::string, Plan, std::less<>> plans_;
    std::map<std::string, uint64_t, std::less<>> calls_;
    Counter counters_[kCounters];
};

}  // namespace zrhost
