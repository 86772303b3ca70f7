#include "nls/faults.h"

#include <map>
#include <string_view>
#include <vector>

namespace zrhost {
namespace {

std::atomic<uint64_t> nextId{1};

// The plans alive in the process, by id: a thread that ends hands its
// blocks back to those that are still there.
struct Registry {
    std::mutex mutex;
    std::map<uint64_t, Faults*> live;
};
Registry& registry() {
    static auto* plans = new Registry;  // stays for threads that end late
    return *plans;
}

bool isLive(uint64_t owner) {
    Registry& plans = registry();
    std::lock_guard lock(plans.mutex);
    return plans.live.count(owner) != 0;
}

// Set once the thread has handed its blocks back: it counts under the lock
// from then on.
thread_local bool handedBack;

}  // namespace

__thread FaultLine faultLines[kFaultLines] __attribute__((tls_model("initial-exec")));

// The blocks the thread counts in, one for each plan it called; at the
// thread's end each becomes spare for a later thread of its plan, so every
// block still has one writer.
struct ThreadEnd {
    struct Held {
        uint64_t owner;
        Faults::ThreadCounts* counts;
    };
    std::vector<Held> held;

    Faults::ThreadCounts* of(uint64_t owner) const {
        for (const Held& entry : held)
            if (entry.owner == owner) return entry.counts;
        return nullptr;
    }
    // Drops the blocks of plans that are gone.
    void add(uint64_t owner, Faults::ThreadCounts* counts) {
        std::erase_if(held, [](const Held& entry) { return !isLive(entry.owner); });
        held.push_back(Held{owner, counts});
    }
    ~ThreadEnd() {
        handedBack = true;
        for (FaultLine& line : faultLines) line = FaultLine{};
        Registry& plans = registry();
        std::lock_guard lock(plans.mutex);
        for (const Held& entry : held) {
            auto it = plans.live.find(entry.owner);
            if (it == plans.live.end()) continue;
            std::lock_guard planLock(it->second->mutex_);
            entry.counts->spare = true;
        }
    }
};

namespace {
thread_local ThreadEnd threadEnd;
}  // namespace

Faults::Faults() : id_(nextId.fetch_add(1, std::memory_order_relaxed)) {
    for (auto& name : names_) name.store(nullptr, std::memory_order_relaxed);
    Registry& plans = registry();
    std::lock_guard lock(plans.mutex);
    plans.live[id_] = this;
}

Faults::~Faults() {
    Registry& plans = registry();
    std::lock_guard lock(plans.mutex);
    plans.live.erase(id_);
}

void Faults::failAt(const std::string& service, uint64_t nth, uint32_t status) {
    std::lock_guard lock(mutex_);
    if (nth == 0) {
        plans_.erase(service);
        planned_ = plans_.size();
        return;
    }
    plans_[service] = Plan{nth, status};
    planned_ = plans_.size();
}

void Faults::clear() {
    std::lock_guard lock(mutex_);
    plans_.clear();
    planned_ = 0;
}

void Faults::clear(const std::string& service) {
    std::lock_guard lock(mutex_);
    plans_.erase(service);
    planned_ = plans_.size();
}

size_t Faults::claimSlot(const char* service) {
    size_t slot = (reinterpret_cast<uintptr_t>(service) >> 3) % kCounters;
    for (size_t probe = 0; probe < 8; ++probe, slot = (slot + 1) % kCounters) {
        const char* name = names_[slot].load(std::memory_order_acquire);
        if (name == nullptr) {
            const char* expected = nullptr;
            if (names_[slot].compare_exchange_strong(expected, service, std::memory_order_acq_rel)) return slot;
            name = expected;
        }
        if (name == service) return slot;
    }
    return kCounters;
}

Faults::ThreadCounts* Faults::countsOfThisThread() {
    if (ThreadCounts* mine = threadEnd.of(id_)) return mine;
    ThreadCounts* mine = takeBlock();
    threadEnd.add(id_, mine);
    return mine;
}

Faults::ThreadCounts* Faults::takeBlock() {
    std::lock_guard lock(mutex_);
    for (const auto& counts : threads_)
        if (counts->spare) {
            counts->spare = false;
            return counts.get();
        }
    auto counts = std::make_unique<ThreadCounts>();
    for (auto& calls : counts->calls) calls.store(0, std::memory_order_relaxed);
    threads_.push_back(std::move(counts));
    return threads_.back().get();
}

// The thread's first call of the service (or the first since its line was
// taken by another): the line is made, then the call counted through it.
Injected Faults::enterFirst(const char* service) {
    size_t slot = handedBack ? kCounters : claimSlot(service);
    if (slot == kCounters) return enterLocked(service, false);
    ThreadCounts* counts = countsOfThisThread();
    lineOf(service) = FaultLine{id_, service, &counts->calls[slot]};
    return enter(service);
}

Injected Faults::enterLocked(const char* service, bool counted) {
    std::string_view name(service);
    std::lock_guard lock(mutex_);
    if (!counted) ++calls_[std::string(name)];
    auto it = plans_.find(name);
    if (it == plans_.end()) return Injected{};
    if (--it->second.remaining != 0) return Injected{};
    uint32_t status = it->second.status;
    plans_.erase(it);
    planned_ = plans_.size();
    return Injected{status};
}

uint64_t Faults::calls(const std::string& service) const {
    uint64_t total = 0;
    std::lock_guard lock(mutex_);
    for (size_t slot = 0; slot < kCounters; ++slot) {
        const char* name = names_[slot].load(std::memory_order_acquire);
        if (!name || service != name) continue;
        for (const auto& counts : threads_) total += counts->calls[slot].load(std::memory_order_relaxed);
    }
    auto it = calls_.find(service);
    return total + (it == calls_.end() ? 0 : it->second);
}

size_t Faults::countBlocks() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

}  // namespace zrhost

