// Decimals as UTF-16 text: into a caller's buffer, a national descriptor or
// (through the program instance's work descriptor) a character descriptor,
// and the check that reports a failed conversion.
#include <cstring>

#include "hx3/decimal.h"
#include "strings/decimal_internal.h"
#include "strings/descriptor_core.h"
#include "strings/diagnostics.h"

namespace hx3::dec {

// Turns a decimal into UTF-16 digits through the service held by the global block, and stores them
// in a plain buffer, a national descriptor or a character descriptor. Each conversion goes through
// convertToText, which clears the shared status first; zrhxDecCheckToText must then read that
// status before another conversion overwrites it. A national target is written directly when its
// buffer allows, otherwise by way of a local array. A character target gets its text from a
// national descriptor filled first, and takes it whole or becomes missing.
int32_t serviceScale(zrdecnm* service, int32_t precision, int32_t scale, const zrhxDecimal* value) {
    if (precision != 0 || scale < 1) return scale;
    int64_t held = -static_cast<int64_t>(service->vt->exponent(value));
    if (held < 0) held = 0;
    if (scale <= held) return -1;
    // Widening stops where the digits would pass kShownDigits. With 2 fraction digits held, a
    // scale of 5 and room for 1 more digit, m is 2 + 1 = 3; with no room m does not exceed held
    // and -1 is passed.
    int64_t room = kShownDigits - static_cast<int64_t>(service->vt->digits(value));
    int64_t wanted = scale - held;
    int64_t m = held + (room < wanted ? room : wanted);
    return m > held ? static_cast<int32_t>(m) : -1;
}

int32_t convertToText(zrdecnm* service, zrdecnmStatus* status, int32_t precision, int32_t scale,
                      const zrhxDecimal* value, char16_t* buffer, int64_t capacity, uint32_t flags) {
    int32_t passed = serviceScale(service, precision, scale, value);
    if (capacity < 0) capacity = 0;
    // The service takes a 32-bit capacity, so the value is clamped before the cast; a larger one
    // could otherwise turn negative.
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    service->vt->resetStatus(status);
    return service->vt->toWide(service->user, value, buffer, static_cast<int32_t>(capacity), precision, passed,
                               flags, status);
}

// A precision of 0 or less selects the NoPS codes, which zrhxDecCheckToText reports without the
// precision and scale arguments.
uint32_t toTextFailure(zrdecnm* service, const zrdecnmStatus* status, int32_t precision) {
    bool range = service->vt->testStatus(status, ZRDECNM_RANGE) != 0;
    if (precision > 0) return range ? kMsgToTextRange : kMsgToTextFailed;
    return range ? kMsgToTextRangeNoPS : kMsgToTextFailedNoPS;
}

int32_t toText(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrdecnm* service, zrdecnmStatus* status, int32_t precision,
               int32_t scale, const zrhxDecimal* value, char16_t* buffer, int64_t capacity, uint32_t flags) {
    int32_t units = convertToText(service, status, precision, scale, value, buffer, capacity, flags);
    return zrhxDecCheckToText(zrhx, gcb, status, precision, scale, units);
}

}  // namespace hx3::dec

using namespace hx3::dec;

extern "C" int32_t zrhxDecCheckToText(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrdecnmStatus* status,
                                      int32_t precision, int32_t scale, int32_t units) {
    zrdecnm* service = serviceOf(zrhx);
    if (!service) return 0;
    // A count of 0 is a failure even with no error bit set, and a nonzero count is dropped when an
    // error bit is set. Callers therefore see 0 for every failure.
    if (units != 0 && service->vt->testStatus(status, ZRDECNM_ERRORS) == 0) return units;
    // Without a runtime context there is no reporter to tell.
    if (!gcb) return 0;
    uint32_t code = toTextFailure(service, status, precision);
    if (precision > 0)
        hx3::report(gcb, code, static_cast<int64_t>(precision), static_cast<int64_t>(scale));
    else
        hx3::report(gcb, code);
    return 0;
}

extern "C" int32_t zrhxDecToWide(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t precision, int32_t scale,
                                 const zrhxDecimal* value, zrhxIndicator indicator, char16_t* buffer,
                                 int64_t capacity, uint32_t flags) {
    // A null value leaves the buffer untouched and reports nothing, so its 0 looks the same as
    // that of a failed conversion.
    if (indicator == ZRHX_IND_NULL) return 0;
    zrdecnm* service = serviceOf(zrhx);
    if (!service) return 0;
    return toText(zrhx, gcb, service, statusOf(service, gcb), precision, scale, value, buffer, capacity, flags);
}

