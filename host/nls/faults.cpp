#include "nls/faults.h"

#include <string_view>

namespace zrhost {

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

bool Faults::countFast(const char* service) {
    size_t slot = (reinterpret_cast<uintptr_t>(service) >> 3) % kCounters;
    for (size_t probe = 0; probe < 8; ++probe, slot = (slot + 1) % kCounters) {
        Counter& counter = counters_[slot];
        const char* name = counter.name.load(std::memory_order_acquire);
        if (name == nullptr) {
            const char* expected = nullptr;
            if (!counter.name.compare_exchange_strong(expected, service, std::memory_order_acq_rel)) {
                if (expected != service) continue;
            }
            name = service;
        }
        if (name == service) {
            counter.calls.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

std::optional<uint32_t> Faults::enter(const char* service) {
    bool counted = countFast(service);
    if (counted && planned_.load(std::memory_order_acquire) == 0) return std::nullopt;
    std::string_view name(service);
    std::lock_guard lock(mutex_);
    if (!counted) ++calls_[std::string(name)];
    auto it = plans_.find(name);
    if (it == plans_.end()) return std::nullopt;
    if (--it->second.remaining != 0) return std::nullopt;
    uint32_t status = it->second.status;
    plans_.erase(it);
    planned_ = plans_.size();
    return status;
}

uint64_t Faults::calls(const std::string& service) const {
    uint64_t total = 0;
    for (const Counter& counter : counters_) {
        const char* name = counter.name.load(std::memory_order_acquire);
        if (name && service == name) total += counter.calls.load(std::memory_order_relaxed);
    }
    std::lock_guard lock(mutex_);
    auto it = calls_.find(service);
    return total + (it == calls_.end() ? 0 : it->second);
}

}  // namespace zrhost
