// The value dump of one symbol: what it is, its flags, and its value by its
// type, reading the value slots from the caller's argument list.
#include <cstdarg>

#include "diagnostics/flag_printers.h"
#include "diagnostics/trace_line.h"
#include "diagnostics/vocabulary_names.h"
#include "hx3/descriptor.h"
#include "hx3/string.h"
#include "hx3/values.h"
#include "hx3/vocabulary.h"
#include "primitives/host_wrappers.h"
#include "strings/string_context.h"

namespace {

using hx3::low32;
using hx3::traceLine;

// Room for the joined names of all set flags. The buffer lies on the stack and is filled only when
// the line is enabled.
constexpr int64_t kFlagTextUnits = 1024;
constexpr int64_t kUnitsPerDumpLine = 10;
// Units for one formatted number with its terminator. A 32-bit value has at most eight hex digits,
// so with the leading space it takes 9 units and the terminator makes 10.
constexpr int32_t kPieceUnits = 10;

// The indicator travels in the low byte of its slot.
zrhxIndicator takeIndicator(va_list& list) {
    // An argument narrower than int is promoted to int when it passes through an ellipsis, so the
    // slot has to be read as int and narrowed afterwards.
    return static_cast<zrhxIndicator>(va_arg(list, int));
}

// Ten bytes or units a line from position 0 while below count, each piece
// formatted on its own and joined; the line shows its first position.
template <typename Unit>
void dumpData(zrLogger* logger, const char* lineText, const Unit* data, int64_t count,
              const char16_t* pieceFormat) {
    // Null data writes no line, even when the count is positive.
    if (!data) return;
    // A count of 23 gives lines at positions 0, 10 and 20, the last with three pieces. A count of
    // 0 or less gives none.
    for (int64_t at = 0; at < count; at += kUnitsPerDumpLine) {
        // The rule is asked before any piece is formatted, so a line that is not enabled costs no
        // formatting.
        if (!zrhxLogLevelEnabled(logger, ZRHX_TRACE_LEVEL)) continue;
        char16_t text[kUnitsPerDumpLine * kPieceUnits + 1];
        int64_t fill = 0;
        for (int64_t k = at; k < count && k < at + kUnitsPerDumpLine; ++k) {
            char16_t piece[kPieceUnits];
            // Starts at 0 so that a format call that sets no length adds nothing to the line.
            int32_t length = 0;
            zrWFormat(nullptr, pieceFormat, 0, piece, kPieceUnits, &length,
                      static_cast<uint32_t>(data[k]));
            for (int32_t i = 0; i < length; ++i) text[fill++] = piece[i];
        }
        // Ten pieces of at most ten units fill 100 units, which leaves the last of the 101 for the
        // terminator.
        text[fill] = u'\0';
        zrhxLogLine(logger, ZRHX_TRACE_LEVEL, lineText, hx3::kTraceSource, u"s[%2d]:%s",
                    static_cast<int32_t>(at), text);
    }
}

// Takes two slots, the value or a pointer to it and then the indicator, before it decides what to
// print. A negative indicator prints alone, without the value. A null pointer with an indicator of
// 0 or more prints nothing.
void integerValue(zrLogger* logger, uint32_t type, bool byRef, va_list& list) {
    int32_t value = 0;
    bool have = true;
    if (byRef) {
        const void* p = va_arg(list, const void*);
        if (!p)
            have = false;
        else if (type == ZRHX_TypeTinyInt)
            value = *static_cast<const int8_t*>(p);
        else if (type == ZRHX_TypeSmallInt)
            value = *static_cast<const int16_t*>(p);
        else
            value = *static_cast<const int32_t*>(p);
    } else {
        // The two smaller integer types were promoted to int by the call, so one read serves all
        // three types. Behind a pointer there is no promotion, which is why the branch above must
        // choose the width by type.
        value = va_arg(list, int32_t);
    }
    // Taken even when the pointer was null, otherwise the next argument would be read from this
    // slot.
    const zrhxIndicator indicator = takeIndicator(list);
    if (indicator < 0)
        traceLine(logger, "180", u"ind=%d", static_cast<int32_t>(indicator));
    else if (have)
        traceLine(logger, "182", u"val=%d ind=%d", value, static_cast<int32_t>(indicator));
}

// Kept apart from the smaller integers because va_arg must name the type that was passed, and a
// 64-bit value is not promoted from or to int.
void bigIntValue(zrLogger* logger, bool byRef, va_list& list) {
    int64_t value = 0;
    bool have = true;
    if (byRef) {
        const auto* p = va_arg(list, const int64_t*);
        have = p != nullptr;
        if (p) value = *p;
    } else {
        value = va_arg(list, int64_t);
    }
    const zrhxIndicator indicator = takeIndicator(list);
    if (indicator < 0)
        traceLine(logger, "285", u"ind=%d", static_cast<int32_t>(indicator));
    else if (have)
        traceLine(logger, "287", u"val=%lld ind=%d", static_cast<long long>(value),
                  static_cast<int32_t>(indicator));
}

// The type matters only behind a pointer, where a real occupies a float and a double a double. By
// value a float is promoted to double, so both are read the same way.
void floatingValue(zrLogger* logger, uint32_t type, bool byRef, va_list& list) {
    double value = 0.0;
    bool have = true;
    if (byRef) {
        const void* p = va_arg(list, const void*);
        have = p != nullptr;
        if (p)
            value = type == ZRHX_TypeReal ? static_cast<double>(*static_cast<const float*>(p))
                                          : *static_cast<const double*>(p);
    } else {
        value = va_arg(list, double);
    }
    const zrhxIndicator indicator = takeIndicator(list);
    if (indicator < 0)
        traceLine(logger, "168", u"ind=%d", static_cast<int32_t>(indicator));
    else if (have)
        traceLine(logger, "170", u"val=%.17f ind=%d", value, static_cast<int32_t>(indicator));
}

// The slot holds a pointer whether or not the symbol has the BYREF flag, so the flag is not passed
// in.
void dateValue(zrLogger* logger, va_list& list) {
    const auto* date = va_arg(list, const tagZRRK_DATE_STRUCT*);
    const zrhxIndicator indicator = takeIndicator(list);
    const int32_t ind = indicator;
    if (indicator < 0)
        traceLine(logger, "302", u"ind=%d", ind);
    else if (date)
        traceLine(logger, "306", u"val=%4d-%02d-%02d ind=%d", int32_t{date->year},
                  int32_t{date->month}, int32_t{date->day}, ind);
}

// Serves times and timestamps. Both are read through the timestamp structure, and without withDate
// the date fields are left out of the line. A null pointer with an indicator of 0 or more prints
// nothing.
void timeValue(zrLogger* logger, bool withDate, va_list& list) {
    const auto* t = va_arg(list, const tagZRRK_TIMESTAMP_STRUCT*);
    const zrhxIndicator indicator = takeIndicator(list);
    const int32_t ind = indicator;
    if (indicator < 0) {
        traceLine(logger, withDate ? "321" : "341", u"ind=%d", ind);
    } else if (t && withDate) {
        traceLine(logger, "326", u"val=%4d-%02d-%02d %02d:%02d:%02d.%u ind=%d", int32_t{t->year},
                  int32_t{t->month}, int32_t{t->day}, int32_t{t->hour}, int32_t{t->minute},
                  int32_t{t->second}, t->fraction, ind);
    } else if (t) {
        traceLine(logger, "345", u"val=%02d:%02d:%02d.%u ind=%d", int32_t{t->hour},
                  int32_t{t->minute}, int32_t{t->second}, t->fraction, ind);
    }
}

void lengths(zrLogger* logger, const char* lineText, int64_t curlen, int64_t maxlen, int64_t alloclen) {
    traceLine(logger, lineText, u"curlen=%lld maxlen=%lld alloclen=%lld",
              static_cast<long long>(curlen), static_cast<long long>(maxlen),
              static_cast<long long>(alloclen));
}

// The caller has already taken the pointer's slot, so returning early on null leaves the list in
// step. A string without a context shows zrhx and gcb as 00000000.
void stringValue(zrLogger* logger, const _HX3String* str) {
    if (!str) return;
    lengths(logger, "65", str->curlen, str->maxlen, str->alloclen);
    const HX3StringContext* context = str->ctx;
    traceLine(logger, "68", u"s=%08x cei=%d zrhx=%08x gcb=%08x flags=%08x", low32(str->s), str->cei,
              low32(context ? context->zrhx : nullptr), low32(context ? context->gcb : nullptr),
              str->flags);
    // The dump runs by curlen and not to a terminator, so zero bytes inside the string are shown
    // and an empty string gets no data line.
    dumpData(logger, "82", str->s, str->curlen, u" %02x");
}

// Also used for binary values, whose data is shown as hex in the same way.
void charStringValue(zrLogger* logger, const ZRHXC_CHARSTRING* d) {
    if (!d) return;
    lengths(logger, "138", d->curlen, d->maxlen, d->alloclen);
    traceLine(logger, "140", u"s=%08x cei=%d pool=%08x zrhx=%08x", low32(d->s), d->cei, low32(d->pool),
              low32(d->zrhx));
    dumpData(logger, "154", d->s, d->curlen, u" %02x");
}

void nationalStringValue(zrLogger* logger, const ZRHXC_STRING* d) {
    if (!d) return;
    lengths(logger, "101", d->curlen, d->maxlen, d->alloclen);
    traceLine(logger, "103", u"s=%08x outcei=%d pool=%08x zrhx=%08x", low32(d->s), d->outcei,
              low32(d->pool), low32(d->zrhx));
    // The positions shown count units of the string, not bytes, and each piece is padded to four
    // hex digits instead of two.
    dumpData(logger, "119", d->s, d->curlen, u" %04x");
}

// Takes a single slot, since these types carry no indicator. Unlike the other dumps, a null
// pointer gets a line of its own.
void pointerValue(zrLogger* logger, const char* nullLine, const char* valueLine, va_list& list) {
    const void* p = va_arg(list, const void*);
    if (p)
        traceLine(logger, valueLine, u"val=0x%08p", p);
    else
        traceLine(logger, nullLine, u"val=NULL");
}

}  // namespace

