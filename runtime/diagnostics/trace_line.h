// One trace line: asked the logger's enable rule for its level, then made and
// written with its writing site's line-number text and the trace dumps'
// source-file text.
#pragma once

#include <cstdint>

#include "diagnostics/log_line.h"
#include "diagnostics/loggers.h"
#include "diagnostics/trace_dumps.h"

namespace hx3 {

inline constexpr char kTraceSource[] = "zrhxlog";

template <typename... Args>
void traceLineAt(zrLogger* logger, int32_t level, const char* lineText, const char16_t* format,
                 Args... args) {
    if (zrhxLogLevelEnabled(logger, level))
        zrhxLogLine(logger, level, lineText, kTraceSource, format, args...);
}

template <typename... Args>
void traceLine(zrLogger* logger, const char* lineText, const char16_t* format, Args... args) {
    traceLineAt(logger, ZRHX_TRACE_LEVEL, lineText, format, args...);
}

// The low 32 bits of an address, as the dumps print addresses with %08x.
inline uint32_t low32(const void* address) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace hx3
