/*
 * Hands out one root logger and a named logger per distinct name, and notes every request that
 * comes through the function table. The table's functions get back to the service through the self
 * pointer stored behind the handle. One mutex guards the loggers, the refused names and both
 * request lists.
 */
#include "logging/log_service.h"

namespace zrhost {

LogService::LogService() {
    static const zrLogServiceVt vt = {{release}, rootOp, getLoggerOp};
    header_ = {{&vt}, this};
}

LogService& LogService::of(zrLogService* service) {
    return *reinterpret_cast<Header*>(service)->self;
}

RecordingLogger& LogService::logger(const std::u16string& name) {
    std::lock_guard lock(mutex_);
    auto& slot = loggers_[name];
    // The map owns the logger through a pointer and drops none before the service ends, so
    // references and handles given out stay good until then.
    if (!slot) slot = std::make_unique<RecordingLogger>(name);
    return *slot;
}

void LogService::refuse(const std::u16string& name, bool refuse) {
    std::lock_guard lock(mutex_);
    if (refuse)
        refused_.insert(name);
    else
        refused_.erase(name);
}

std::vector<LogService::RootCall> LogService::rootCalls() const {
    std::lock_guard lock(mutex_);
    return rootCalls_;
}

std::vector<std::u16string> LogService::requestedNames() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

// The service belongs to its creator; releasing it through its table does nothing.
uint32_t LogService::release(void*) { return 0; }

zrLogger* LogService::rootOp(zrLogService* service, const void* moduleHandle, uint64_t a,
                             uint64_t b) {
    LogService& self = of(service);
    std::lock_guard lock(self.mutex_);
    self.rootCalls_.push_back({moduleHandle, a, b});
    return self.root_.handle();
}

zrLogger* LogService::getLoggerOp(zrLogService* service, const char16_t* name) {
    LogService& self = of(service);
    std::u16string key = name ? std::u16string(name) : std::u16string();
    {
        // The name is noted before the refusal check, so refused requests show up in
        // requestedNames too. The lock must end before logger() is called, which takes the same
        // non-recursive mutex.
        std::lock_guard lock(self.mutex_);
        self.requested_.push_back(key);
        if (self.refused_.count(key)) return nullptr;
    }
    return self.logger(key).handle();
}

}  // namespace zrhost
