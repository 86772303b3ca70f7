// The cache of transcoding profiles that descriptor code keeps in the program
// instance: keyed by source and target encoding, only ever looked up and
// added to here.
#include "strings/descriptor_core.h"
#include "strings/diagnostics.h"
#include "strings/profile_records.h"
#include "zr/eaa.h"

namespace hx3::desc {
namespace {

zreaaHash* cacheOf(const zrhxGcb* gcb) {
    if (!gcb || !gcb->instance) return nullptr;
    return static_cast<zreaaHash*>(gcb->instance->descriptorProfiles);
}

// Ends the program on the task that owns the context; on any other task the
// call goes on without the cache, as it does without a context.
void cacheOutOfMemory(zrhxGcb* gcb) {
    report(gcb, kMsgCacheNoMemory);
    if (ownsContext(gcb)) zrhxFatalExit(gcb, kMsgCacheNoMemory);
}

}  // namespace

bool findProfile(zrhxGcb* gcb, zrNls* nls, int32_t sourceCei, int32_t targetCei, Profile* profile) {
    profile->tp = nullptr;
    profile->owned = false;
    if (!nls) return false;
    zreaaHash* cache = cacheOf(gcb);
    ProfileKey key{static_cast<uint32_t>(sourceCei), static_cast<uint32_t>(targetCei)};
    if (cache) {
        void* slot = nullptr;
        uint32_t status = cache->vt->find(cache, &key, sizeof key, &slot);
        if (status == kStatusNoMemory) {
            cacheOutOfMemory(gcb);
            cache = nullptr;
        } else if (status == 0 && slot) {
            zrnlsTP* cached = *static_cast<zrnlsTP**>(slot);
            if (cached) {
                profile->tp = cached;
                return true;
            }
        }
    }
    ProfileOptions options{};
    options.kind = kProfileKind;
    zrnlsTP* made = nls->vt->tpCreate(nls, sourceCei, targetCei, &options, nullptr);
    if (!made) return false;
    profile->tp = made;
    if (!cache) {
        profile->owned = true;
        return true;
    }
    uint32_t status = cache->vt->add(cache, &made, &key, sizeof key);
    if (status == kStatusNoMemory) {
        // Where the program ends, nothing may be left holding the profile;
        // elsewhere it serves this call uncached.
        if (ownsContext(gcb)) zrRelease(made);
        cacheOutOfMemory(gcb);
    }
    // A profile the cache would not keep serves this call and is released.
    profile->owned = status != 0;
    return true;
}

void dropProfile(const Profile& profile) {
    if (profile.owned && profile.tp) zrRelease(profile.tp);
}

}  // namespace hx3::desc
