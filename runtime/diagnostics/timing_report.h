// The statement timing report: the timings that generated code collects are
// written as records to the file reference "hxl_trace" through an output
// stream of the file-output extension zrfileio.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx3/program.h"

extern "C" {

struct zrStringObject;

// The entry is printed but not added to the total.
inline constexpr uint8_t ZRHX_TIMING_NOT_TOTALLED = 0x01;

// One statement's timings, built by generated code; entries are chained
// newest first.
struct zrhxTimingEntry {
    uint8_t timingFlags;      // 0
    uint8_t reserved0[7];     // 1
    zrhxTimingEntry* next;    // 8
    zrStringObject* source;   // 16: the statement's source text
    int32_t count;            // 24: how many times the statement ran
    uint32_t reserved1;       // 28
    double seconds;           // 32: time spent in the statement
};
static_assert(offsetof(zrhxTimingEntry, next) == 8);
static_assert(offsetof(zrhxTimingEntry, source) == 16);
static_assert(offsetof(zrhxTimingEntry, count) == 24);
static_assert(offsetof(zrhxTimingEntry, seconds) == 32);
static_assert(sizeof(zrhxTimingEntry) == 40);

// Writes the heading (when there are entries), one record per entry oldest
// first ("%10d " count, "%.15f " seconds, then the source text), a blank
// record and the total line. The chain is read in the order oldest first and
// is left as it was given. Returns 0 when the report was written, 1 when
// anything failed (each failure before the output is open is reported by its
// internal-error key). Never ends the program by itself, but finding the
// reporter can.
int32_t zrhxWriteTimingReport(zrhxGcb* gcb, zrhxTimingEntry* first);

}  // extern "C"

namespace hx3::keys {

inline constexpr char16_t kTimingNoGlobalBlock[] = u"0x23DADFBC3330418E";
inline constexpr char16_t kTimingNoLineObject[] = u"0x9F9CE15A41224681";
inline constexpr char16_t kTimingNoStream[] = u"0xA1CA98C8C4744239";

}  // namespace hx3::keys
