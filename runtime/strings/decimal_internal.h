// Internal: what every decimal function stands on: the host's decimal
// service, the status context of a call and the messages.
#pragma once

#include <cstdint>

#include "hx3/decimal.h"
#include "zr/decimal.h"

namespace hx3::dec {

inline constexpr uint32_t kMsgFromTextDivideByZero = 0x817FF23B;
inline constexpr uint32_t kMsgFromTextRange = 0x817FF23C;        // precision, scale
inline constexpr uint32_t kMsgFromTextRangeNoPS = 0x817FF23D;
inline constexpr uint32_t kMsgToTextRange = 0x817FF23E;          // precision, scale
inline constexpr uint32_t kMsgToTextRangeNoPS = 0x817FF23F;
inline constexpr uint32_t kMsgToTextFailed = 0x817FF240;         // precision, scale
inline constexpr uint32_t kMsgToTextFailedNoPS = 0x817FF241;

inline constexpr int32_t kShownDigits = 52;   // digits of a value shown without a precision
inline constexpr int32_t kLocalUnits = 62;    // a target buffer this large converts in place
inline constexpr int32_t kNoPrecision = -1;   // what the conversions from text pass for none
// The longest text of a decimal: the service's longest, and the zeros that
// the scale rule may add to it (at most kShownDigits units with the point).
// Every buffer that holds the text of a decimal, or text to be read as one,
// has this many units, so every value the service holds goes through.
inline constexpr int32_t kTextUnits = ZRDECNM_TEXT_UNITS + kShownDigits;

inline zrdecnm* serviceOf(const zrhxGlobalBlock* zrhx) {
    return zrhx ? static_cast<zrdecnm*>(zrhx->decimal) : nullptr;
}

// The program instance's status context when there is a runtime context,
// else the service's default one.
inline zrdecnmStatus* statusOf(zrdecnm* service, zrhxGcb* gcb) {
    if (gcb && gcb->instance) return reinterpret_cast<zrdecnmStatus*>(gcb->instance->decimalStatus);
    return service->defaultStatus;
}

// The scale handed to the service by the conversions to text.
int32_t serviceScale(zrdecnm* service, int32_t precision, int32_t scale, const zrhxDecimal* value);

// Scale rule, reset and conversion into a buffer of `capacity` units, with
// no check: the units written, 0 on failure.
int32_t convertToText(zrdecnm* service, zrdecnmStatus* status, int32_t precision, int32_t scale,
                      const zrhxDecimal* value, char16_t* buffer, int64_t capacity, uint32_t flags);

// The message of a failed conversion to text, by its status.
uint32_t toTextFailure(zrdecnm* service, const zrdecnmStatus* status, int32_t precision);

// A text that cannot be read whole (longer than the buffer it goes
// through) is no decimal: the value is null, with the message of a value
// out of range.
void refuseText(zrhxGcb* gcb, zrhxIndicator* indicator);

// Scale rule, reset, conversion and check into a buffer of `capacity` units.
int32_t toText(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrdecnm* service, zrdecnmStatus* status, int32_t precision,
               int32_t scale, const zrhxDecimal* value, char16_t* buffer, int64_t capacity, uint32_t flags);

}  // namespace hx3::dec
