/*
 * Puts tableRaise into the raiseException slot of a kernel's table. The slot passes a table but no
 * recorder, so a process-wide map from table to recorder leads each call back to its object.
 * Constructor and destructor change slot and map together under the map's mutex, while the list of
 * raised exceptions has a mutex of its own in each recorder. The function that held the slot
 * before is not called meanwhile.
 */
#include "exceptions/raise_recorder.h"

#include <map>

namespace zrhost {
namespace {

// The live recorder of each kernel table.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<const zrKernelTable*, RaiseRecorder*>& registry() {
    static std::map<const zrKernelTable*, RaiseRecorder*> r;
    return r;
}

}  // namespace

RaiseRecorder::RaiseRecorder(Kernel& kernel) : kernel_(kernel) {
    std::lock_guard lock(registryMutex());
    previous_ = kernel.mutableTable()->raiseException;
    kernel.mutableTable()->raiseException = &RaiseRecorder::tableRaise;
    registry()[kernel.table()] = this;
}

RaiseRecorder::~RaiseRecorder() {
    std::lock_guard lock(registryMutex());
    registry().erase(kernel_.table());
    kernel_.mutableTable()->raiseException = previous_;
}

void RaiseRecorder::tableRaise(const zrKernelTable* table, uint32_t code, uint32_t flags,
                               uint32_t count, const uint64_t* arguments) {
    RaiseRecorder* recorder = nullptr;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(table);
        if (it != registry().end()) recorder = it->second;
    }
    if (!recorder) return;
    RaisedException raised{code, flags, {}};
    // The values are copied, as the caller's array may not outlast the call; a null array records
    // none, whatever count says.
    if (arguments) raised.arguments.assign(arguments, arguments + count);
    std::lock_guard lock(recorder->mutex_);
    recorder->raised_.push_back(std::move(raised));
}

std::vector<RaisedException> RaiseRecorder::raised() const {
    std::lock_guard lock(mutex_);
    return raised_;
}

std::vector<uint32_t> RaiseRecorder::codes() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> out;
    for (const auto& r : raised_) out.push_back(r.code);
    return out;
}

void RaiseRecorder::clear() {
    std::lock_guard lock(mutex_);
    raised_.clear();
}

}  // namespace zrhost
