// Counted bytes: fill, compare, copy, move, duplicate, find and span.
// Counts are signed; a negative count is taken as 0. A null data pointer is
// taken as empty.
#pragma once

#include <cstdint>

#include "zr/kernel.h"

extern "C" {

// Sets n bytes to the low 8 bits of value.
void zrMemFill(void* buffer, int32_t value, int64_t n);
// The same with the value first (the runtime's own fill).
void zrhxMemFill(int32_t value, void* buffer, int64_t n);

// 1 when all n bytes equal the low 8 bits of value (also for n = 0), else 0.
int32_t zrMemAllEqual(int32_t value, const void* data, int64_t n);
// -1, 0 or 1 by the first differing byte, compared unsigned.
int32_t zrMemCompare(const void* a, const void* b, int64_t n);

// Forward copy: the areas must not overlap unless the destination lies below
// the source.
void zrMemCopy(const void* source, void* destination, int64_t n);
// Copy that is correct for any overlap.
void zrMemMove(const void* source, void* destination, int64_t n);
// A copy of n bytes from the pool (zrPoolAlloc with flags 0); null when the
// pool or the source is null or the allocation fails.
void* zrMemDup(const void* source, int64_t n, zrPool* pool);

// Position of the first byte equal to the value; -1 when there is none.
int64_t zrMemFind(const void* data, int64_t n, int32_t value);
// Position of the first byte different from the value; -1 when all are equal
// or n = 0.
int64_t zrMemSpan(const void* data, int64_t n, int32_t value);

}  // extern "C"
