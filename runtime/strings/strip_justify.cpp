// Stripping the blanks at either end of a value into a target, and the
// justification of a value's blanks, in place or into a copy.
#include "primitives/wide_trim.h"
#include "strings/compare_edit.h"
#include "strings/string_ops_internal.h"

namespace {

constexpr char kJustify[] = "zrnlsJustify";

// A null source leaves the target missing.
uint32_t missingFromNull(_HX3String* target) {
    return hx3::resetToMissing(target);
}

// Bytes of the text without its trailing blanks.
int64_t trailingTrimmed(const _HX3String* source, const uint8_t* data, int64_t length, int32_t mode) {
    if (length < 1) return 0;
    int64_t kept;
    if (source->cei == HX3_CEI_UTF16)
        kept = 2 * zrWTrimLen(reinterpret_cast<const char16_t*>(data), length / 2, mode);
    else
        kept = source->sm->vt->trimLength(source->sm, data, length, static_cast<uint32_t>(mode));
    return kept < 0 ? 0 : kept > length ? length : kept;
}

// The bound on the characters of the stripped text that the assignment may trust.
int64_t strippedBound(const _HX3String* source, int64_t length) {
    if (source->flags & HX3STR_SBCS) return length;
    if (source->cei == HX3_CEI_UTF16) return length / 2;
    int64_t known = length;
    if ((source->flags & hx3::kTrustedCharCount) == hx3::kTrustedCharCount && source->charCount < known)
        known = source->charCount;
    int64_t declared = hx3::maxChars(source);
    return declared < known ? declared : known;
}

}  // namespace

extern "C" uint32_t HX3StrStrip(_HX3String* source, _HX3String* target, uint32_t options) {
    using namespace hx3;
    if (!source || source->curlen < 0) return missingFromNull(target);
    if (!(options & (kStripLeading | kStripTrailing))) options |= kStripLeading | kStripTrailing;
    const uint8_t* data = source->s;
    int64_t length = source->curlen;
    if (options & kStripTrailing)
        length = trailingTrimmed(source, data, length, (options & kStripTrimMode) ? 1 : 0);
    if (options & kStripLeading) {
        int32_t count = 0;
        uint32_t status = source->sm->vt->justify(source->sm, const_cast<uint8_t*>(data), length, ZRNLS_JUSTIFY_COUNT,
                                                  0, &count, 0);
        if (status) {
            uint32_t result = HX3StrCheckStatus(source->ctx, status, kJustify);
            if (result) {
                resetToMissing(target);
                return result;
            }
        }
        // Never past the text, whatever the count says.
        int64_t skip = count < 0 ? 0 : count > length ? length : count;
        data += skip;
        length -= skip;
    }
    return HX3StrAssignBytesEx(data, length, source->cei, strippedBound(source, length), 1, target, 0);
}

extern "C" uint32_t HX3StrJustifyInPlace(_HX3String* str, uint32_t mode) {
    if (str->curlen <= 1) return 0;
    str->flags &= ~HX3STR_CACHED_FACTS;
    uint32_t status = str->sm->vt->justify(str->sm, str->s, str->curlen, mode, 0, nullptr, 0);
    if (!status) return 0;
    uint32_t result = HX3StrCheckStatus(str->ctx, status, kJustify);
    if (result) hx3::resetToMissing(str);
    return result;
}

extern "C" uint32_t HX3StrJustify(_HX3String* source, _HX3String* target, uint32_t mode) {
    if (!source || source->curlen < 0) {
        missingFromNull(target);
        return 0;
    }
    if (uint32_t status = target->ops->assign(source, target)) {
        hx3::resetToMissing(target);
        return status;
    }
    return HX3StrJustifyInPlace(target, mode);
}
