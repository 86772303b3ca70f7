// The entries that assign descriptors, UTF-16 text and host string objects
// to a string value (bytes are assigned where the central assignment is).
#include "strings/assign.h"
#include "strings/string_ops_internal.h"

namespace {

// 0 only for a varying descriptor into a varying target.
int32_t checkFlag(const void* descriptorPool, const _HX3String* target) {
    return descriptorPool && (target->flags & HX3STR_VARYING) ? 0 : 1;
}

int64_t wideBytes(int64_t units) {
    // A negative length passes through unchanged, so the central assignment still sees it and
    // resets the target to missing.
    if (units < 0) return units;
    // Doubling would overflow past INT64_MAX / 2, so the count stops at INT64_MAX - 1, which is
    // even and keeps units whole; 5 units give 10 bytes.
    return units > INT64_MAX / 2 ? INT64_MAX - 1 : 2 * units;
}

}  // namespace

extern "C" uint32_t HX3StrAssignWide(const char16_t* text, int64_t units, _HX3String* target) {
    return HX3StrAssignBytesEx(text, wideBytes(units), HX3_CEI_UTF16, units, 1, target, 0);
}

extern "C" uint32_t HX3StrAssignHostStr(const zrStringObject* source, _HX3String* target) {
    // A null object takes the same route with length -1, which stands for a missing value.
    if (!source) return target->ops->assignWide(nullptr, -1, target);
    return target->ops->assignWide(source->text, source->length, target);
}

extern "C" uint32_t HX3StrAssignCStr(const ZRHXC_CHARSTRING* source, _HX3String* target) {
    // The byte count also serves as the bound on characters, since no character takes less than
    // one byte.
    return HX3StrAssignBytesEx(source->s, source->curlen, static_cast<int32_t>(source->cei), source->curlen,
                               checkFlag(source->pool, target), target, 0);
}

extern "C" uint32_t HX3StrAssignCStrCei(const ZRHXC_CHARSTRING* source, int32_t cei, _HX3String* target) {
    int32_t check = checkFlag(source->pool, target);
    if (!(target->flags & HX3STR_ADAPTIVE))  // the bytes are taken to be in the target's encoding
        return HX3StrAssignBytesEx(source->s, source->curlen, target->cei, source->curlen, check, target, 0);
    // 0 selects the context's default encoding, resolved first so that the comparison below sees
    // the real one.
    if (cei == 0) cei = static_cast<int32_t>(target->ctx->zrhx->defaultCei);
    if (cei == target->cei)
        return HX3StrAssignBytesEx(source->s, source->curlen, cei, source->curlen, check, target, 0);
    uint32_t status = hx3::switchEncoding(target, cei);
    if (status) {
        hx3::resetToMissing(target);
        return status;
    }
    return HX3StrAssignBytesEx(source->s, source->curlen, cei, source->curlen, check, target, 1);
}

extern "C" uint32_t HX3StrAssignNStr(const ZRHXC_STRING* source, _HX3String* target) {
    int32_t check = checkFlag(source->pool, target);
    int32_t noAdapt = 0;
    // The text is UTF-16, yet an adaptive target takes outcei, and the text is then transcoded
    // into that.
    if ((target->flags & HX3STR_ADAPTIVE) && source->outcei != HX3_CEI_UTF16) {
        uint32_t status = hx3::switchEncoding(target, static_cast<int32_t>(source->outcei));
        if (status) {
            hx3::resetToMissing(target);
            return status;
        }
        // Without this bit the central assignment would find UTF-16 differing from the target's
        // encoding and adapt it again, undoing the switch to outcei.
        noAdapt = 1;
    }
    return HX3StrAssignBytesEx(source->s, wideBytes(source->curlen), HX3_CEI_UTF16, source->curlen, check, target,
                               noAdapt);
}
