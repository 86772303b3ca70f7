// The encoding entries of a string context: made on first use, published
// once, never changed until the context is destroyed.
#include <sched.h>

#include "strings/diagnostics.h"
#include "strings/string_ops_internal.h"

namespace hx3 {
namespace {

uint32_t templateOf(const HX3StringContext* context, const zrnlsEncodingProps* props) {
    uint32_t flags = 0;
    if (context->gcb && (context->gcb->flags & ZRHX_GCB_ANSI)) flags |= HX3STR_ANSI;
    if (props->maxBytesPerChar == 1) flags |= HX3STR_SBCS;
    if (props->flags & 0x1) flags |= HX3STR_ENCPROP0;
    if (props->flags & 0x8) flags |= HX3STR_ENCPROP3;
    return flags;
}

// Stores the entry when it is still empty; *stored tells whether this call
// stored it. The properties are stored last, with release, so that a reader
// that sees them sees the whole entry. Returns 0, or the status of a lock
// that could not be taken (nothing is stored then).
uint32_t publish(HX3StringContext* context, HX3EncodingEntry* entry, const zrnlsEncodingProps* props, zrnlsSM* sm,
                 bool* stored) {
    const HX3StringOps* ops = props->maxBytesPerChar == 1 ? &HX3StringOpsSBCS : &HX3StringOpsMBCS;
    uint32_t flagTemplate = templateOf(context, props);
    *stored = false;
    if (context->lock) {
        if (uint32_t status = zrLockAcquire(context->lock, 1, 1)) return status;
        if (!__atomic_load_n(&entry->props, __ATOMIC_ACQUIRE) || !entry->sm) {
            entry->sm = sm;
            entry->ops = ops;
            entry->flagTemplate = flagTemplate;
            __atomic_store_n(&entry->props, props, __ATOMIC_RELEASE);
            *stored = true;
        }
        zrLockRelease(context->lock);
        return 0;
    }
    // Without a lock the entry is claimed first (through its spare word), so
    // that two publishers never both believe they won.
    uint32_t unclaimed = 0;
    if (__atomic_compare_exchange_n(&entry->reserved, &unclaimed, 1u, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        entry->sm = sm;
        entry->ops = ops;
        entry->flagTemplate = flagTemplate;
        __atomic_store_n(&entry->props, props, __ATOMIC_RELEASE);
        *stored = true;
        return 0;
    }
    // Another thread is completing the entry: wait for its last store.
    while (!__atomic_load_n(&entry->props, __ATOMIC_ACQUIRE)) sched_yield();
    return 0;
}

}  // namespace

const HX3EncodingEntry* ensureEntry(HX3StringContext* context, int32_t cei, uint32_t* status) {
    *status = HX3StringContextGetSMH(context, cei);
    if (*status) return nullptr;
    const HX3EncodingEntry* entry = presentEntry(context, cei);
    if (!entry) *status = kStatusUnavailable;
    return entry;
}

}  // namespace hx3

extern "C" uint32_t HX3StringContextGetSMH(HX3StringContext* context, int32_t cei) {
    using namespace hx3;
    if (!context) return kStatusUnavailable;
    if (static_cast<uint32_t>(cei) >= static_cast<uint32_t>(HX3_CEI_COUNT)) {
        if (context->gcb) report(context->gcb, kStatusBadCei, static_cast<int64_t>(cei));
        return kStatusBadCei;
    }
    if (presentEntry(context, cei)) return 0;

    zrNls* nls = context->nls;
    zrnlsSM* sm = nullptr;
    uint32_t status = nls->vt->smCreate(nls, cei, 0, &sm);
    if (status) {
        uint32_t result = HX3StrCheckStatus(context, status, "zrnlsSMCreate");
        if (result) {
            if (sm) zrRelease(sm);
            return result;
        }
    }
    if (!sm) return HX3StrCheckStatus(context, kStatusUnavailable, "zrnlsSMCreate");

    const zrnlsEncodingProps* props = nullptr;
    status = nls->vt->getEncodingProperties(nls, cei, &props);
    uint32_t result = status ? HX3StrCheckStatus(context, status, "zrnlsGetEncodingProperties") : 0;
    if (!result && !props) result = HX3StrCheckStatus(context, kStatusUnavailable, "zrnlsGetEncodingProperties");
    if (result) {
        zrRelease(sm);
        return result;
    }
    bool stored = false;
    status = publish(context, &context->entries[cei], props, sm, &stored);
    if (!stored) zrRelease(sm);
    if (status) {
        // Never on unlocked: the entry stays empty and the lock's status is
        // the failure (reported after the manager is given back, since the
        // check may end the program).
        uint32_t result = HX3StrCheckStatus(context, status, "zrLockAcquire");
        return result ? result : status;
    }
    return 0;
}
