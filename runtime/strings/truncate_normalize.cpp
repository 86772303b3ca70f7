// Cutting a value to its declared number of characters (slot 26), fixing
// the length after the buffer was written directly (slot 28), and the bytes
// a value needs in another encoding (slot 29).
#include "strings/string_ops_internal.h"

namespace hx3 {
namespace {

constexpr int64_t kWholeLength = -4;

bool isChar(const _HX3String* str) {
    return !(str->flags & HX3STR_VARYING);
}

// Pads a CHAR value shorter than its declared length.
uint32_t padIfShort(_HX3String* str) {
    if (isChar(str) && str->curlen >= 0 && str->curlen < str->maxlen) return str->ops->blankPad(str);
    return 0;
}

uint32_t failReset(_HX3String* str, uint32_t status) {
    resetToMissing(str);
    return status;
}

// Bytes of the first maxChars characters of the value.
uint32_t cutToMaxChars(_HX3String* str) {
    int64_t cut = 0;
    uint32_t status = HX3StrTruncateText(str->ctx, str->s, str->curlen, str->cei, maxChars(str), 0, &cut);
    if (status) return status;
    str->curlen = cut;
    return 0;
}

}  // namespace
}  // namespace hx3

extern "C" uint32_t HX3StrTruncate(_HX3String* str) {
    using namespace hx3;
    str->flags &= ~HX3STR_CACHED_FACTS;
    if (str->curlen < 0) {
        // Only a value that may be null stays null; any other length below
        // zero is no value at all and becomes the missing value.
        if (str->curlen == -1 && (str->flags & HX3STR_NULLABLE)) return 0;
        return resetToMissing(str);
    }
    clampToReadable(str);
    if (str->curlen > 0) {
        const int64_t limit = maxChars(str);
        const bool fits = (oneBytePerChar(str) && str->curlen <= limit) ||
                          (str->cei == HX3_CEI_UTF16 && str->curlen / 2 <= limit);
        if (!fits) {
            if (uint32_t status = cutToMaxChars(str)) return failReset(str, status);
        }
    }
    if (!isChar(str)) return 0;
    if (uint32_t status = padIfShort(str)) return failReset(str, status);
    return 0;
}

extern "C" uint32_t HX3StrNormalizeLength(_HX3String* str) {
    using namespace hx3;
    str->flags &= ~HX3STR_CACHED_FACTS;
    if (str->curlen >= str->maxlen || str->curlen == kWholeLength) str->curlen = str->maxlen;
    // A value that cannot be made missing (a fixed one whose buffer cannot
    // be had for its blanks) is no value: that is the answer, not success.
    if (str->curlen < 0) return resetToMissing(str);
    clampToReadable(str);
    const int64_t limit = maxChars(str);
    if (str->curlen > limit) {
        int64_t count = 0;
        if (oneBytePerChar(str)) {
            count = str->curlen;
        } else if (str->cei == HX3_CEI_UTF16) {
            count = str->curlen / 2;
        } else {
            uint32_t status = str->sm->vt->numChars(str->sm, str->s, str->curlen, 0, &count);
            if (status) {
                if (uint32_t result = HX3StrCheckStatus(str->ctx, status, "zrnlsNumChars"))
                    return failReset(str, result);
            }
        }
        if (count > limit) {
            if (uint32_t status = cutToMaxChars(str)) return failReset(str, status);
            if (!isChar(str)) return 0;
        }
    }
    if (uint32_t status = padIfShort(str)) return failReset(str, status);
    return 0;
}

// A measurement: the value, its cached facts and an open stream stay as
// they are.
extern "C" uint32_t HX3StrByteEstimate(_HX3String* str, int32_t targetCei, int64_t* bytes) {
    using namespace hx3;
    zrNls* nls = str->ctx ? str->ctx->nls : nullptr;
    if (!nls) return kStatusUnavailable;
    int64_t estimate = 0;
    const int64_t length = readLength(str);
    uint32_t status = nls->vt->byteEstimate(nls, str->cei, str->s, length, targetCei, &estimate);
    if (status) {
        if (uint32_t result = HX3StrCheckStatus(str->ctx, status, "zrnlsByteEstimate")) return result;
    }
    *bytes = estimate;
    return 0;
}
