// The string descriptors of generated code: a national descriptor holds
// UTF-16 text, a character descriptor bytes in an encoding. Both are nine
// 8-byte words. A descriptor without a pool is fixed-length: its buffer holds
// maxlen units. With a pool it is varying and its buffer grows from the pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx3/program.h"
#include "zr/kernel.h"

extern "C" {

struct zrNls;

struct ZRHXC_STRING {
    int64_t curlen;          // UTF-16 units; -1 null
    int64_t maxlen;          // declared length in units
    int64_t alloclen;        // units the buffer holds
    char16_t* s;             // the text, not terminated
    zrPool* pool;            // null: fixed length
    uint32_t outcei;         // the encoding that travels with the text
    uint32_t reserved0;
    zrhxGlobalBlock* zrhx;
    zrhxGcb* gcb;            // may be null
    uint64_t spare;          // copied with the record, 0 in the runtime's own
};

struct ZRHXC_CHARSTRING {
    int64_t curlen;          // bytes; -1 null
    int64_t maxlen;          // declared length in bytes
    int64_t alloclen;        // bytes the buffer holds
    uint8_t* s;
    zrPool* pool;            // null: fixed length
    uint32_t cei;            // encoding of the bytes
    uint32_t reserved0;
    zrhxGlobalBlock* zrhx;
    zrhxGcb* gcb;            // may be null
    uint64_t spare;
};

static_assert(sizeof(ZRHXC_STRING) == 9 * 8);
static_assert(sizeof(ZRHXC_CHARSTRING) == 9 * 8);
static_assert(offsetof(ZRHXC_STRING, curlen) == 0);
static_assert(offsetof(ZRHXC_STRING, maxlen) == 8);
static_assert(offsetof(ZRHXC_STRING, alloclen) == 16);
static_assert(offsetof(ZRHXC_STRING, s) == 24);
static_assert(offsetof(ZRHXC_STRING, pool) == 32);
static_assert(offsetof(ZRHXC_STRING, outcei) == 40);
static_assert(offsetof(ZRHXC_STRING, zrhx) == 48);
static_assert(offsetof(ZRHXC_STRING, gcb) == 56);
static_assert(offsetof(ZRHXC_STRING, spare) == 64);
static_assert(offsetof(ZRHXC_CHARSTRING, cei) == 40);
static_assert(offsetof(ZRHXC_CHARSTRING, zrhx) == 48);
static_assert(offsetof(ZRHXC_CHARSTRING, gcb) == 56);
static_assert(offsetof(ZRHXC_CHARSTRING, spare) == 64);

// Grows a varying national descriptor to hold `units` (its caller has found
// alloclen below maxlen and below the need). The new alloclen; 0 when the
// pool gave nothing and the descriptor has no runtime context.
int64_t zrhxNStrGrow(ZRHXC_STRING* target, int64_t units);

ZRHXC_STRING* zrhxNStrSetMissing(zrhxGlobalBlock* zrhx, ZRHXC_STRING* target);
ZRHXC_CHARSTRING* zrhxCStrSetMissing(zrhxGlobalBlock* zrhx, ZRHXC_CHARSTRING* target);

// The blank byte of an encoding.
uint32_t zrhxCeiBlank(zrNls* nls, int32_t cei);

void zrhxNStrAssign(const ZRHXC_STRING* source, ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignRet(const ZRHXC_STRING* source, ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignWide(const char16_t* text, int64_t units, ZRHXC_STRING* target);

void zrhxCStrAssign(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const ZRHXC_CHARSTRING* source,
                    ZRHXC_CHARSTRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignBytes(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const void* bytes,
                                      int64_t count, int32_t cei, ZRHXC_CHARSTRING* target);
ZRHXC_STRING* zrhxNStrAssignCStr(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const ZRHXC_CHARSTRING* source,
                                 ZRHXC_STRING* target);
ZRHXC_STRING* zrhxNStrAssignBytes(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const void* bytes, int64_t count,
                                  int32_t cei, ZRHXC_STRING* target);
ZRHXC_CHARSTRING* zrhxCStrAssignNStr(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const ZRHXC_STRING* source,
                                     ZRHXC_CHARSTRING* target);

}  // extern "C"
