// The reporter of a runtime context, the fatal exit, internal-error keys and
// the raise rule that the string operations follow.
#pragma once

#include <cstdint>

#include "hx3/program.h"
#include "zr/hx2.h"

extern "C" {

// The reporter of the context; ends the program when there is none.
zrhxReporter* zrhxGetReporter(zrhxGcb* gcb);
// Jumps to the recovery point of the outermost context; aborts without one,
// and with a message on standard error on a task that does not own it.
[[noreturn]] void zrhxFatalExit(zrhxGcb* gcb, uint32_t status);
// Hands an internal-error key to zrhx2; always answers 0x817FF45A.
uint32_t zrhxReportKey(const char16_t* key);

}  // extern "C"

namespace hx3 {

inline constexpr uint32_t kStatusKeyReported = 0x817FF45A;
inline constexpr uint32_t kStatusNoReporter = 0x817FF455;
inline constexpr uint32_t kStatusNoMemory = 0x803FC002;
inline constexpr uint32_t kStatusUnavailable = 0x803FC003;

inline const char kUnknownLocation[] = "<unknown>";

// Reports a message through the context's reporter. The code is widened with
// its sign; the arguments follow as the message states them (integers as
// int64_t, texts as an int64_t length and a const char16_t*).
template <typename... Args>
void report(zrhxGcb* gcb, uint32_t code, Args... args) {
    zrhxReporter* reporter = zrhxGetReporter(gcb);
    reporter->reportMessage(kUnknownLocation, kUnknownLocation, kUnknownLocation, reporter,
                            static_cast<int64_t>(static_cast<int32_t>(code)), args...);
}

// Loads zrhx2 afresh; null when it cannot be loaded. The caller releases it.
zrhx2Extension* loadZrhx2();

// Whether the calling task owns the context: only there may the program end
// by the jump to its recovery point.
bool ownsContext(const zrhxGcb* gcb);

// The raise rule: on the task that owns the context the program ends here;
// on any other task the status is returned to the caller.
uint32_t raise(zrhxGcb* gcb, uint32_t status);

}  // namespace hx3
