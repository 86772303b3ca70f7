// The transcoding assignments of descriptors: character to national,
// national to character, character to character across encodings, and raw
// bytes in an encoding to either kind.
#include "hx3/descriptor.h"
#include "strings/descriptor_core.h"
#include "strings/diagnostics.h"

namespace {

using namespace hx3::desc;

constexpr int32_t kUtf16 = 25;

// How one transcoding assignment is done and finished.
struct Transcoding {
    zrhxGcb* gcb;
    zrhxGlobalBlock* zrhx;          // national-language object and policy
    zrhxGlobalBlock* missingZrhx;   // the missing rule after failure A
    const void* text;
    int64_t bytes;
    int32_t sourceCei;
    int32_t targetCei;
    bool quietFailureA;             // failure A only without the no-warnings flag
    bool finishAsCopy;              // pad a fixed target, as a same-kind copy would
};

void setMissing(zrhxGlobalBlock* zrhx, ZRHXC_STRING* target) { zrhxNStrSetMissing(zrhx, target); }
void setMissing(zrhxGlobalBlock* zrhx, ZRHXC_CHARSTRING* target) { zrhxCStrSetMissing(zrhx, target); }

void finish(const Transcoding& call, ZRHXC_STRING* target, int64_t units) {
    if (call.finishAsCopy) finishNational(target, units);
    else target->curlen = units;
}
void finish(const Transcoding& call, ZRHXC_CHARSTRING* target, int64_t bytes) {
    if (call.finishAsCopy) finishCharacter(nlsOf(call.zrhx), target, bytes);
    else target->curlen = bytes;
}

template <typename Descriptor>
void failureA(const Transcoding& call, Descriptor* target) {
    if (call.gcb && !(call.quietFailureA && noWarnings(call.gcb))) hx3::report(call.gcb, kMsgTranscodeFailed);
    setMissing(call.missingZrhx, target);
}

template <typename Descriptor>
void failureB(const Transcoding& call, Descriptor* target) {
    if (!noWarnings(call.gcb)) hx3::report(call.gcb, kMsgTranscodeFailed);
    setMissing(call.zrhx, target);
}

// Judges a substituted character by the policy: true to go on as success.
// Without a runtime context, or on a task that does not own it, the error
// policy cannot end the program; the caller then sets the target missing.
bool acceptSubstitution(const Transcoding& call) {
    uint32_t policy = call.zrhx ? call.zrhx->transcodePolicy : 0;
    if (policy == ZRHX_POLICY_IGNORE) return true;
    if (policy == ZRHX_POLICY_WARN) {
        if (!noWarnings(call.gcb)) hx3::report(call.gcb, kMsgSubstituted);
        return true;
    }
    if (!call.gcb) return false;
    hx3::report(call.gcb, kMsgTranscodeFailed);
    if (hx3::ownsContext(call.gcb)) zrhxFatalExit(call.gcb, kMsgTranscodeFailed);
    return false;
}

template <typename Descriptor>
void transcodeInto(const Transcoding& call, Descriptor* target) {
    constexpr int64_t kUnit = sizeof(*target->s);
    zrNls* nls = nlsOf(call.zrhx);
    // Lengths beyond the host's signed 32 bits cannot be passed on.
    if (!nls || call.bytes > kHostLengthLimit) return failureA(call, target);
    int64_t estimate = 0;
    if (nls->vt->byteEstimate(nls, call.sourceCei, call.text, call.bytes, call.targetCei, &estimate) != 0)
        return failureA(call, target);
    if (estimate < 0) estimate = 0;
    if (estimate > kHostLengthLimit) estimate = kHostLengthLimit;
    Profile profile;
    if (!findProfile(call.gcb, nls, call.sourceCei, call.targetCei, &profile)) return failureA(call, target);

    int64_t need = estimate / kUnit;
    int64_t room = capacity(target, need);
    int64_t n = room < need ? room : need;
    int64_t written = 0;
    uint32_t status =
        profile.tp->vt->transcode(profile.tp, call.text, call.bytes, target->s, n * kUnit, &written, nullptr);
    dropProfile(profile);

    if (status == kStatusCut) {
        if (!noWarnings(call.gcb)) hx3::report(call.gcb, kMsgCut);
        status = 0;
    } else if (status == kStatusSubstituted || status == kStatusSubstitutedAlt) {
        if (!acceptSubstitution(call)) return setMissing(call.zrhx, target);
        status = 0;
    }
    if (status != 0 || written < 0 || written / kUnit > n) return failureB(call, target);
    finish(call, target, written / kUnit);
}

}  // namespace

extern "C" void zrhxCStrAssign(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const ZRHXC_CHARSTRING* source,
                               ZRHXC_CHARSTRING* target) {
    if (source == target) return;
    zrhxCStrAssignBytes(gcb, zrhx, source->s, source->curlen < 0 ? -1 : source->curlen,
                        static_cast<int32_t>(source->cei), target);
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrAssignBytes(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const void* bytes,
                                                 int64_t count, int32_t cei, ZRHXC_CHARSTRING* target) {
    if (count < 0) return zrhxCStrSetMissing(target->zrhx, target);
    zrNls* nls = nlsOf(zrhx);
    int32_t targetCei = static_cast<int32_t>(target->cei);
    bool plain = nls ? nls->vt->needTP(nls, cei, targetCei, 0) == 0 : cei == targetCei;
    if (plain) {
        copyCharacter(nls, bytes, count, target);
        return target;
    }
    Transcoding call{gcb, zrhx, target->zrhx, bytes, count, cei, targetCei, false, true};
    transcodeInto(call, target);
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrAssignCStr(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const ZRHXC_CHARSTRING* source,
                                            ZRHXC_STRING* target) {
    return zrhxNStrAssignBytes(gcb, zrhx, source->s, source->curlen < 0 ? -1 : source->curlen,
                               static_cast<int32_t>(source->cei), target);
}

extern "C" ZRHXC_STRING* zrhxNStrAssignBytes(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const void* bytes,
                                             int64_t count, int32_t cei, ZRHXC_STRING* target) {
    if (count < 0) return zrhxNStrSetMissing(zrhx, target);
    Transcoding call{gcb, zrhx, zrhx, bytes, count, cei, kUtf16, false, false};
    transcodeInto(call, target);
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrAssignNStr(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const ZRHXC_STRING* source,
                                                ZRHXC_CHARSTRING* target) {
    if (source->curlen < 0) return zrhxCStrSetMissing(zrhx, target);
    // Twice a length above 2^30 - 1 units no longer fits the host's lengths.
    int64_t bytes = source->curlen > kHostLengthLimit ? kHostLengthLimit + 1 : 2 * source->curlen;
    Transcoding call{gcb, zrhx, zrhx, source->s, bytes, kUtf16, static_cast<int32_t>(target->cei), true, false};
    transcodeInto(call, target);
    return target;
}
