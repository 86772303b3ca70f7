// Assignment of one string value to another, unchanged or into a named
// encoding.
#include "strings/assign.h"
#include "strings/string_ops_internal.h"

namespace {

constexpr uint32_t kOwnAltCopy = HX3STR_OWNPOOL | HX3STR_ALTVALID;

int32_t checkFlag(const _HX3String* source, const _HX3String* target) {
    return (source->flags & HX3STR_VARYING) && (target->flags & HX3STR_VARYING) ? 0 : 1;
}

// The bytes of the source that are assigned; a null source stays null.
int64_t sourceBytes(const _HX3String* source) {
    return source->curlen < 0 ? source->curlen : hx3::readLength(source);
}

// The characters a value of `bytes` readable bytes holds at most.
inline int64_t boundOf(const _HX3String* str, int64_t bytes) {
    if (str->flags & HX3STR_SBCS) return bytes;
    if (str->cei == HX3_CEI_UTF16) return bytes / 2;
    int64_t known = bytes;
    if ((str->flags & (HX3STR_OWNPOOL | 0x0200)) == (HX3STR_OWNPOOL | 0x0200) && str->charCount < known)
        known = str->charCount;
    int64_t declared = hx3::maxChars(str);
    return declared < known ? declared : known;
}

// The whole transcoding, for every case.
[[gnu::noinline]] uint32_t transcodeFully(_HX3String* source, int32_t cei, _HX3String* target) {
    if (!source) {
        if (target) return HX3StrCheckStatus(target->ctx, hx3::kStatusUnavailable, "HX3StrTranscode");
        return hx3::kStatusUnavailable;
    }
    if (!target) return hx3::kStatusUnavailable;
    if (target->flags & HX3STR_ADAPTIVE) {
        if (source == target) {
            if (cei == target->cei) return 0;
            return HX3StrCheckStatus(target->ctx, hx3::kStatusUnavailable, "HX3StrTranscode");
        }
    } else {
        if (cei != target->cei) return HX3StrCheckStatus(target->ctx, hx3::kStatusUnavailable, "HX3StrTranscode");
        if (source == target) return 0;
    }
    int64_t bound = hx3::characterBound(source);
    int32_t check = checkFlag(source, target);
    if (cei != target->cei) {
        uint32_t status = hx3::switchEncoding(target, cei);
        if (status) {
            hx3::resetToMissing(target);
            return status;
        }
    }
    return HX3StrAssignBytesEx(source->s, sourceBytes(source), source->cei, bound, check, target, 1);
}

}  // namespace

namespace hx3 {

int64_t characterBound(const _HX3String* str) {
    return boundOf(str, readLength(str));
}

}  // namespace hx3

extern "C" uint32_t HX3StrAssign(_HX3String* source, _HX3String* target) {
    if (source == target) return 0;
    if (!source) {
        hx3::resetToMissing(target);
        return 0;
    }
    int64_t bound = hx3::characterBound(source);
    int32_t check = checkFlag(source, target);
    bool viaCopy = !(source->flags & HX3STR_ADAPTIVE) && !(target->flags & HX3STR_ADAPTIVE) &&
                   source->cei != target->cei && target->cei == HX3_CEI_COMMON &&
                   (source->flags & HX3STR_OWNPOOL) && source->curlen >= 0;
    if (viaCopy) {
        if ((source->flags & kOwnAltCopy) != kOwnAltCopy) {
            uint32_t status = HX3StrMakeAltCopy(source);
            if (status) {
                hx3::resetToMissing(target);
                return status;
            }
        }
        int64_t copyBound = source->altLength < bound ? source->altLength : bound;
        return HX3StrAssignBytesEx(source->altData, source->altLength, HX3_CEI_COMMON, copyBound, check, target, 0);
    }
    return HX3StrAssignBytesEx(source->s, sourceBytes(source), source->cei, bound, check, target, 0);
}

// The usual transcoding is of one value into another that is already in the
// named encoding: nothing to adapt, nothing to refuse.
extern "C" uint32_t HX3StrTranscode(_HX3String* source, int32_t cei, _HX3String* target) {
    if (!source || !target || source == target || cei != target->cei) return transcodeFully(source, cei, target);
    const int64_t readable = hx3::readLength(source);
    const int64_t bound = boundOf(source, readable);
    const int64_t bytes = source->curlen < 0 ? source->curlen : readable;
    const int32_t check = checkFlag(source, target);
    // Bytes of another encoding never take the short road of a plain copy.
    if (source->cei != target->cei) return hx3::assignAcross(source->s, bytes, source->cei, bound, check, target);
    return HX3StrAssignBytesEx(source->s, bytes, source->cei, bound, check, target, 1);
}
