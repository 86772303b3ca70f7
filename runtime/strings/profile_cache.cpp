// The cache of transcoding profiles of a string context, keyed by the pair
// (source cei, target cei). It is searched and extended without a lock.
#include <cstring>

#include "strings/profile_records.h"
#include "strings/string_ops_internal.h"

namespace hx3 {
namespace {

// 0 with *profile set or null, else the status to fail with.
uint32_t lookUp(HX3StringContext* context, const ProfileKey& key, zrnlsTP** profile) {
    void* slot = nullptr;
    *profile = nullptr;
    uint32_t status = context->tpCache->vt->find(context->tpCache, &key, sizeof key, &slot);
    if (status) {
        uint32_t result = HX3StrCheckStatus(context, status, "zreaaFind");
        if (result) return result;
    }
    if (slot) std::memcpy(profile, slot, sizeof *profile);
    return 0;
}

// Makes the pair's profile and caches it, or takes the one another thread
// cached first.
[[gnu::noinline]] uint32_t createProfile(HX3StringContext* context, const ProfileKey& key, zrnlsTP** profile) {
    ProfileOptions options{};
    options.kind = kProfileKind;
    void* hostHandle = context->zrhx ? context->zrhx->hostHandle : nullptr;
    const auto sourceCei = static_cast<int32_t>(key.source);
    const auto targetCei = static_cast<int32_t>(key.target);
    zrnlsTP* found = nullptr;
    // A status of the add that the status check clears goes on with a new
    // profile; a second such status in a row is taken as the failure.
    for (int attempt = 0;; ++attempt) {
        zrnlsTP* made = context->nls->vt->tpCreate(context->nls, sourceCei, targetCei, &options, hostHandle);
        if (!made) return HX3StrCheckStatus(context, kStatusNoProfile, "zrnlsTPCreate");

        uint32_t status = context->tpCache->vt->add(context->tpCache, &made, &key, sizeof key);
        if (status == 0) {
            *profile = made;
            return 0;
        }
        // The profile the cache holds for the pair is the answer: ours, or
        // that of another thread that cached the pair first.
        if (lookUp(context, key, &found) == 0 && found) {
            if (found != made) zrRelease(made);
            *profile = found;
            return 0;
        }
        // Released before the status check, which may end the program.
        zrRelease(made);
        uint32_t result = HX3StrCheckStatus(context, status, "zreaaAdd");
        if (result) return result;
        if (attempt > 0) return status;
    }
}

}  // namespace

uint32_t profileLookUpFurther(HX3StringContext* context, const ProfileKey& key, uint32_t status, void* slot,
                              zrnlsTP** profile) {
    if (status) {
        uint32_t result = HX3StrCheckStatus(context, status, "zreaaFind");
        if (result) return result;
    }
    if (slot) {
        zrnlsTP* found = nullptr;
        std::memcpy(&found, slot, sizeof found);
        if (found) {
            *profile = found;
            return 0;
        }
    }
    return createProfile(context, key, profile);
}

}  // namespace hx3

extern "C" uint32_t HX3StringContextGetTP(HX3StringContext* context, int32_t sourceCei, int32_t targetCei,
                                          zrnlsTP** profile) {
    if (!context || !profile) return hx3::kStatusUnavailable;
    return hx3::profileFor(context, sourceCei, targetCei, profile);
}
