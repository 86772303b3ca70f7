// Handing runtime log lines to the host: one line through its logger
// (message made by the logger, then written with the writing site's
// line-number text and source-file text), and the buffered line writer of
// generated code that turns printf-like 8-bit formats into log lines.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "hx3/program.h"
#include "zr/logging.h"

extern "C" {

// Units of the caller's line buffer of zrhxLogPrintf.
inline constexpr int64_t ZRHX_LOG_LINE_UNITS = 0x4000;

// The caller's record handed to zrhxLogPrintf: only its global block is read
// (for the logProfile that transcodes 8-bit formats and texts to UTF-16).
struct zrhxLogOwner {
    zrhxGlobalBlock* zrhx;    // 0
};

// Makes the message of a NUL-terminated UTF-16 format and its arguments with
// the logger and, when one is made, writes it at the level with the two
// 8-bit texts (the writing site's line number and source file) and kind 25.
// The caller asks the enable rule first. A null logger writes nothing.
void zrhxLogLine(zrLogger* logger, int32_t level, const char* lineText, const char* sourceText,
                 const char16_t* format, ...);

// Appends the formatted text of an 8-bit format to the line buffer (`line`,
// ZRHX_LOG_LINE_UNITS units, `fill` of them used) and writes every completed
// line (ended by a line feed) when the logger is enabled for the level.
// Directives: %d (an i32), %x (as 0x%08x), %S (a NUL-terminated UTF-16 text),
// %s (a NUL-terminated 8-bit text); a line feed inside a text is written as
// backslash and n; any other directive is dropped and takes no argument.
// Returns the fill for the next call; a line that would reach the end of the
// buffer, or a text that cannot be transcoded or formatted, writes the
// overflow lines and drops the pending text (the result is then 0). With no
// logger, nothing is read and the fill comes back unchanged.
int64_t zrhxLogPrintf(const zrhxLogOwner* owner, zrLogger* logger, uint32_t level, char16_t* line,
                      int64_t fill, const char* format, va_list args);

}  // extern "C"
