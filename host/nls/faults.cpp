#include "nls/faults.h"

#include <string_view>

namespace zrhost {

void Faults::failAt(const std::string& service, uint64_t nth, uint32_t status) {
    std::lock_guard lock(mutex_);
    if (nth == 0) {
        plans_.erase(service);
        return;
    }
    plans_[service] = Plan{nth, status};
}

void Faults::clear() {
    std::lock_guard lock(mutex_);
    plans_.clear();
}

void Faults::clear(const std::string& service) {
    std::lock_guard lock(mutex_);
    plans_.erase(service);
}

std::optional<uint32_t> Faults::enter(const char* service) {
    std::string_view name(service);
    std::lock_guard lock(mutex_);
    auto counted = calls_.find(name);
    if (counted == calls_.end())
        calls_.emplace(std::string(name), 1);
    else
        ++counted->second;
    auto it = plans_.find(name);
    if (it == plans_.end()) return std::nullopt;
    if (--it->second.remaining != 0) return std::nullopt;
    uint32_t status = it->second.status;
    plans_.erase(it);
    return status;
}

uint64_t Faults::calls(const std::string& service) const {
    std::lock_guard lock(mutex_);
    auto it = calls_.find(service);
    return it == calls_.end() ? 0 : it->second;
}

}  // namespace zrhost
