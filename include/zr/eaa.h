// The kernel's associative array (zreaaHash) and its iterator (zreaiIterator).
#pragma once

#include <cstdint>

#include "zr/object.h"

extern "C" {

struct zreaaHash;
struct zreaiIterator;

struct zreaaHashVt {
    zrObjectVt base;
    // Finds a key. Status 0 and *slot null when the key is absent; else *slot
    // addresses the stored value (8 bytes).
    uint32_t (*find)(zreaaHash* hash, const void* key, uint32_t keyLength, void** slot);
    // Adds the 8-byte value at *value under the key.
    uint32_t (*add)(zreaaHash* hash, const void* value, const void* key, uint32_t keyLength);
};
struct zreaaHash {
    const zreaaHashVt* vt;
};

// The extension that makes associative arrays (the global block's hashFactory).
struct zreaaFactory;
struct zreaaFactoryVt {
    zrObjectVt base;
    // parameters: the 56-byte hash parameter record.
    zreaaHash* (*create)(zreaaFactory* factory, const void* parameters, void* hostHandle,
                         const char* name);
};
struct zreaaFactory {
    const zreaaFactoryVt* vt;
};

struct zreaiIteratorVt {
    zrObjectVt base;
    // Each returns the address of a stored value, or null past the last.
    void* (*first)(zreaiIterator* iterator);
    void* (*next)(zreaiIterator* iterator);
};
struct zreaiIterator {
    const zreaiIteratorVt* vt;
};

// The extension that makes iterators (the global block's iteratorFactory).
struct zreaiFactory;
struct zreaiFactoryVt {
    zrObjectVt base;
    // parameters: 16 bytes, +0x00 u64 0, +0x08 the hash.
    zreaiIterator* (*create)(zreaiFactory* factory, const void* parameters, void* hostHandle,
                             const char* name);
};
struct zreaiFactory {
    const zreaiFactoryVt* vt;
};

struct zreaiParameters {
    uint64_t reserved;
    zreaaHash* hash;
};
static_assert(sizeof(zreaiParameters) == 16);

}  // extern "C"
