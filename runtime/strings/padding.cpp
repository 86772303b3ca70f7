// The missing value of a string (slot 3) and blank padding of a CHAR value
// up to its declared number of characters (slot 25).
#include "strings/string_ops_internal.h"

namespace hx3 {
namespace {

constexpr char kBlankPad[] = "zrnlsBlankPad";

// A pad failure leaves no partial length: null in ANSI mode, else empty.
uint32_t padFailure(_HX3String* str, uint32_t status) {
    str->curlen = (str->flags & HX3STR_ANSI) ? -1 : 0;
    return status;
}

// Writes blanks of the string's encoding over bytes at `at`; 0 or the
// status that the check did not clear.
uint32_t blanks(_HX3String* str, uint8_t* at, int64_t bytes) {
    int64_t written = 0;
    uint32_t status = str->sm->vt->blankPad(str->sm, at, bytes, 0, &written);
    return status ? HX3StrCheckStatus(str->ctx, status, kBlankPad) : 0;
}

void wideBlanks(uint8_t* at, int64_t units) {
    for (int64_t i = 0; i < units; ++i) {
        const char16_t blank = u' ';
        __builtin_memcpy(at + 2 * i, &blank, sizeof blank);
    }
}

}  // namespace

uint32_t ensureFullBuffer(_HX3String* str) {
    if (str->s && str->alloclen >= str->maxlen) return 0;
    uint32_t status = HX3StrReserve(str, str->maxlen, kReserveFlags);
    // A declared length of 0 needs no buffer at all.
    if (status || (!str->s && str->maxlen > 0) || str->alloclen < str->maxlen) {
        str->curlen = -1;
        return kStatusNoMemory;
    }
    return 0;
}

uint32_t resetToMissing(_HX3String* str) {
    if (str->flags & HX3STR_NULLABLE) {
        str->flags &= ~HX3STR_CACHED_FACTS;
        str->curlen = -1;
        return 0;
    }
    return str->ops->setMissing(str);
}

}  // namespace hx3

extern "C" uint32_t HX3StrSetMissingSBCS(_HX3String* str) {
    using namespace hx3;
    str->flags &= ~HX3STR_CACHED_FACTS;
    if (str->flags & HX3STR_NULLABLE) {
        str->curlen = -1;
        return 0;
    }
    if (uint32_t status = ensureFullBuffer(str)) return status;
    int64_t written = 0;
    uint32_t status = str->sm->vt->blankPad(str->sm, str->s, str->maxlen, 0, &written);
    if (status) {
        uint32_t result = HX3StrCheckStatus(str->ctx, status, kBlankPad);
        if (result) {
            str->curlen = 0;
            return result;
        }
    }
    str->curlen = str->maxlen;
    return 0;
}

extern "C" uint32_t HX3StrSetMissingMBCS(_HX3String* str) {
    using namespace hx3;
    str->flags &= ~HX3STR_CACHED_FACTS;
    if (str->flags & HX3STR_NULLABLE) {
        str->curlen = -1;
        return 0;
    }
    if (uint32_t status = ensureFullBuffer(str)) return status;
    str->curlen = 0;
    if (str->cei == HX3_CEI_UTF16) {
        wideBlanks(str->s, str->maxlen / 2);
        // An odd declared length leaves half a unit: it is zero, not stale.
        if (str->maxlen & 1) str->s[str->maxlen - 1] = 0;
        str->curlen = str->maxlen;
        return 0;
    }
    const int64_t count = maxChars(str);
    const int64_t bytes = blankWidth(propsOf(str)) * count;
    str->curlen = bytes;
    if (bytes > 0) {
        if (uint32_t result = blanks(str, str->s, bytes)) return padFailure(str, result);
    }
    str->charCount = count;
    str->flags |= HX3STR_CHARCNT;
    return 0;
}

extern "C" uint32_t HX3StrBlankPadSBCS(_HX3String* str) {
    using namespace hx3;
    str->flags &= ~HX3STR_CACHED_FACTS;
    clampToReadable(str);
    if (str->curlen >= str->maxlen) return 0;
    const int64_t from = str->curlen > 0 ? str->curlen : 0;
    if (uint32_t status = ensureFullBuffer(str)) return status;
    if (uint32_t result = blanks(str, str->s + from, str->maxlen - from)) return padFailure(str, result);
    str->curlen = str->maxlen;
    return 0;
}

extern "C" uint32_t HX3StrBlankPadMBCS(_HX3String* str) {
    using namespace hx3;
    str->flags &= ~HX3STR_CACHED_FACTS;
    clampToReadable(str);
    if (uint32_t status = ensureFullBuffer(str)) return status;
    if (str->curlen < 0) str->curlen = 0;
    if (str->cei == HX3_CEI_UTF16) {
        if (str->curlen < str->maxlen) {
            wideBlanks(str->s + str->curlen, (str->maxlen - str->curlen) / 2);
            if ((str->maxlen - str->curlen) & 1) str->s[str->maxlen - 1] = 0;  // half a unit: zero
        }
        str->curlen = str->maxlen;
        return 0;
    }
    const int64_t limit = maxChars(str);
    int64_t count = 0;
    if (str->curlen > 0) {
        if (oneBytePerChar(str)) {
            count = str->curlen;
        } else {
            uint32_t status = str->sm->vt->numChars(str->sm, str->s, str->curlen, 0, &count);
            if (status) {
                uint32_t result = HX3StrCheckStatus(str->ctx, status, "zrnlsNumChars");
                if (result) return padFailure(str, result);
            }
        }
    }
    if (count > limit) {
        // Too many characters for the declared length: cut after the last
        // one that fits instead of padding backwards.
        int64_t cut = 0;
        uint32_t status = HX3StrTruncateText(str->ctx, str->s, str->curlen, str->cei, limit, 0, &cut);
        if (status) return padFailure(str, status);
        str->curlen = cut;
        count = limit;
    }
    const int64_t width = blankWidth(propsOf(str));
    int64_t pad = width * (limit - count);
    // Never past the buffer, whatever the service counted.
    if (str->curlen + pad > str->maxlen) pad = (str->maxlen - str->curlen) / width * width;
    const int64_t from = str->curlen;
    str->curlen += pad;
    if (pad > 0) {
        if (uint32_t result = blanks(str, str->s + from, pad)) return padFailure(str, result);
    }
    str->charCount = limit;
    str->flags |= HX3STR_CHARCNT;
    return 0;
}