extern "C" {

// The list comes by pointer so that the caller can go on reading after the slots taken here; a
// va_list passed by value could not be used again once the callee had read from it. When one of
// the three pointers is null, no slot is taken.
void zrhxTraceValue(zrLogger* logger, int32_t, const zrhxSymbol* symbol, va_list* position) {
    if (!logger || !symbol || !position) return;
    va_list& list = *position;
    // A name is counted, not terminated: a negative count shows no name.
    const int32_t nameLength = symbol->name && symbol->nameLength > 0 ? symbol->nameLength : 0;
    traceLine(logger, "392", u"name=%.*s type=%s kind=%s", nameLength,
              symbol->name ? symbol->name : u"", zrhxTypeEnumName(symbol->type),
              zrhxSymKindName(symbol->kind));
    if (symbol->flags != 0) {
        // Asked here and not left to traceLine, so that the flag text is built only for a line
        // that will be written.
        if (zrhxLogLevelEnabled(logger, ZRHX_TRACE_LEVEL)) {
            char16_t flags[kFlagTextUnits];
            zrhxSymFlagsText(flags, kFlagTextUnits, symbol->flags);
            zrhxLogLine(logger, ZRHX_TRACE_LEVEL, "396", hx3::kTraceSource, u"flags:%s", flags);
        }
    } else {
        traceLine(logger, "400", u"flags: none");
    }

    // Consulted only for integers, reals and doubles; the other types have a fixed slot layout.
    const bool byRef = (symbol->flags & ZRHX_SYM_BYREF) != 0;
    // Each case must take exactly the slots its type was passed with. One slot too many or too few
    // makes the following label in zrhxTraceMethodCall come from the wrong place, so a new type
    // needs its case here together with the code that passes it.
    switch (symbol->type) {
    case ZRHX_TypeTinyInt:
    case ZRHX_TypeSmallInt:
    case ZRHX_TypeInt: integerValue(logger, symbol->type, byRef, list); break;
    case ZRHX_TypeBigInt: bigIntValue(logger, byRef, list); break;
    case ZRHX_TypeReal:
    case ZRHX_TypeDouble: floatingValue(logger, symbol->type, byRef, list); break;
    case ZRHX_TypeDate: dateValue(logger, list); break;
    case ZRHX_TypeTime: timeValue(logger, false, list); break;
    case ZRHX_TypeTimeStamp: timeValue(logger, true, list); break;
    case ZRHX_TypeHX3String: stringValue(logger, va_arg(list, const _HX3String*)); break;
    case ZRHX_TypeCharString:
    case ZRHX_TypeBinary: charStringValue(logger, va_arg(list, const ZRHXC_CHARSTRING*)); break;
    case ZRHX_TypeString: nationalStringValue(logger, va_arg(list, const ZRHXC_STRING*)); break;
    case ZRHX_TypeObj: pointerValue(logger, "358", "360", list); break;
    case ZRHX_TypeVarinfo: pointerValue(logger, "373", "375", list); break;
    // Takes no slot, so such a symbol must be passed without a value.
    default:
        traceLine(logger, "449", u"unrecognized type: %d", static_cast<int32_t>(symbol->type));
        break;
    }
}

}  // extern "C"
