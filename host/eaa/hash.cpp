#include "eaa/hash.h"

#include <cstring>

namespace zrhost {
namespace {

uint32_t hashRelease(void* object) {
    auto* hash = static_cast<Hash*>(object);
    --hash->state->liveHashes;
    delete hash;
    return 0;
}

uint32_t hashFind(zreaaHash* object, const void* key, uint32_t keyLength, void** slot) {
    Hash* hash = Hash::of(object);
    if (auto injected = hash->state->faults.enter("zreaaFind")) {
        if (slot) *slot = nullptr;
        return *injected;
    }
    if (!slot || (keyLength && !key)) return ZREAA_S_BAD_ARGUMENT;
    std::string name(static_cast<const char*>(key), keyLength);
    std::lock_guard lock(hash->mutex);
    auto it = hash->values.find(name);
    *slot = it == hash->values.end() ? nullptr : &it->second;
    return 0;
}

uint32_t hashAdd(zreaaHash* object, const void* value, const void* key, uint32_t keyLength) {
    Hash* hash = Hash::of(object);
    if (auto injected = hash->state->faults.enter("zreaaAdd")) return *injected;
    if (!value || (keyLength && !key)) return ZREAA_S_BAD_ARGUMENT;
    uint64_t stored;
    std::memcpy(&stored, value, sizeof stored);
    std::lock_guard lock(hash->mutex);
    bool added = hash->values.emplace(std::string(static_cast<const char*>(key), keyLength), stored).second;
    return added ? 0 : ZREAA_S_DUPLICATE_KEY;
}

constexpr zreaaHashVt kHashVt = {{hashRelease}, hashFind, hashAdd};

uint32_t factoryRelease(void*) {
    return 0;  // the host owns its factories
}

zreaaHash* factoryCreate(zreaaFactory* object, const void* parameters, void*, const char* name) {
    auto* factory = reinterpret_cast<HashFactory*>(object);
    if (factory->state->faults.enter("zreaaCreate")) return nullptr;
    auto* hash = new Hash{{&kHashVt}, factory->state, name ? name : "", {}, {}, {}};
    if (parameters) std::memcpy(hash->parameters.data(), parameters, kHashParameterBytes);
    ++factory->state->liveHashes;
    return &hash->base;
}

constexpr zreaaFactoryVt kFactoryVt = {{factoryRelease}, factoryCreate};

}  // namespace

std::vector<void*> Hash::slots() const {
    std::lock_guard lock(mutex);
    std::vector<void*> out;
    out.reserve(values.size());
    for (auto& entry : values) out.push_back(const_cast<uint64_t*>(&entry.second));
    return out;
}

void initHashFactory(HashFactory& factory, EaaState& state) {
    factory.base.vt = &kFactoryVt;
    factory.state = &state;
}

}  // namespace zrhost
