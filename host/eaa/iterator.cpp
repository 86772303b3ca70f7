/*
 * Walks a copy of the slot addresses taken from the array, so values added later do not show up
 * until first copies them anew. Creation takes a copy too, which lets next be called without
 * first. The iterator keeps plain pointers to the array and into its entries, so the array must
 * outlive its use.
 */
#include "eaa/iterator.h"

#include <cstring>
#include <string>

#include "eaa/hash.h"

namespace zrhost {
namespace {

struct Iterator {
    zreaiIterator base;  // first: the object's address is the record's
    EaaState* state;
    Hash* hash;
    std::string name;
    std::vector<void*> slots;
    size_t next;
};

Iterator* self(zreaiIterator* iterator) {
    return reinterpret_cast<Iterator*>(iterator);
}

uint32_t iteratorRelease(void* object) {
    auto* iterator = static_cast<Iterator*>(object);
    --iterator->state->liveIterators;
    delete iterator;
    return 0;
}

void* iteratorNext(zreaiIterator* object) {
    Iterator* it = self(object);
    // At the end the index stops moving, so further calls keep answering null.
    return it->next < it->slots.size() ? it->slots[it->next++] : nullptr;
}

void* iteratorFirst(zreaiIterator* object) {
    Iterator* it = self(object);
    it->slots = it->hash->slots();
    it->next = 0;
    return iteratorNext(object);
}

constexpr zreaiIteratorVt kIteratorVt = {{iteratorRelease}, iteratorFirst, iteratorNext};

uint32_t factoryRelease(void*) {
    return 0;  // the host owns its factories
}

zreaiIterator* factoryCreate(zreaiFactory* object, const void* parameters, void*, const char* name) {
    auto* factory = reinterpret_cast<IteratorFactory*>(object);
    if (factory->state->faults.enter("zreaiCreate")) return nullptr;
    if (!parameters) return nullptr;
    zreaiParameters record;
    // Copied out, so the caller's record needs no alignment and may go away after creation.
    std::memcpy(&record, parameters, sizeof record);
    if (!record.hash) return nullptr;
    Hash* hash = Hash::of(record.hash);
    auto* iterator = new Iterator{{&kIteratorVt}, factory->state, hash, name ? name : "", hash->slots(), 0};
    ++factory->state->liveIterators;
    return &iterator->base;
}

constexpr zreaiFactoryVt kFactoryVt = {{factoryRelease}, factoryCreate};

}  // namespace

void initIteratorFactory(IteratorFactory& factory, EaaState& state) {
    factory.base.vt = &kFactoryVt;
    factory.state = &state;
}

}  // namespace zrhost
