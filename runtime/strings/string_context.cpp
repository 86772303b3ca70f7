// Creating and destroying the string context of a running program.
#include <cstring>

#include "strings/diagnostics.h"
#include "strings/kernel_global.h"
#include "strings/string_ops_internal.h"

namespace hx3 {
namespace {

// Creates the string context in one zero-filled pool block and takes it down again. Creation
// records the owners and the pool first, because the build step reads them for the lock, the
// profile cache and the encodings. The build stops at its first failure and leaves the context
// half filled; the same teardown then serves that case and a normal destroy, taking a null field
// as something never made.
constexpr char kLockName[] = "HX3String Cei Context Lock";
constexpr char kHashName[] = "HX3String Pipeline Hash";
constexpr char kIteratorName[] = "HX3STRING PipelineHash ZREAI";

struct LockAttributes {
    uint8_t bytes[24];
};
static_assert(sizeof(LockAttributes) == 24);

struct HashParameters {
    uint8_t bytes[56];
};
static_assert(sizeof(HashParameters) == 56);

void putU32(uint8_t* at, uint32_t value) {
    std::memcpy(at, &value, sizeof value);
}

// Only the word at 0x14 depends on the locking mode; bytes not set here stay zero.
HashParameters hashParameters(bool lockFree) {
    HashParameters p{};
    putU32(p.bytes + 0x0C, 8);
    putU32(p.bytes + 0x10, 8);
    putU32(p.bytes + 0x14, lockFree ? 12 : 4);
    putU32(p.bytes + 0x18, 2);
    putU32(p.bytes + 0x1C, 8);
    putU32(p.bytes + 0x20, 0xFFFFFFFF);
    return p;
}

void* hostHandleOf(const HX3StringContext* context) {
    return context->zrhx ? context->zrhx->hostHandle : nullptr;
}

// Releases every cached profile once, then the cache itself.
void releaseProfiles(HX3StringContext* context) {
    if (!context->tpCache) return;
    auto* factory = context->zrhx ? static_cast<zreaiFactory*>(context->zrhx->iteratorFactory) : nullptr;
    zreaiIterator* iterator = nullptr;
    if (factory) {
        const zreaiParameters parameters{0, context->tpCache};
        iterator = factory->vt->create(factory, &parameters, hostHandleOf(context), kIteratorName);
    }
    if (iterator) {
        // A slot holds a pointer to a profile, not the profile itself, so the pointer is copied
        // out before its release.
        for (void* slot = iterator->vt->first(iterator); slot; slot = iterator->vt->next(iterator)) {
            zrnlsTP* profile = nullptr;
            std::memcpy(&profile, slot, sizeof profile);
            if (profile) zrRelease(profile);
        }
        // The iterator was made over tpCache, so it goes before the cache does.
        zrRelease(iterator);
    }
    zrRelease(context->tpCache);
    context->tpCache = nullptr;
}

// Everything the context holds, then its own memory.
void tearDown(HX3StringContext* context) {
    releaseProfiles(context);
    if (context->lock) {
        zrRelease(context->lock);
        context->lock = nullptr;
    }
    for (HX3EncodingEntry& entry : context->entries) {
        if (entry.sm) zrRelease(entry.sm);
        entry.sm = nullptr;
    }
    // This comes last: the pool pointer is read from the very block being freed.
    zrPoolFree(context->pool, context);
}

bool build(HX3StringContext* context, const uint8_t* preloadMap, bool lockFree) {
    const zrKernelTable* table = kernel();
    context->nls = table ? table->nls : nullptr;
    if (!context->nls) return false;
    context->locale = context->nls->vt->getLocale(context->nls);
    if (!context->locale) return false;

    // A lock-free context keeps the null lock of its zeroed block, which the teardown skips.
    if (!lockFree) {
        const LockAttributes attributes{};
        context->lock = table->createLock(table, &attributes, hostHandleOf(context), kLockName);
        if (!context->lock) return false;
    }

    auto* factory = static_cast<zreaaFactory*>(context->zrhx->hashFactory);
    if (!factory) return false;
    const HashParameters parameters = hashParameters(lockFree);
    context->tpCache = factory->vt->create(factory, &parameters, hostHandleOf(context), kHashName);
    if (!context->tpCache) return false;

    if (preloadMap) {
        // preloadMap is read by encoding number and must hold HX3_CEI_COUNT bytes. One requested
        // encoding that fails makes the whole creation fail.
        for (int32_t cei = 0; cei < HX3_CEI_COUNT; ++cei) {
            if (preloadMap[cei] && HX3StringContextGetSMH(context, cei)) return false;
        }
    }
    // The common encoding is requested even when there is no map or the map leaves it out.
    return HX3StringContextGetSMH(context, HX3_CEI_COMMON) == 0;
}

}  // namespace
}  // namespace hx3

extern "C" HX3StringContext* HX3StringContextCreate(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* preloadMap,
                                                    uint32_t options) {
    using namespace hx3;
    if (!zrhx || !gcb) return nullptr;
    const bool lockFree = (options & HX3STRCTX_LOCKFREE) != 0;
    // A lock-free context lives in the instance's pool, others in the global one. With no instance
    // there is no pool, and creation returns null without a message.
    zrPool* pool = lockFree ? (gcb->instance ? gcb->instance->pool : nullptr) : zrhx->pool;
    if (!pool) return nullptr;
    // ZR_POOL_ZERO is needed: tearDown would otherwise release stray pointers after an early
    // failure.
    auto* context = static_cast<HX3StringContext*>(zrPoolAlloc(pool, sizeof(HX3StringContext), ZR_POOL_ZERO));
    if (!context) {
        report(gcb, kStatusNoMemory);
        return nullptr;
    }
    context->zrhx = zrhx;
    context->gcb = gcb;
    context->pool = pool;
    if (!build(context, preloadMap, lockFree)) {
        tearDown(context);
        return nullptr;
    }
    return context;
}

// Null is accepted, and the result is 0 either way.
extern "C" uint32_t HX3StringContextDestroy(HX3StringContext* context) {
    if (context) hx3::tearDown(context);
    return 0;
}
