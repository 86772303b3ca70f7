// Text into decimals: UTF-16 text trimmed of white space, single-byte text
// trimmed of the service's blank byte, the two descriptors, and the check
// that reports a failed conversion and makes its value null.
#include "hx3/decimal.h"
#include "primitives/mem.h"
#include "primitives/wide_trim.h"
#include "strings/decimal_internal.h"
#include "strings/diagnostics.h"

using namespace hx3::dec;

// The decimal itself is not touched, so callers must go by the indicator. A null gcb skips the
// message, but the value still becomes null.
void hx3::dec::refuseText(zrhxGcb* gcb, zrhxIndicator* indicator) {
    if (gcb) hx3::report(gcb, kMsgFromTextRangeNoPS);
    *indicator = ZRHX_IND_NULL;
}

// Can only take presence away: a good value returns with the indicator as the caller left it, so
// fromWide and fromBytes store ZRHX_IND_DECIMAL before they call. The status must hold the flags
// of that one conversion, which is why both reset it first.
extern "C" void zrhxDecCheckFromText(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrdecnmStatus* status,
                                     const zrhxDecimal* value, zrhxIndicator* indicator, int32_t precision,
                                     int32_t scale) {
    zrdecnm* service = serviceOf(zrhx);
    if (!service) {
        *indicator = ZRHX_IND_NULL;
        return;
    }
    // Both conditions must hold. The messages below depend on status flags alone, so a value that
    // checkValue refuses with neither of those flags set becomes null silently.
    if (service->vt->testStatus(status, ZRDECNM_ERRORS) == 0 && service->vt->checkValue(value) != 0) return;
    // Without a runtime context there is no reporter to tell.
    if (gcb) {
        // Range and division by zero are tested one after the other, not as alternatives, so one
        // conversion can report both.
        if (service->vt->testStatus(status, ZRDECNM_RANGE) != 0) {
            if (precision > 0)
                hx3::report(gcb, kMsgFromTextRange, static_cast<int64_t>(precision), static_cast<int64_t>(scale));
            else
                hx3::report(gcb, kMsgFromTextRangeNoPS);
        }
        if (service->vt->testStatus(status, ZRDECNM_DIVISION_BY_ZERO) != 0) hx3::report(gcb, kMsgFromTextDivideByZero);
    }
    *indicator = ZRHX_IND_NULL;
}

namespace {

// Text longer than the service takes is no decimal.
constexpr int64_t kServiceLimit = INT32_MAX;

void fromWide(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const char16_t* text, int64_t units, int32_t precision,
              int32_t scale, zrhxDecimal* result, zrhxIndicator* indicator) {
    // Trailing white space goes first, which bounds the loop over the leading part: for "  12 "
    // units is 5, end becomes 4, start stops at 2 and two units are converted. A null text or a
    // count of zero or less gives end 0 and so null below.
    int64_t end = units > 0 && text ? zrWTrimLen(text, units, ZR_TRIM_WHITESPACE) : 0;
    int64_t start = 0;
    while (start < end && zrWIsSpace(text[start])) ++start;
    zrdecnm* service = serviceOf(zrhx);
    // The length test has to come before the narrowing to int32_t in the service call. Each of
    // these refusals gives null without a message.
    if (start == end || !service || end - start > kServiceLimit) {
        *indicator = ZRHX_IND_NULL;
        return;
    }
    *indicator = ZRHX_IND_DECIMAL;
    // With a gcb instance this context outlives the call, so a flag left by an earlier operation
    // would make the check below refuse a good value if it were not reset.
    zrdecnmStatus* status = statusOf(service, gcb);
    service->vt->resetStatus(status);
    service->vt->fromWide(service->user, result, text + start, static_cast<int32_t>(end - start), precision, scale,
                          status);
    zrhxDecCheckFromText(zrhx, gcb, status, result, indicator, precision, scale);
}

// Works as fromWide does, but strips just the one byte value the service names as its blank; other
// white space stays in the text. The service is therefore needed before the trimming.
void fromBytes(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* bytes, int64_t length, int32_t precision,
               int32_t scale, zrhxDecimal* result, zrhxIndicator* indicator) {
    zrdecnm* service = serviceOf(zrhx);
    if (length <= 0 || !bytes || !service) {
        *indicator = ZRHX_IND_NULL;
        return;
    }
    uint32_t blank = service->blank;
    int64_t start = 0;
    int64_t end = length;
    while (start < end && bytes[start] == blank) ++start;
    while (end > start && bytes[end - 1] == blank) --end;
    if (start == end || end - start > kServiceLimit) {
        *indicator = ZRHX_IND_NULL;
        return;
    }
    *indicator = ZRHX_IND_DECIMAL;
    zrdecnmStatus* status = statusOf(service, gcb);
    service->vt->resetStatus(status);
    service->vt->fromChars(service->user, result, bytes + start, static_cast<int32_t>(end - start), precision,
                           scale, status);
    zrhxDecCheckFromText(zrhx, gcb, status, result, indicator, precision, scale);
}

}  // namespace

