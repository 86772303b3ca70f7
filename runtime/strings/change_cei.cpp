// Switching an adaptive string to another encoding (slot 2).
#include "strings/string_ops_internal.h"

extern "C" uint32_t HX3StrChangeCei(_HX3String* str, int32_t cei) {
    using namespace hx3;
    if (!(str->flags & HX3STR_ADAPTIVE)) return HX3StrCheckStatus(str->ctx, kStatusUnavailable, "HX3StrChangeCei");
    uint32_t status = 0;
    // The entry is obtained before any encoding field changes, so that cei, sm, ops and flags move
    // together or not at all.
    const HX3EncodingEntry* entry = ensureEntry(str->ctx, cei, &status);
    if (!entry) {
        resetToMissing(str);
        return status;
    }
    str->cei = cei;
    str->sm = entry->sm;
    str->ops = entry->ops;
    str->flags = (str->flags & ~HX3STR_ENCODING_BITS) | entry->flagTemplate;
    if (str->flags & HX3STR_NULLABLE) {
        str->flags &= ~HX3STR_CACHED_FACTS;
        str->curlen = -1;
        return 0;
    }
    // The old text is dropped, not converted; a string that is not nullable gets its missing value
    // from the new encoding's table, so ops must already be switched.
    status = str->ops->setMissing(str);
    if (status) resetToMissing(str);
    return status;
}
