#include "nls/faults.h"

#include <string_view>

namespace zrhost {
namespace {

std::atomic<uint64_t> nextId{1};

// Each thread reaches its counters through lines of its own, one for each
// (fault plan, service) it called lately: a hit is a load and a store of
// the thread's own counter, no locked instruction. A line of a plan that is
// gone never matches again, since plans never share an id.
struct Line {
    uint64_t owner;
    const char* service;
    std::atomic<uint64_t>* counter;
};
constexpr size_t kLines = 256;
// The host is linked into programs only, never into a module loaded later,
// so its thread data may sit in the program's own block: no call finds it.
[[gnu::tls_model("initial-exec")]] thread_local Line lines[kLines];

Line& lineOf(uint64_t owner, const char* service) {
    return lines[((reinterpret_cast<uintptr_t>(service) >> 3) + owner * 0x9E3779B9u) % kLines];
}

// The blocks the thread counts in, for the plans it used last. A plan that
// falls out gets a new block of the thread when called again; every block
// still has one writer.
struct Block {
    uint64_t owner;
    Faults::ThreadCounts* counts;
};
constexpr size_t kBlocks = 8;
thread_local Block blocks[kBlocks];
thread_local size_t nextBlock;

}  // namespace

Faults::Faults() : id_(nextId.fetch_add(1, std::memory_order_relaxed)) {
    for (auto& name : names_) name.store(nullptr, std::memory_order_relaxed);
}

Faults::~Faults() = default;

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
    for (const Block& block : blocks)
        if (block.owner == id_) return block.counts;
    auto counts = std::make_unique<ThreadCounts>();
    for (auto& calls : counts->calls) calls.store(0, std::memory_order_relaxed);
    ThreadCounts* mine = counts.get();
    {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::move(counts));
    }
    blocks[nextBlock++ % kBlocks] = Block{id_, mine};
    return mine;
}

Injected Faults::enter(const char* service) {
    Line& line = lineOf(id_, service);
    if (line.owner != id_ || line.service != service) [[unlikely]]
        return enterFirst(service);
    std::atomic<uint64_t>& counter = *line.counter;
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (planned_.load(std::memory_order_acquire) == 0) return Injected{};
    return enterLocked(service, true);
}

// The thread's first call of the service (or the first since its line was
// taken by another): the line is made, then the call counted through it.
Injected Faults::enterFirst(const char* service) {
    size_t slot = claimSlot(service);
    if (slot == kCounters) return enterLocked(service, false);
    ThreadCounts* counts = countsOfThisThread();
    lineOf(id_, service) = Line{id_, service, &counts->calls[slot]};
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

}  // namespace zrhost
