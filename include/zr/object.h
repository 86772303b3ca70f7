// Every kernel object and every loaded extension starts with a pointer to its
// table of operations; the first slot of every such table releases the object.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct zrObjectVt {
    uint32_t (*release)(void* self);
};

struct zrObject {
    const zrObjectVt* vt;
};

}  // extern "C"

// Release any kernel object through its own release slot.
inline uint32_t zrRelease(void* object) {
    return static_cast<zrObject*>(object)->vt->release(object);
}
