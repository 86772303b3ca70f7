// Appending UTF-16 texts, lists of texts and quoted texts to a host string
// object of the zrstring extension. Every append is made in encoding 25. The
// first failed append releases the object and the appender returns null, so
// that nothing is left for the caller to release. A null object is returned
// as null; a null or empty text leaves the object as it is.
#pragma once

#include <cstdint>

#include "zr/zrstring.h"

extern "C" {

// Appends each (const char16_t* text, int32_t length) pair in order up to a
// null text; a negative length means that the text is NUL-terminated, and
// empty texts are skipped.
zrStringObject* zrhxAppendWList(zrStringObject* object, ...);

// Appends the text of each const zrStringObject* in order up to a null one;
// objects without text or with an empty text are skipped.
zrStringObject* zrhxAppendHostStrList(zrStringObject* object, ...);

// Appends the text with every double quote doubled; no enclosing quotes are
// added. A negative length means that the text is NUL-terminated.
zrStringObject* zrhxAppendDquotedW(zrStringObject* object, const char16_t* text, int64_t length);
zrStringObject* zrhxAppendDquotedWStr(zrStringObject* object, const char16_t* text);
zrStringObject* zrhxAppendDquotedHostStr(zrStringObject* object, const zrStringObject* text);

// The same, doubling every apostrophe instead.
zrStringObject* zrhxAppendSquotedW(zrStringObject* object, const char16_t* text, int64_t length);
zrStringObject* zrhxAppendSquotedWStr(zrStringObject* object, const char16_t* text);
zrStringObject* zrhxAppendSquotedHostStr(zrStringObject* object, const zrStringObject* text);

}  // extern "C"
