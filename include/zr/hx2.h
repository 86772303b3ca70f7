// The language-runtime extension zrhx2: package registration and
// internal-error keys.
#pragma once

#include <cstdint>

#include "zr/object.h"

extern "C" {

// Callers reach each operation through the table pointer that zrhx2Extension starts with, and pass
// that same object along.
struct zrExtension;
struct zrhxMethodEntry;

struct zrhx2Extension;
struct zrhx2Vt {
    zrObjectVt base;
    // The zrhx2 object goes last here and in unregisterPackage, but first in reportKey.
    uint32_t (*registerPackage)(zrExtension* extension, const zrhxMethodEntry* methodTable,
                                zrhx2Extension* zrhx2);
    uint32_t (*unregisterPackage)(zrExtension* extension, zrhx2Extension* zrhx2);
    void (*reportKey)(zrhx2Extension* zrhx2, const char16_t* key);
};
struct zrhx2Extension {
    const zrhx2Vt* vt;
};

}  // extern "C"
