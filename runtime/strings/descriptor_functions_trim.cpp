// Copies of descriptor text without their trailing blanks.
#include "hx3/descriptor_functions.h"
#include "primitives/text_nul.h"
#include "primitives/wide_trim.h"
#include "strings/descriptor_text.h"

using namespace hx3::desc;

// A null, empty or bufferless source is settled first, so the scan and the copy below run on real
// text.
extern "C" ZRHXC_STRING* zrhxNStrTrim(ZRHXC_STRING* target, const ZRHXC_STRING* source) {
    if (settledBySource(target, source)) return target;
    store(target, source, 0, zrWTrimLen(source->s, source->curlen, ZR_TRIM_WHITESPACE));
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrTrim(ZRHXC_CHARSTRING* target, const ZRHXC_CHARSTRING* source) {
    if (settledBySource(target, source)) return target;
    // Trims by the blank of the encoding properties, where zrhxCStrLeft goes by the fixed table's
    // blank.
    store(target, source, 0, trimmedLengthOf(source, source->s, source->curlen, BlankSource::Properties));
    return target;
}

extern "C" int32_t zrhxMemTrimLen(const void* bytes, int32_t length, int32_t pad) {
    if (!bytes) return 0;
    const auto* text = static_cast<const uint8_t*>(bytes);
    int64_t n = length;
    // A negative length marks NUL-terminated text; the cap keeps the count within the int32_t
    // result.
    if (n < 0) {
        n = zrStrLen(static_cast<const char*>(bytes));
        if (n > kHostLengthLimit) n = kHostLengthLimit;
    }
    // A pad outside the byte values matches no byte.
    if (pad < 0 || pad > 0xFF) return static_cast<int32_t>(n);
    // "AB" and two blanks with pad 0x20 give 2; text made up of pad bytes alone gives 0.
    return static_cast<int32_t>(trimmedLength(text, n, static_cast<uint32_t>(pad)));
}
