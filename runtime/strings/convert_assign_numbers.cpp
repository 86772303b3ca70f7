// Doubles, 64-bit integers and decimals as the text of a string value.
#include <cstring>

#include "primitives/wide.h"
#include "strings/convert_values.h"
#include "strings/decimal_internal.h"
#include "strings/string_ops_internal.h"

namespace {

constexpr int32_t kTextUnits = 100;
constexpr int32_t kDoubleField = 32;
constexpr uint32_t kDoubleOptions = 0x800;

// A missing double: bits 48 to 63 all ones; its kind is the complement of
// bits 40 to 47, "-" standing for "_".
bool missingDouble(double x, char16_t* kind) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    if ((bits >> 48) != 0xFFFF) return false;
    auto c = static_cast<char16_t>(~(bits >> 40) & 0xFF);
    *kind = c == u'-' ? u'_' : c;
    return true;
}

int32_t unitsWritten(int32_t length) {
    return length < 0 ? 0 : (length > kTextUnits ? kTextUnits : length);
}

// A formatting status the check does not accept leaves the target missing.
uint32_t formatFailed(_HX3String* target, uint32_t status, const char* name) {
    status = HX3StrCheckStatus(target->ctx, status, name);
    if (status) hx3::resetToMissing(target);
    return status;
}

// The characters a target declares in the encoding that UTF-16 text lands
// in: an adaptive target takes UTF-16 itself.
int64_t declaredRoom(_HX3String* target) {
    if ((target->flags & HX3STR_ADAPTIVE) && target->cei != HX3_CEI_UTF16 &&
        HX3StringContextGetSMH(target->ctx, HX3_CEI_UTF16) == 0) {
        const HX3EncodingEntry* entry = hx3::presentEntry(target->ctx, HX3_CEI_UTF16);
        int64_t perChar = entry && entry->props->maxBytesPerChar > 0 ? entry->props->maxBytesPerChar : 1;
        return target->maxlen / perChar;
    }
    return hx3::maxChars(target);
}

}  // namespace

extern "C" uint32_t HX3StrAssignDouble(double value, zrhxIndicator indicator, _HX3String* target) {
    char16_t name;
    if (indicator < 0) {
        if ((target->flags & HX3STR_ANSI) || indicator < ZRHX_IND_UNDERSCORE || indicator > ZRHX_IND_Z)
            return hx3::resetToMissing(target);
        name = zrhxMissingKindText[indicator - ZRHX_IND_UNDERSCORE];
        return target->ops->assignWide(&name, 1, target);
    }
    if (missingDouble(value, &name)) return target->ops->assignWide(&name, 1, target);
    char16_t buffer[kTextUnits];
    int32_t length = 0;
    zrnlsLocale* locale = target->ctx->locale;
    uint32_t status = locale->vt->doubleFormat(locale, value, kDoubleField, ZRNLS_FORMAT_RIGHT, kDoubleOptions,
                                               buffer, kTextUnits, &length);
    if (status && (status = formatFailed(target, status, "zrnlsLocaleDoubleFormat"))) return status;
    int32_t units = unitsWritten(length);
    int64_t lead = zrWSkip(buffer, units, u' ');
    if (lead < 0) lead = 0;  // blanks only: kept whole
    return target->ops->assignWide(buffer + lead, units - lead, target);
}

extern "C" uint32_t HX3StrAssignInt64(int64_t value, zrhxIndicator indicator, _HX3String* target) {
    if (indicator < 0) return hx3::resetToMissing(target);
    char16_t buffer[kTextUnits];
    int32_t length = 0;
    zrnlsLocale* locale = target->ctx->locale;
    uint32_t status =
        locale->vt->intmaxFormat(locale, value, 0, ZRNLS_FORMAT_LEFT, 0, buffer, kTextUnits, &length);
    if (status && (status = formatFailed(target, status, "zrnlsLocaleIntmaxFormat"))) return status;
    return target->ops->assignWide(buffer, unitsWritten(length), target);
}

// The text of a present decimal is never empty: a conversion that gives no
// text failed (and was reported: a text longer than the target declares is
// such a failure) or had no service, and leaves the target missing rather
// than empty, returning the failure.
extern "C" uint32_t HX3StrAssignDecimal(int32_t precision, int32_t scale, const zrhxDecimal* value,
                                        zrhxIndicator indicator, _HX3String* target) {
    if (indicator < 0) return hx3::resetToMissing(target);
    char16_t buffer[hx3::dec::kTextUnits];
    HX3StringContext* context = target->ctx;
    // The text is made in the characters the target declares: the central
    // assignment would cut a longer one into another number.
    int64_t room = declaredRoom(target);
    if (room > hx3::dec::kTextUnits) room = hx3::dec::kTextUnits;
    int32_t units =
        zrhxDecToWide(context->zrhx, context->gcb, precision, scale, value, indicator, buffer, room, 0);
    if (units <= 0) {
        zrdecnm* service = hx3::dec::serviceOf(context->zrhx);
        uint32_t failure = service ? hx3::dec::toTextFailure(service, hx3::dec::statusOf(service, context->gcb),
                                                             precision)
                                   : (precision > 0 ? hx3::dec::kMsgToTextFailed : hx3::dec::kMsgToTextFailedNoPS);
        hx3::resetToMissing(target);
        return failure;
    }
    return target->ops->assignWide(buffer, units, target);
}
