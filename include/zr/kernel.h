// The kernel function table handed to an extension module, and the kernel's
// basic objects: pools and locks.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "zr/object.h"

extern "C" {

struct zrKernelTable;
struct zrNls;

// Allocation flag: the block arrives zero-filled.
inline constexpr uint32_t ZR_POOL_ZERO = 0x80000000u;

// Options for zrCreatePool: 24 bytes, all zero but for the first word.
struct zrPoolOptions {
    uint32_t flags;
    uint32_t reserved0;
    uint64_t reserved1;
    uint64_t reserved2;
};
static_assert(sizeof(zrPoolOptions) == 24);

struct zrPool;
struct zrPoolVt {
    zrObjectVt base;  // release: frees every block of the pool, then the pool
    void* (*alloc)(zrPool* pool, uint64_t bytes, uint32_t flags);
    // A null block allocates; null result means out of memory (the old block
    // stays valid).
    void* (*realloc)(zrPool* pool, void* block, uint64_t bytes, uint32_t flags);
    uint32_t (*free)(zrPool* pool, void* block);
};
struct zrPool {
    const zrPoolVt* vt;
};

struct zrLock;
struct zrLockVt {
    zrObjectVt base;
    uint32_t (*acquire)(zrLock* lock, uint32_t exclusive, uint32_t wait);
    uint32_t (*unlock)(zrLock* lock);
};
struct zrLock {
    const zrLockVt* vt;
};

// Flags of a raised software exception: a handler may let execution resume.
inline constexpr uint32_t ZR_EXCEPTION_CONTINUABLE = 0;

// Identity of a task (thread) as the kernel numbers them.
using zrTaskId = uint64_t;

// Context of a formatting call: the owner whose kernel table is used, or null
// for the module's own table.
struct zrFormatContext {
    void* owner;
    uint64_t reserved;
};

struct zrKernelTable {
    uint32_t size;     // bytes of this table
    uint32_t version;  // layout version of this table (1)

    zrPool* (*createPool)(const zrKernelTable* table, const zrPoolOptions* options,
                          void* contextHandle, const char* name);
    zrLock* (*createLock)(const zrKernelTable* table, const void* attributes,
                          void* hostHandle, const char* name);
    // Loads a kernel extension by its UTF-16 name; null when it cannot be loaded.
    void* (*loadExtension)(const zrKernelTable* table, const char16_t* name,
                           uint32_t nameLength, void* contextHandle);
    zrTaskId (*currentTask)(const zrKernelTable* table);
    // Writes clock readings into `values` (bytes is its size); returns 0 or a status.
    uint32_t (*queryTime)(uint32_t bytes, double* values, uint32_t what,
                          const zrKernelTable* table);
    // printf-style formatting of a UTF-16 format into a UTF-16 buffer. A format
    // length of 0 means NUL-terminated. Writes the units written to *length;
    // never writes past capacity; non-zero when the text did not fit.
    uint32_t (*formatWide)(const zrKernelTable* table, const zrFormatContext* context,
                           const char16_t* format, int32_t formatLength, char16_t* buffer,
                           int32_t capacity, int32_t* length, uint32_t flags, va_list args);
    // Creates an instance of a named extension (an output stream of zrfileio).
    void* (*createExtInstance)(const zrKernelTable* table, const void* parameters,
                               uint64_t reserved0, uint64_t reserved1);

    zrNls* nls;          // national-language services; null when the kernel has none
    void* logService;    // the logging service; null when there is none

    // Raises a software exception of the platform: its code, its flags
    // (ZR_EXCEPTION_CONTINUABLE) and `count` 64-bit arguments (none when 0).
    // Returns when a handler lets execution resume. Null when the kernel has
    // no way to raise one; callers then go on as if a handler had resumed.
    void (*raiseException)(const zrKernelTable* table, uint32_t code, uint32_t flags,
                           uint32_t count, const uint64_t* arguments);
};

}  // extern "C"

inline void* zrPoolAlloc(zrPool* pool, uint64_t bytes, uint32_t flags) {
    return pool->vt->alloc(pool, bytes, flags);
}
inline void* zrPoolRealloc(zrPool* pool, void* block, uint64_t bytes, uint32_t flags) {
    return pool->vt->realloc(pool, block, bytes, flags);
}
inline uint32_t zrPoolFree(zrPool* pool, void* block) {
    return pool->vt->free(pool, block);
}
inline uint32_t zrLockAcquire(zrLock* lock, uint32_t exclusive, uint32_t wait) {
    return lock->vt->acquire(lock, exclusive, wait);
}
inline uint32_t zrLockRelease(zrLock* lock) {
    return lock->vt->unlock(lock);
}
