#include "codegen/quote_append.h"

#include <cstdarg>

#include "primitives/text_nul.h"
#include "primitives/wide.h"

namespace {

constexpr int32_t kUtf16 = 25;

// Appends the units; on failure releases the object and gives false.
bool appendOrRelease(zrStringObject* object, const char16_t* text, int64_t length) {
    if (zrstringAppend(object, text, length, kUtf16) == 0) return true;
    zrRelease(object);
    return false;
}

// The length of a counted or NUL-terminated (negative length) text.
int64_t unitsOf(const char16_t* text, int64_t length) {
    return length < 0 ? zrWStrLen(text) : length;
}

// Appends the units of a text, doubling every unit equal to `quote`. Without
// a quote the text goes in one append, else unit by unit. When the text is the
// object's own, each unit is read afresh from the object, whose buffer an
// append may move (appends leave the units already there as they are).
zrStringObject* appendQuoted(zrStringObject* object, const char16_t* text, int64_t length,
                             char16_t quote) {
    if (!object || !text) return object;
    const int64_t units = unitsOf(text, length);
    if (units <= 0) return object;
    if (zrWFind(text, units, quote) < 0)
        return appendOrRelease(object, text, units) ? object : nullptr;
    const bool own = text == object->text;
    for (int64_t i = 0; i < units; ++i) {
        const char16_t unit = own ? object->text[i] : text[i];
        if (!appendOrRelease(object, &unit, 1)) return nullptr;
        if (unit == quote && !appendOrRelease(object, &unit, 1)) return nullptr;
    }
    return object;
}

zrStringObject* appendQuotedHost(zrStringObject* object, const zrStringObject* text, char16_t quote) {
    if (!object || !text) return object;
    return appendQuoted(object, text->text, text->length, quote);
}

}  // namespace

extern "C" {

zrStringObject* zrhxAppendWList(zrStringObject* object, ...) {
    if (!object) return nullptr;
    va_list args;
    va_start(args, object);
    for (;;) {
        const char16_t* text = va_arg(args, const char16_t*);
        if (!text) break;
        const int64_t units = unitsOf(text, va_arg(args, int32_t));
        if (units == 0) continue;
        if (!appendOrRelease(object, text, units)) {
            object = nullptr;
            break;
        }
    }
    va_end(args);
    return object;
}

zrStringObject* zrhxAppendHostStrList(zrStringObject* object, ...) {
    if (!object) return nullptr;
    va_list args;
    va_start(args, object);
    for (;;) {
        const zrStringObject* other = va_arg(args, const zrStringObject*);
        if (!other) break;
        if (!other->text) continue;
        const int64_t units = unitsOf(other->text, other->length);
        if (units == 0) continue;
        if (!appendOrRelease(object, other->text, units)) {
            object = nullptr;
            break;
        }
    }
    va_end(args);
    return object;
}

zrStringObject* zrhxAppendDquotedW(zrStringObject* object, const char16_t* text, int64_t length) {
    return appendQuoted(object, text, length, u'"');
}
zrStringObject* zrhxAppendDquotedWStr(zrStringObject* object, const char16_t* text) {
    return appendQuoted(object, text, -1, u'"');
}
zrStringObject* zrhxAppendDquotedHostStr(zrStringObject* object, const zrStringObject* text) {
    return appendQuotedHost(object, text, u'"');
}

zrStringObject* zrhxAppendSquotedW(zrStringObject* object, const char16_t* text, int64_t length) {
    return appendQuoted(object, text, length, u'\'');
}
zrStringObject* zrhxAppendSquotedWStr(zrStringObject* object, const char16_t* text) {
    return appendQuoted(object, text, -1, u'\'');
}
zrStringObject* zrhxAppendSquotedHostStr(zrStringObject* object, const zrStringObject* text) {
    return appendQuotedHost(object, text, u'\'');
}

}  // extern "C"
