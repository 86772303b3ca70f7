// The method-call dump (the call and each argument framed by markers) and
// the text-list dump.
#include <cstdarg>

#include "diagnostics/trace_line.h"

using hx3::traceLine;

extern "C" {

void zrhxTraceMethodCall(zrLogger* logger, const char16_t* method, ...) {
    if (!logger) return;
    va_list list;
    va_start(list, method);
    traceLine(logger, "465", u"method %s {{{1", method);
    for (const char16_t* label = va_arg(list, const char16_t*); label;
         label = va_arg(list, const char16_t*)) {
        traceLine(logger, "471", u"%s {{{2", label);
        const auto* symbol = va_arg(list, const zrhxSymbol*);
        // Without its symbol the argument's slots cannot be told apart: the
        // walk ends here.
        if (!symbol) {
            traceLine(logger, "473", u"}}}2");
            break;
        }
        zrhxTraceValue(logger, ZRHX_TRACE_LEVEL, symbol, &list);
        traceLine(logger, "473", u"}}}2");
    }
    va_end(list);
    traceLine(logger, "477", u"}}}1");
}

void zrhxTraceTexts(zrLogger* logger, ...) {
    if (!logger) return;
    va_list list;
    va_start(list, logger);
    for (const char16_t* text = va_arg(list, const char16_t*); text;
         text = va_arg(list, const char16_t*))
        traceLine(logger, "493", u"%s", text);
    va_end(list);
}

}  // extern "C"
