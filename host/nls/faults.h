// Fault injection for the host services: any service, named as the runtime
// names it ("zrnlsMove", "zreaaAdd", ...), can be told to answer a given
// status at its Nth call from now. Every call is also counted.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zrhost {

class Faults {
public:
    Faults();
    ~Faults();
    Faults(const Faults&) = delete;
    Faults& operator=(const Faults&) = delete;

    // The Nth call (1-based) of `service` from now answers `status`. A
    // service that answers a pointer answers null instead; one that answers
    // a number answers the status itself, cut to its width.
    void failAt(const std::string& service, uint64_t nth, uint32_t status);
    void clear();
    void clear(const std::string& service);

    // Counts the call; answers the injected status, or nothing to proceed.
    // `service` is a literal: its address names the service.
    std::optional<uint32_t> enter(const char* service);
    // Every call of the service so far, from every thread (exact once the
    // calling threads are done or have handed over to the caller).
    uint64_t calls(const std::string& service) const;

    static constexpr size_t kCounters = 256;
    // One thread's counts, a counter a claimed name; only that thread
    // writes them.
    struct ThreadCounts {
        std::atomic<uint64_t> calls[kCounters];
    };

private:
    struct Plan {
        uint64_t remaining;
        uint32_t status;
    };
    // A name claims a slot once, by the address the service passes, without
    // a lock; names that find no free slot are counted under the lock.
    // Returns the slot, or kCounters.
    size_t claimSlot(const char* service);
    [[gnu::noinline]] std::optional<uint32_t> enterFirst(const char* service);
    [[gnu::noinline]] std::optional<uint32_t> enterLocked(const char* service, bool counted);
    ThreadCounts* countsOfThisThread();

    const uint64_t id_;  // never reused in the process
    mutable std::mutex mutex_;
    std::atomic<size_t> planned_{0};  // plans_.size(), read without the lock
    std::map<std::string, Plan, std::less<>> plans_;
    std::map<std::string, uint64_t, std::less<>> calls_;
    std::atomic<const char*> names_[kCounters];
    std::vector<std::unique_ptr<ThreadCounts>> threads_;  // under the lock
};

}  // namespace zrhost
