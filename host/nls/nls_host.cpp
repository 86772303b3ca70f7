/*
 * Owns the shared state and the language object of one host and ties them to a kernel. The
 * constructor sets the object up without a kernel, install() puts it into the kernel's table, and
 * the destructor takes it out again. The fault and count calls go straight to the shared state.
 */
#include "nls/nls_host.h"

#include "kernel/kernel.h"
#include "nls/nls_object.h"
#include "nls/nls_state.h"
#include "nls/udb.h"

namespace zrhost {

NlsHost::NlsHost() : state_(std::make_unique<NlsState>()), object_(std::make_unique<NlsObject>()) {
    initNlsObject(*object_, *state_, nullptr);
}

NlsHost::~NlsHost() {
    if (object_->base.udb) zrRelease(object_->base.udb);
    // The entry is cleared only while it still points here, so another host installed later keeps
    // its own.
    if (kernel_ && kernel_->mutableTable()->nls == nls()) kernel_->mutableTable()->nls = nullptr;
}

zrNls* NlsHost::nls() {
    return &object_->base;
}

void NlsHost::install(Kernel& kernel) {
    kernel_ = &kernel;
    state_->kernel = &kernel;
    object_->base.kernel = kernel.table();
    kernel.mutableTable()->nls = nls();
    kernel.registerExtension(kUdbExtension, udbFactory());
}

void NlsHost::failAt(const std::string& service, uint64_t nth, uint32_t status) {
    state_->faults.failAt(service, nth, status);
}

void NlsHost::clearFaults() {
    state_->faults.clear();
}

void NlsHost::withoutLike(int32_t cei) {
    // An encoding number outside the bitset is ignored, because set() would throw for it.
    if (cei >= 0 && static_cast<size_t>(cei) < state_->withoutLike.size()) state_->withoutLike.set(static_cast<size_t>(cei));
}

uint64_t NlsHost::calls(const std::string& service) const {
    return state_->faults.calls(service);
}

int64_t NlsHost::liveStringManagers() const {
    return state_->liveStringManagers;
}

int64_t NlsHost::liveProfiles() const {
    return state_->liveProfiles;
}

int64_t NlsHost::stringManagersMade() const {
    return state_->stringManagersMade;
}

int64_t NlsHost::profilesMade() const {
    return state_->profilesMade;
}

}  // namespace zrhost
