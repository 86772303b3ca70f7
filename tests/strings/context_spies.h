// Spies on what the string context hands to the host: the lock it creates,
// the profile options, the iterator it walks the cache with, and a cache
// that misses a key once as if another thread had not yet added it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "zr/eaa.h"
#include "zr/kernel.h"
#include "zr/nls.h"

namespace strtest {

// The state is static because a slot of the kernel table holds a plain function pointer with no
// room for a spy object, so one table can be spied on at a time. Every install needs its remove
// before the next one: a second install would save create as the original, and the call would then
// recurse.
struct LockSpy {
    static inline decltype(zrKernelTable::createLock) original = nullptr;
    static inline std::array<uint8_t, 24> attributes{};
    static inline std::string name;
    static inline void* handle = nullptr;
    static inline int calls = 0;
    static inline bool fail = false;

    static zrLock* create(const zrKernelTable* table, const void* attrs, void* hostHandle, const char* lockName) {
        ++calls;
        // Copies 24 bytes whatever the caller passed, so attrs must point to at least that many.
        std::memcpy(attributes.data(), attrs, attributes.size());
        name = lockName ? lockName : "";
        handle = hostHandle;
        // With fail set the host is not called, so no lock exists, but the call has been counted
        // and its arguments kept.
        return fail ? nullptr : original(table, attrs, hostHandle, lockName);
    }
    static void install(zrKernelTable* table) {
        original = table->createLock;
        table->createLock = create;
        // A pattern instead of zeros lets a test tell bytes that were passed as zero from bytes
        // that were never captured.
        attributes.fill(0xAA);
        name.clear();
        handle = nullptr;
        calls = 0;
        fail = false;
    }
    static void remove(zrKernelTable* table) {
        if (original) table->createLock = original;
        original = nullptr;
    }
};

struct ProfileSpy {
    static inline const zrNlsVt* original = nullptr;
    static inline zrNlsVt vt{};
    static inline std::array<uint8_t, 64> options{};
    static inline void* handle = nullptr;
    static inline int calls = 0;

    static zrnlsTP* create(zrNls* nls, int32_t source, int32_t target, const void* opts, void* hostHandle) {
        ++calls;
        std::memcpy(options.data(), opts, options.size());
        handle = hostHandle;
        return original->tpCreate(nls, source, target, opts, hostHandle);
    }
    static void install(zrNls* nls) {
        original = nls->vt;
        // The whole table is copied so that every entry but tpCreate still goes straight to the
        // host, and only this object is redirected, not others that share the original table.
        vt = *original;
        vt.tpCreate = create;
        nls->vt = &vt;
        options.fill(0xAA);
        calls = 0;
    }
    static void remove(zrNls* nls) {
        if (original) nls->vt = original;
        original = nullptr;
    }
};

struct IteratorSpy {
    // Must stay the first member: create casts the factory pointer it receives back to the spy.
    zreaiFactory base;
    zreaiFactory* inner;
    std::array<uint8_t, 16> parameters{};
    std::string name;
    int calls = 0;

    // Frees nothing, so the spy belongs to the test that made it and must outlive its users.
    static uint32_t release(void*) { return 0; }
    static zreaiIterator* create(zreaiFactory* factory, const void* params, void* hostHandle, const char* n) {
        auto* spy = reinterpret_cast<IteratorSpy*>(factory);
        ++spy->calls;
        std::memcpy(spy->parameters.data(), params, spy->parameters.size());
        spy->name = n ? n : "";
        // Passes the wrapped factory, not the spy, because the inner create expects its own
        // object.
        return spy->inner->vt->create(spy->inner, params, hostHandle, n);
    }
    static inline const zreaiFactoryVt kVt = {{release}, create};

    explicit IteratorSpy(zreaiFactory* wrapped) : base{&kVt}, inner(wrapped) {}
};

// Makes the next find of a cache miss, once.
struct MissOnce {
    static inline const zreaaHashVt* original = nullptr;
    static inline zreaaHashVt vt{};
    static inline bool armed = false;

    static uint32_t find(zreaaHash* hash, const void* key, uint32_t keyLength, void** slot) {
        if (armed) {
            // Disarmed before returning, so a second look-up of the same key reaches the real
            // cache.
            armed = false;
            *slot = nullptr;
            return 0;
        }
        return original->find(hash, key, keyLength, slot);
    }
    static void install(zreaaHash* hash) {
        original = hash->vt;
        vt = *original;
        vt.find = find;
        hash->vt = &vt;
        armed = true;
    }
    static void remove(zreaaHash* hash) {
        if (original) hash->vt = original;
        original = nullptr;
    }
};

}  // namespace strtest
