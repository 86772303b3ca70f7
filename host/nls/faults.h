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
#include <string>
#include <vector>

namespace zrhost {

struct ThreadEnd;

// Each thread reaches its counters through lines of its own, one for each
// service it called lately, naming the plan that called it last: a hit is a
// load and a store of the thread's own counter, no locked instruction. A
// line of a plan that is gone never matches again, since plans never share
// an id.
struct FaultLine {
    uint64_t owner;
    const char* service;
    std::atomic<uint64_t>* counter;
};
inline constexpr size_t kFaultLines = 256;
// The host is linked into programs only, never into a module loaded later,
// so its thread data may sit in the program's own block: no call finds it.
extern __thread FaultLine faultLines[kFaultLines] __attribute__((tls_model("initial-exec")));

// What a service's entry answers: a status to answer with, or nothing
// (proceed). One word, so that it comes back in a register: a
// std::optional here is built on the stack in parts and read back whole,
// which stalls every service call.
class Injected {
public:
    constexpr Injected() = default;
    constexpr explicit Injected(uint32_t status) : word_(uint64_t{1} << 32 | status) {}
    constexpr explicit operator bool() const { return (word_ >> 32) != 0; }
    constexpr uint32_t operator*() const { return static_cast<uint32_t>(word_); }
    friend constexpr bool operator==(Injected a, uint32_t status) { return a && *a == status; }

private:
    uint64_t word_ = 0;
};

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
    // Inline: the usual call finds its line and counts, and nothing more.
    Injected enter(const char* service) {
        FaultLine& line = lineOf(service);
        if (line.owner != id_ || line.service != service) [[unlikely]]
            return enterFirst(service);
        std::atomic<uint64_t>& counter = *line.counter;
        counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        if (planned_.load(std::memory_order_acquire) == 0) [[likely]]
            return Injected{};
        return enterLocked(service, true);
    }
    // Every call of the service so far, from every thread (exact once the
    // calling threads are done or have handed over to the caller).
    uint64_t calls(const std::string& service) const;
    // The blocks of per-thread counters held: at most one for each thread
    // that calls at the same time.
    size_t countBlocks() const;

    static constexpr size_t kCounters = 256;
    // One thread's counts, a counter a claimed name; only that thread
    // writes them. A thread that ends leaves them spare for the next.
    struct ThreadCounts {
        std::atomic<uint64_t> calls[kCounters];
        bool spare = false;  // under the lock
    };

private:
    friend struct ThreadEnd;
    struct Plan {
        uint64_t remaining;
        uint32_t status;
    };
    // A name claims a slot once, by the address the service passes, without
    // a lock; names that find no free slot are counted under the lock.
    // Returns the slot, or kCounters.
    size_t claimSlot(const char* service);
    // By the service alone, so that the line is found while the plan's id
    // is still being read; plans that call one service by turns on one
    // thread take the line from each other (and count all the same).
    static FaultLine& lineOf(const char* service) {
        return faultLines[(reinterpret_cast<uintptr_t>(service) >> 3) % kFaultLines];
    }
    [[gnu::noinline]] Injected enterFirst(const char* service);
    [[gnu::noinline]] Injected enterLocked(const char* service, bool counted);
    ThreadCounts* countsOfThisThread();
    // A spare block of an ended thread, or a new one.
    ThreadCounts* takeBlock();

    const uint64_t id_;  // never reused in the process
    mutable std::mutex mutex_;
    std::atomic<size_t> planned_{0};  // plans_.size(), read without the lock
    std::map<std::string, Plan, std::less<>> plans_;
    std::map<std::string, uint64_t, std::less<>> calls_;
    std::atomic<const char*> names_[kCounters];
    std::vector<std::unique_ptr<ThreadCounts>> threads_;  // under the lock
};

}  // namespace zrhost
