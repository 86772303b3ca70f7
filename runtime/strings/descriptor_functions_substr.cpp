// SUBSTR of national descriptors, with its arguments given as doubles.
#include "hx3/descriptor_functions.h"
#include "primitives/doubles.h"
#include "strings/descriptor_text.h"
#include "strings/diagnostics.h"

namespace {

using namespace hx3::desc;

constexpr uint32_t kMsgBadArgument = 0x817FF1A1;
constexpr int64_t kArgPosition = 2;
constexpr int64_t kArgLength = 3;
constexpr char16_t kFunctionName[] = u"SUBSTR";

bool isMissing(double value) { return zrDblAnyMissing(&value, 1) != 0; }

// Truncated toward zero; beyond the 32-bit range the nearest end of it, and
// a value that is not a number counts as 0.
int64_t truncated(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Reported to the source's runtime context; a source without one has no
// reporter to go to, and the function goes on all the same.
void reportArgument(const ZRHXC_STRING* source, int64_t argument) {
    if (source->gcb) hx3::report(source->gcb, kMsgBadArgument, argument, kFunctionName);
}

// The target when the position lies outside the source.
ZRHXC_STRING* outside(ZRHXC_STRING* target, const ZRHXC_STRING* source) {
    target->curlen = isNull(source) ? -1 : 0;
    return target;
}

}  // namespace

extern "C" ZRHXC_STRING* zrhxNStrSubstr(ZRHXC_STRING* target, const ZRHXC_STRING* source, double position,
                                        double length) {
    const int64_t sourceLength = source->curlen;
    int64_t from;
    if (isMissing(position)) {
        reportArgument(source, kArgPosition);
        from = sourceLength + 1;
    } else {
        from = truncated(position);
    }
    int64_t units;
    if (isMissing(length)) {
        reportArgument(source, kArgLength);
        units = sourceLength - from + 1;
    } else {
        units = truncated(length);
    }
    if (from <= 0 || from > sourceLength || !source->s || sourceLength <= 0) return outside(target, source);
    const int64_t rest = sourceLength - from + 1;
    if (units < 0) {
        reportArgument(source, kArgLength);
        units = rest;
    }
    if (units > rest) units = rest;
    store(target, source, from - 1, units);
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrSubstrFrom(ZRHXC_STRING* target, const ZRHXC_STRING* source, double position) {
    if (isMissing(position)) {
        reportArgument(source, kArgPosition);
        target->curlen = 0;
        return target;
    }
    const int64_t from = truncated(position);
    if (from <= 0 || from > source->curlen || !source->s) return outside(target, source);
    store(target, source, from - 1, source->curlen - from + 1);
    return target;
}
