// The timestamp line of the timing logger: the caller's texts joined, the
// program's kind and name, and the microseconds since the previous line.
#include <cstdarg>

#include "diagnostics/trace_line.h"
#include "diagnostics/vocabulary_names.h"
#include "primitives/host_wrappers.h"
#include "primitives/mem.h"
#include "primitives/text_nul.h"
#include "zr/zrstring.h"

namespace {

constexpr int64_t kJoinBytes = 1024;

// Whole microseconds of an elapsed time in seconds; a negative or undefined
// time counts as 0, one beyond the range as the largest number.
uint64_t microseconds(double seconds) {
    const double us = seconds * 1000000.0;
    if (!(us > 0.0)) return 0;
    if (us >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(us);
}

}  // namespace

extern "C" {

void zrhxTraceTimestamp(zrhxGlobalBlock* zrhx, uint32_t level, ...) {
    zrLogger* logger = zrhxGetLogger(zrhx, ZRHX_LOGGER_TIMING);
    const double now = zrClockSeconds();
    if (!logger) return;

    char joined[kJoinBytes];
    int64_t fill = 0;
    va_list list;
    va_start(list, level);
    for (const char* text = va_arg(list, const char*); text; text = va_arg(list, const char*)) {
        int64_t length = va_arg(list, int32_t);
        if (length == 0) length = zrStrLen(text);
        if (length <= 0) continue;
        if (fill + length >= kJoinBytes) break;
        zrMemCopy(text, joined + fill, length);
        fill += length;
    }
    va_end(list);
    joined[fill] = '\0';

    const char16_t* type = zrhx->tableType != 0 ? zrhxTableTypeName(static_cast<uint64_t>(static_cast<int64_t>(zrhx->tableType))) : u"";
    const char16_t* name = zrhx->name && zrhx->name->text ? zrhx->name->text : u"";
    const int32_t lineLevel = static_cast<int32_t>(level);
    hx3::traceLineAt(logger, lineLevel, "540",
                     u"hx3_timestamp:%.*hs type=%s name=%s zrhx=0x%p delta=%llu",
                     static_cast<int32_t>(fill), joined, type, name, static_cast<const void*>(zrhx),
                     static_cast<unsigned long long>(microseconds(now - zrhx->lastTimestamp)));
    zrhx->lastTimestamp = now;
}

}  // extern "C"
