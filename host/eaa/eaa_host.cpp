/*
 * Builds one shared state and points both factories at it, so the fault plan and the live counts
 * cover arrays and iterators alike. Callers receive only the factories' base records; the other
 * methods forward to that state or read an array directly.
 */
#include "eaa/eaa_host.h"

#include "eaa/eaa_state.h"
#include "eaa/hash.h"
#include "eaa/iterator.h"

namespace zrhost {

EaaHost::EaaHost()
    : state_(std::make_unique<EaaState>()),
      hashes_(std::make_unique<HashFactory>()),
      iterators_(std::make_unique<IteratorFactory>()) {
    initHashFactory(*hashes_, *state_);
    initIteratorFactory(*iterators_, *state_);
}

// Defined here because deleting through the unique_ptr members needs the complete types, which the
// header only declares.
EaaHost::~EaaHost() = default;

zreaaFactory* EaaHost::hashFactory() {
    return &hashes_->base;
}

zreaiFactory* EaaHost::iteratorFactory() {
    return &iterators_->base;
}

void EaaHost::failAt(const std::string& service, uint64_t nth, uint32_t status) {
    state_->faults.failAt(service, nth, status);
}

void EaaHost::clearFaults() {
    state_->faults.clear();
}

uint64_t EaaHost::calls(const std::string& service) const {
    return state_->faults.calls(service);
}

int64_t EaaHost::liveHashes() const {
    return state_->liveHashes;
}

int64_t EaaHost::liveIterators() const {
    return state_->liveIterators;
}

const std::string& EaaHost::nameOf(zreaaHash* hash) {
    return Hash::of(hash)->name;
}

const std::array<uint8_t, 56>& EaaHost::parametersOf(zreaaHash* hash) {
    return Hash::of(hash)->parameters;
}

size_t EaaHost::sizeOf(zreaaHash* hash) {
    return Hash::of(hash)->size();
}

}  // namespace zrhost