namespace {

// The conversion into a national target under one status context.
ZRHXC_STRING* assignNational(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrdecnmStatus* status, int32_t precision,
                             int32_t scale, const zrhxDecimal* value, zrhxIndicator indicator,
                             ZRHXC_STRING* target) {
    if (indicator == ZRHX_IND_NULL) return zrhxNStrSetMissing(zrhx, target);
    zrdecnm* service = serviceOf(zrhx);
    if (!service) {
        target->curlen = 0;
        return target;
    }
    // Only a pooled target still below maxlen can be enlarged; for others a text that does not fit
    // is a failure to report.
    const bool grows = target->pool && target->alloclen < target->maxlen;
    if (target->alloclen == target->maxlen || target->alloclen >= kLocalUnits) {
        // Never past the declared length, even where the buffer holds more.
        int64_t capacity = target->alloclen < target->maxlen ? target->alloclen : target->maxlen;
        if (!target->s) capacity = 0;
        int32_t units = convertToText(service, status, precision, scale, value, target->s, capacity, 0);
        // A text longer than the buffer of a target that grows is made
        // locally instead, and the target grows to it.
        bool shortOfRoom = units == 0 && grows &&
                           service->vt->testStatus(status, ZRDECNM_ERRORS & ~ZRDECNM_INSUFFICIENT_STORAGE) == 0 &&
                           service->vt->testStatus(status, ZRDECNM_INSUFFICIENT_STORAGE) != 0;
        if (!shortOfRoom) {
            target->curlen = zrhxDecCheckToText(zrhx, gcb, status, precision, scale, units);
            return target;
        }
    }
    char16_t local[kTextUnits];
    // The limit is maxlen, not alloclen, so a text too long for the declared length fails here
    // instead of being cut by the copy below.
    int64_t capacity = target->maxlen < kTextUnits ? target->maxlen : kTextUnits;
    int64_t length = toText(zrhx, gcb, service, status, precision, scale, value, local, capacity, 0);
    int64_t room = target->maxlen;
    if (grows)
        room = target->alloclen < length ? zrhxNStrGrow(target, length) : target->alloclen;
    int64_t n = length < room ? length : room;
    // The buffer pointer is tested after the growth, which may have left the target without one;
    // the value is then empty.
    if (n < 0 || !target->s) n = 0;
    if (n > 0) std::memcpy(target->s, local, static_cast<size_t>(n) * sizeof(char16_t));
    target->curlen = n;
    return target;
}

}  // namespace

extern "C" ZRHXC_STRING* zrhxNStrAssignDecimal(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t precision,
                                               int32_t scale, const zrhxDecimal* value, zrhxIndicator indicator,
                                               ZRHXC_STRING* target) {
    zrdecnm* service = serviceOf(zrhx);
    // The status may stay null without a service, because assignNational looks the service up
    // itself and returns before it uses the status.
    zrdecnmStatus* status = service ? statusOf(service, gcb) : nullptr;
    return assignNational(zrhx, gcb, status, precision, scale, value, indicator, target);
}

namespace {

// The national text of a decimal goes into a character target only whole: a
// cut would leave another number there. A text longer than the target
// declares fails as a text longer than the room given does, and leaves the
// target missing.
ZRHXC_CHARSTRING* assignWhole(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t precision, int32_t scale,
                              const ZRHXC_STRING* text, ZRHXC_CHARSTRING* target) {
    zrNls* nls = hx3::desc::nlsOf(zrhx);
    int64_t bytes = 0;
    // The estimate is read only after the call has returned 0. Empty or missing text, no host
    // service or a failed estimate all skip the check and leave the outcome to the ordinary
    // assignment.
    if (text->curlen > 0 && nls &&
        nls->vt->byteEstimate(nls, 25, text->s, text->curlen * static_cast<int64_t>(sizeof(char16_t)),
                              static_cast<int32_t>(target->cei), &bytes) == 0 &&
        bytes > target->maxlen) {
        if (gcb) {
            if (precision > 0)
                hx3::report(gcb, kMsgToTextFailed, static_cast<int64_t>(precision), static_cast<int64_t>(scale));
            else
                hx3::report(gcb, kMsgToTextFailedNoPS);
        }
        return zrhxCStrSetMissing(zrhx, target);
    }
    return zrhxCStrAssignNStr(gcb, zrhx, text, target);
}

}  // namespace

extern "C" ZRHXC_CHARSTRING* zrhxCStrAssignDecimal(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t precision,
                                                   int32_t scale, const zrhxDecimal* value,
                                                   zrhxIndicator indicator, ZRHXC_CHARSTRING* target) {
    zrdecnm* service = serviceOf(zrhx);
    zrdecnmStatus* status = service ? statusOf(service, gcb) : nullptr;
    auto* work = gcb && gcb->instance ? static_cast<ZRHXC_STRING*>(gcb->instance->workNStr) : nullptr;
    if (work) {
        // The work descriptor's earlier value is overwritten. A null decimal makes it missing, and
        // assignWhole passes that on without an estimate.
        assignNational(zrhx, gcb, status, precision, scale, value, indicator, work);
        return assignWhole(zrhx, gcb, precision, scale, work, target);
    }
    // Without a work descriptor the text is made in a fixed one of its own.
    if (indicator == ZRHX_IND_NULL) return zrhxCStrSetMissing(zrhx, target);
    char16_t local[kTextUnits];
    ZRHXC_STRING own{};
    // Equal lengths and a null pool send assignNational down its direct path and keep it from
    // trying to grow this stack buffer.
    own.maxlen = own.alloclen = kTextUnits;
    own.s = local;
    own.outcei = 25;
    own.zrhx = zrhx;
    own.gcb = gcb;
    assignNational(zrhx, gcb, status, precision, scale, value, indicator, &own);
    return assignWhole(zrhx, gcb, precision, scale, &own, target);
}
