/*
 * Records each report that arrives through the sink's function table: the decoded message goes to
 * the log and its level to a list beside it, and the status is always 0.
 */
#include "logging/recording_sink.h"

namespace zrhost {

RecordingSink::RecordingSink() {
    static const zrSinkVt vt = {{release}, vreportOp};
    header_ = {{&vt}, this};
}

std::vector<int32_t> RecordingSink::levels() const {
    std::lock_guard lock(mutex_);
    return levels_;
}

void RecordingSink::clear() {
    std::lock_guard lock(mutex_);
    levels_.clear();
    log_.clear();
}

// The sink belongs to its creator; releasing it through its table does nothing.
uint32_t RecordingSink::release(void*) { return 0; }

uint32_t RecordingSink::vreportOp(zrSink* sink, int32_t level, uint32_t code, va_list args) {
    RecordingSink& self = *reinterpret_cast<Header*>(sink)->self;
    va_list copy;
    // Decoding works on a copy, so the caller's argument list is not advanced by it.
    va_copy(copy, args);
    self.log_.record("sink", static_cast<int32_t>(code), copy);
    va_end(copy);
    std::lock_guard lock(self.mutex_);
    self.levels_.push_back(level);
    return 0;
}

}  // namespace zrhost
