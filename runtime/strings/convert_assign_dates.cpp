// Dates, times and timestamps as the text of a string value, written first
// into a fixed national descriptor on the stack by the descriptor
// conversions, whose rule for a record they refuse then holds: null under
// ANSIMODE, else a full descriptor of blanks.
#include "strings/convert_values.h"
#include "strings/string_ops_internal.h"

namespace {

constexpr int64_t kTextUnits = 100;

template <typename Record>
using Convert = ZRHXC_STRING* (*)(zrhxGlobalBlock*, const Record*, zrhxIndicator, ZRHXC_STRING*);

template <typename Record>
uint32_t assignThrough(Convert<Record> convert, const Record* value, zrhxIndicator indicator, _HX3String* target) {
    if (indicator < 0) return hx3::resetToMissing(target);
    char16_t buffer[kTextUnits];
    ZRHXC_STRING text{};
    text.s = buffer;
    text.maxlen = kTextUnits;
    text.alloclen = kTextUnits;
    text.zrhx = target->ctx->zrhx;
    text.gcb = target->ctx->gcb;
    convert(text.zrhx, value, indicator, &text);
    int64_t units = text.curlen > kTextUnits ? kTextUnits : text.curlen;
    return target->ops->assignWide(text.s, units, target);
}

}  // namespace

extern "C" uint32_t HX3StrAssignDate(const tagZRRK_DATE_STRUCT* value, zrhxIndicator indicator, _HX3String* target) {
    return assignThrough<tagZRRK_DATE_STRUCT>(zrhxNStrAssignDate, value, indicator, target);
}

extern "C" uint32_t HX3StrAssignTime(const tagZRRK_TIMESTAMP_STRUCT* value, zrhxIndicator indicator,
                                     _HX3String* target) {
    return assignThrough<tagZRRK_TIMESTAMP_STRUCT>(zrhxNStrAssignTime, value, indicator, target);
}

extern "C" uint32_t HX3StrAssignTimeStamp(const tagZRRK_TIMESTAMP_STRUCT* value, zrhxIndicator indicator,
                                          _HX3String* target) {
    return assignThrough<tagZRRK_TIMESTAMP_STRUCT>(zrhxNStrAssignTimeStamp, value, indicator, target);
}
