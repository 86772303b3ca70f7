// The status check: the one place where a host status of the
// national-language services becomes a message, a warning, the fatal exit
// or a returned status.
#include "strings/diagnostics.h"
#include "strings/string_ops_internal.h"

namespace hx3 {

// Turns a service's status into the result a caller acts on: 0 to go on, anything else to stop.
// The switch at the end picks the outcome, and the helpers send messages through the context's
// gcb; without a context or gcb the messages are dropped but the result is still returned. Service
// names are widened byte by byte into a fixed buffer with no terminator, so their unit count
// travels with them.
int64_t widenName(const char* name, char16_t* out, int64_t capacity) {
    int64_t n = 0;
    if (!name) return 0;
    while (name[n] && n < capacity) {
        out[n] = static_cast<char16_t>(static_cast<unsigned char>(name[n]));
        ++n;
    }
    return n;
}

namespace {

constexpr uint32_t kSubstituted = 0x803FE808;
constexpr uint32_t kInvalidChar = 0x803FE809;
constexpr uint32_t kPartialChar = 0x803FE82C;
constexpr uint32_t kBeyondEnd = 0x803FE841;
constexpr uint32_t kIgnorable = 0x803FE813;
constexpr uint32_t kSubstitutedWarning = 0x817FF1A5;
constexpr uint32_t kPartialWarning = 0x817FF1B2;
constexpr uint32_t kUnrepresentable = 0x817FF382;
// widenName stops at this count, so a longer name is cut in the message.
constexpr int64_t kNameCapacity = 96;

zrhxGcb* gcbOf(HX3StringContext* context) {
    return context ? context->gcb : nullptr;
}

void reportPlain(HX3StringContext* context, uint32_t code) {
    if (zrhxGcb* gcb = gcbOf(context)) report(gcb, code);
}

void reportNamed(HX3StringContext* context, uint32_t code, const char* name) {
    zrhxGcb* gcb = gcbOf(context);
    if (!gcb) return;
    char16_t wide[kNameCapacity];
    int64_t units = widenName(name, wide, kNameCapacity);
    report(gcb, code, units, static_cast<const char16_t*>(wide));
}

void reportFailed(HX3StringContext* context, uint32_t status, const char* name) {
    zrhxGcb* gcb = gcbOf(context);
    if (!gcb) return;
    char16_t wide[kNameCapacity];
    int64_t units = widenName(name, wide, kNameCapacity);
    // The cast through int32_t makes a code with its top bit set negative: 0x80000001 is reported
    // as -2147483647.
    report(gcb, kStatusServiceFailed, units, static_cast<const char16_t*>(wide),
           static_cast<int64_t>(static_cast<int32_t>(status)));
}

uint32_t raiseIn(HX3StringContext* context, uint32_t status) {
    zrhxGcb* gcb = gcbOf(context);
    return gcb ? raise(gcb, status) : status;
}

// Without a context or its zrhx the policy reads as 0. Ignoring and warning both let the caller go
// on, and ZRHX_GCB_NOWARN silences only the message; other policies report and raise.
uint32_t substituted(HX3StringContext* context) {
    uint32_t policy = context && context->zrhx ? context->zrhx->transcodePolicy : 0;
    if (policy == ZRHX_POLICY_IGNORE) return 0;
    if (policy == ZRHX_POLICY_WARN) {
        zrhxGcb* gcb = gcbOf(context);
        if (gcb && !(gcb->flags & ZRHX_GCB_NOWARN)) report(gcb, kSubstitutedWarning);
        return 0;
    }
    reportPlain(context, kUnrepresentable);
    return raiseIn(context, kUnrepresentable);
}

}  // namespace
}  // namespace hx3

extern "C" uint32_t HX3StrCheckStatus(HX3StringContext* context, uint32_t status, const char* name) {
    using namespace hx3;
    switch (status) {
        case 0:
        case kStatusTruncated:
        case kIgnorable:
            return 0;
        case kSubstituted:
            return substituted(context);
        case kInvalidChar:
        case kBeyondEnd:
            reportPlain(context, status);
            return status;
        // A partial character is reported under the warning's code, not its own, and the caller
        // still goes on.
        case kPartialChar:
            reportPlain(context, kPartialWarning);
            return 0;
        case kStatusNoMemory:
            reportPlain(context, kStatusNoMemory);
            // The result of raising is dropped, so if it comes back the caller still gets
            // kStatusNoMemory.
            raiseIn(context, kStatusNoMemory);
            return kStatusNoMemory;
        case kStatusUnavailable:
            if (name)
                reportNamed(context, kStatusNotAvailable, name);
            else
                reportPlain(context, kStatusUnavailable);
            return kStatusUnavailable;
        default:
            // Without a name an unlisted status goes back unchanged and unreported.
            if (name) reportFailed(context, status, name);
            return status;
    }
}
