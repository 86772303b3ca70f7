// The zrstring extension and its host string objects (UTF-16 text and length).
#pragma once

#include <cstdint>

#include "zr/kernel.h"
#include "zr/object.h"

extern "C" {

struct zrStringObject;
struct zrStringObjectVt {
    zrObjectVt base;
    // Replaces the text: length in UTF-16 units for encoding 25, else in bytes
    // of the given encoding. Returns 0 or a status.
    uint32_t (*set)(zrStringObject* object, const void* data, int64_t length, int32_t cei);
    // Appends text; non-zero on failure.
    uint32_t (*append)(zrStringObject* object, const void* data, int64_t length, int32_t cei);
    uint32_t (*appendString)(zrStringObject* object, const zrStringObject* other);
};
struct zrStringObject {
    const zrStringObjectVt* vt;
    char16_t* text;   // UTF-16 text, zero-terminated
    int64_t length;   // in UTF-16 units
};

struct zrStringExtension;
struct zrStringExtensionVt {
    zrObjectVt base;
    zrStringObject* (*create)(zrStringExtension* ext, zrPool* pool, const char16_t* text,
                              int64_t length, uint32_t flags);
};
struct zrStringExtension {
    const zrStringExtensionVt* vt;
};

}  // extern "C"

inline zrStringObject* zrstringCreate(void* ext, zrPool* pool, const char16_t* text,
                                      int64_t length, uint32_t flags) {
    auto* e = static_cast<zrStringExtension*>(ext);
    return e->vt->create(e, pool, text, length, flags);
}
inline uint32_t zrstringSet(zrStringObject* o, const void* data, int64_t length, int32_t cei) {
    return o->vt->set(o, data, length, cei);
}
inline uint32_t zrstringAppend(zrStringObject* o, const void* data, int64_t length, int32_t cei) {
    return o->vt->append(o, data, length, cei);
}
