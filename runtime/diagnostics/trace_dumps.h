// Trace dumps of generated code: readable lines about a method call and its
// arguments, one variable and its value, a list of texts, and a timestamp
// line with the time elapsed since the previous one. Every line is asked the
// logger's enable rule first; a line that is not enabled is skipped, but its
// arguments are still taken from the list so that the list stays in step.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "hx3/codegen.h"
#include "hx3/program.h"
#include "zr/logging.h"

extern "C" {

// The level of the method-call, value and text dumps.
inline constexpr int32_t ZRHX_TRACE_LEVEL = 3;

// logger, the UTF-16 method name, then for each argument a UTF-16 label, its
// zrhxSymbol and its value slots (as zrhxTraceValue takes them), ended by a
// null label. The call is framed by "method <name> {{{1" and "}}}1", each
// argument by "<label> {{{2" and "}}}2".
void zrhxTraceMethodCall(zrLogger* logger, const char16_t* method, ...);

// The lines of one symbol (name, type and kind; its flags; its value) at
// level 3 whatever level is given. The value slots that follow in the
// caller's list, by the symbol's type: integers, reals and doubles their
// value (or with BYREF a pointer to it) and the indicator; dates, times and
// timestamps a pointer to the value and the indicator; strings, objects and
// variable infos a pointer; other types none. Advances *position past them.
void zrhxTraceValue(zrLogger* logger, int32_t level, const zrhxSymbol* symbol, va_list* position);

// logger, then NUL-terminated UTF-16 texts, ended by a null pointer: one line
// each.
void zrhxTraceTexts(zrLogger* logger, ...);

// zrhx, level, then pairs of an 8-bit text and its i32 length (0: NUL-
// terminated), ended by a null text: one line to the timing logger (slot 7)
// with the joined texts, the program's kind and name, and the microseconds
// since the previous timestamp, which becomes now. zrhx must not be null.
void zrhxTraceTimestamp(zrhxGlobalBlock* zrhx, uint32_t level, ...);

}  // extern "C"