extern "C" zrhxDecimal* zrhxDecFromWidePS(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const char16_t* text, int64_t units,
                                          int32_t precision, int32_t scale, zrhxDecimal* result,
                                          zrhxIndicator* indicator) {
    // A precision of 0 stands for none, and the scale is dropped with it: 0 and 2 become -1 and
    // -1.
    if (precision == 0) precision = scale = kNoPrecision;
    fromWide(zrhx, gcb, text, units, precision, scale, result, indicator);
    return result;
}

extern "C" zrhxDecimal* zrhxDecFromWide(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const char16_t* text, int64_t units,
                                        zrhxDecimal* result, zrhxIndicator* indicator) {
    fromWide(zrhx, gcb, text, units, kNoPrecision, kNoPrecision, result, indicator);
    return result;
}

extern "C" zrhxDecimal* zrhxDecFromBytesPS(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* bytes,
                                           int64_t length, int32_t precision, int32_t scale, zrhxDecimal* result,
                                           zrhxIndicator* indicator) {
    if (precision == 0) precision = scale = kNoPrecision;
    fromBytes(zrhx, gcb, bytes, length, precision, scale, result, indicator);
    return result;
}

extern "C" zrhxDecimal* zrhxDecFromBytes(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* bytes, int64_t length,
                                         zrhxDecimal* result, zrhxIndicator* indicator) {
    fromBytes(zrhx, gcb, bytes, length, kNoPrecision, kNoPrecision, result, indicator);
    return result;
}

extern "C" void zrhxDecFromBytesLenPS(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* bytes, int64_t length,
                                      int64_t maxLength, int32_t precision, int32_t scale, zrhxDecimal* result,
                                      zrhxIndicator* indicator) {
    // A length of -4 makes maxLength the length; any other negative length reaches fromBytes
    // unchanged and gives null.
    zrhxDecFromBytesPS(zrhx, gcb, bytes, length == -4 ? maxLength : length, precision, scale, result, indicator);
}

extern "C" zrhxDecimal* zrhxDecFromNStr(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const ZRHXC_STRING* source,
                                        zrhxDecimal* result, zrhxIndicator* indicator) {
    int64_t units = source->curlen < 0 ? 0 : source->curlen;
    fromWide(zrhx, gcb, source->s, units, kNoPrecision, kNoPrecision, result, indicator);
    return result;
}

namespace {

// The text of a character descriptor through a varying national descriptor
// of the runtime's own on the program's pool, long enough for all of it (no
// character takes more units than bytes), so nothing is cut.
void throughOwn(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const ZRHXC_CHARSTRING* source, zrhxDecimal* result,
                zrhxIndicator* indicator) {
    ZRHXC_STRING own{};
    own.curlen = -1;
    // The extra unit keeps the capacity above zero for an empty or missing source; 40 bytes give
    // 41 units.
    own.maxlen = (source->curlen > 0 ? source->curlen : 0) + 1;
    own.pool = zrhx ? zrhx->pool : nullptr;
    own.outcei = 25;
    own.zrhx = zrhx;
    own.gcb = gcb;
    if (!own.pool) {
        *indicator = ZRHX_IND_NULL;
        return;
    }
    zrhxNStrAssignCStr(gcb, zrhx, source, &own);
    zrhxDecFromNStr(zrhx, gcb, &own, result, indicator);
    if (own.s) zrPoolFree(own.pool, own.s);
}

}  // namespace

extern "C" zrhxDecimal* zrhxDecFromCStr(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const ZRHXC_CHARSTRING* source,
                                        zrhxDecimal* result, zrhxIndicator* indicator) {
    // The work descriptor belongs to the instance and its earlier text is overwritten below, so it
    // cannot hold anything a caller still needs. Without a gcb or an instance there is none, and
    // the text goes through throughOwn.
    auto* work = gcb && gcb->instance ? static_cast<ZRHXC_STRING*>(gcb->instance->workNStr) : nullptr;
    // A text with more bytes than the work descriptor holds units could be
    // cut there into another number: it goes through a descriptor of its own.
    if (!work || source->curlen > work->maxlen) {
        throughOwn(zrhx, gcb, source, result, indicator);
        return result;
    }
    zrhxNStrAssignCStr(gcb, zrhx, source, work);
    zrhxDecFromNStr(zrhx, gcb, work, result, indicator);
    return result;
}
