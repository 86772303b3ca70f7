// Doubles, 64-bit integers and decimals read from the text of a string
// value. The value itself is never changed.
#include <cstring>

#include "primitives/wide_trim.h"
#include "strings/assign.h"
#include "strings/decimal_internal.h"
#include "strings/convert_values.h"
#include "strings/string_ops_internal.h"

namespace {

// Decimal text read from other encodings: the longest text of a decimal,
// and room for one more character to tell a longer text.
constexpr int64_t kDecimalUnits = hx3::dec::kTextUnits;
constexpr int64_t kDecimalBuffer = kDecimalUnits + 2;
constexpr uint32_t kTrimWhiteSpace = 1;

// The host's length is trusted only within the value.
int64_t withinValue(int64_t bytes, int64_t curlen) {
    return bytes < 0 ? 0 : (bytes > curlen ? curlen : bytes);
}

// Bytes of the value without trailing white space.
int64_t trimmedBytes(const _HX3String* str) {
    if (str->curlen <= 0) return 0;
    if (str->cei == HX3_CEI_UTF16)
        return 2 * zrWTrimLen(reinterpret_cast<const char16_t*>(str->s), str->curlen / 2, ZR_TRIM_WHITESPACE);
    return withinValue(str->sm->vt->trimLength(str->sm, str->s, str->curlen, kTrimWhiteSpace), str->curlen);
}

// The indicator of a double read from text: present, or the kind of a
// missing double (the complement of bits 40 to 47, "-" for "_").
zrhxIndicator indicatorOf(double x, const _HX3String* str) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    if ((bits >> 48) != 0xFFFF) return hx3::kIndicatorPresent;
    if (str->flags & HX3STR_ANSI) return ZRHX_IND_NULL;
    auto c = static_cast<uint8_t>(~(bits >> 40) & 0xFF);
    if (c == '-') return ZRHX_IND_UNDERSCORE;
    if (c >= 'A' && c <= 'Z') return static_cast<zrhxIndicator>(c - 152);
    return ZRHX_IND_MISSING;
}

}  // namespace

extern "C" uint32_t HX3StrToDouble(_HX3String* str, double* value, zrhxIndicator* indicator) {
    const zrhxIndicator missing = (str->flags & HX3STR_ANSI) ? ZRHX_IND_NULL : ZRHX_IND_MISSING;
    if (str->curlen < 0) {
        *indicator = missing;
        return 0;
    }
    int64_t bytes = trimmedBytes(str);
    if (bytes <= 0) {
        *indicator = missing;
        return 0;
    }
    double x = 0;
    int64_t consumed = 0;
    uint32_t status = str->sm->vt->toDouble(str->sm, str->ctx->locale, str->s, bytes, 0, &x, &consumed);
    if (status && (status = HX3StrCheckStatus(str->ctx, status, nullptr))) {
        *indicator = missing;
        return status;
    }
    *value = x;
    *indicator = indicatorOf(x, str);
    return 0;
}

extern "C" uint32_t HX3StrToInt64(_HX3String* str, int64_t* value, zrhxIndicator* indicator) {
    int64_t bytes = str->curlen < 0 ? 0 : trimmedBytes(str);
    if (bytes <= 0) {
        *indicator = ZRHX_IND_NULL;
        return 0;
    }
    int64_t n = 0;
    int64_t consumed = 0;
    uint32_t status =
        str->sm->vt->toIntmax(str->sm, str->ctx->locale, str->s, bytes, ZRNLS_NUMBER_SIGNED, &n, &consumed);
    if (status == hx3::kStatusIntOverflow) {
        if (str->ctx->gcb) hx3::report(str->ctx->gcb, hx3::kMsgIntOverflow);
        *indicator = ZRHX_IND_NULL;
        return status;
    }
    if (status && (status = HX3StrCheckStatus(str->ctx, status, nullptr))) {
        *indicator = ZRHX_IND_NULL;
        return status;
    }
    *value = n;
    *indicator = hx3::kIndicatorPresent;
    return 0;
}

// Single-byte and multi-byte text is read from its first non-blank byte and
// as UTF-16, whole: a text longer than the stack buffer is read again into a
// block of the context's pool that holds it all (no character takes more
// units than bytes), so a long text of a short number keeps its value.
extern "C" uint32_t HX3StrToDecimal(_HX3String* str, zrhxDecimal* value, zrhxIndicator* indicator) {
    if (str->curlen < 0) {
        *indicator = ZRHX_IND_NULL;
        return 0;
    }
    HX3StringContext* context = str->ctx;
    char16_t buffer[kDecimalBuffer];
    const char16_t* text = buffer;
    char16_t* block = nullptr;
    int64_t units = 0;
    if (str->cei == HX3_CEI_UTF16) {
        text = reinterpret_cast<const char16_t*>(str->s);
        units = str->curlen / 2;
    } else {
        int64_t bytes = str->curlen == 0 ? 0 : withinValue(str->sm->vt->trimLength(str->sm, str->s, str->curlen,
                                                                                      kTrimWhiteSpace),
                                                             str->curlen);
        int32_t lead = 0;
        uint32_t status = str->sm->vt->justify(str->sm, str->s, bytes, ZRNLS_JUSTIFY_COUNT, 0, &lead, 0);
        if (status && (status = HX3StrCheckStatus(context, status, "zrnlsJustify"))) {
            *indicator = ZRHX_IND_NULL;
            return status;
        }
        int64_t from = withinValue(lead, bytes);
        int64_t written = 0;
        int64_t capacity = kDecimalBuffer;
        if (bytes - from > 0) {
            status = hx3::readOut(context, str->s + from, bytes - from, str->cei, HX3_CEI_UTF16, buffer,
                                  2 * capacity, &written);
            // A cut leaves at most one unit of the buffer free (a character
            // takes one or two): more than kDecimalUnits units may be a cut.
            if (!status && withinValue(written, 2 * capacity) / 2 > kDecimalUnits) {
                capacity = bytes - from + 2;
                block = static_cast<char16_t*>(
                    zrPoolAlloc(context->pool, static_cast<uint64_t>(capacity) * sizeof(char16_t), 0));
                if (!block) {
                    hx3::dec::refuseText(context->gcb, indicator);
                    return hx3::dec::kMsgFromTextRangeNoPS;
                }
                text = block;
                status = hx3::readOut(context, str->s + from, bytes - from, str->cei, HX3_CEI_UTF16, block,
                                      2 * capacity, &written);
            }
            if (status) {
                if (block) zrPoolFree(context->pool, block);
                *indicator = ZRHX_IND_NULL;
                return status;
            }
        }
        units = withinValue(written, 2 * capacity) / 2;
    }
    if (units <= 0) {
        *indicator = ZRHX_IND_NULL;
    } else {
        zrhxDecFromWide(context->zrhx, context->gcb, text, units, value, indicator);
    }
    if (block) zrPoolFree(context->pool, block);
    return 0;
}
