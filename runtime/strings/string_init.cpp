// Taking a caller's string record into use.
#include "strings/string_ops_internal.h"

// Fills a string record from the caller's buffer, lengths and flags, then binds it to the encoding
// entry that supplies its sm, ops and encoding flags. Whatever needs no entry is written first, so
// a missing context or a failed entry lookup still leaves a filled record beside the error status.
// The mode bits then decide whether the value is made missing or has its length settled.
extern "C" uint32_t HX3StrInit(zrhxGlobalBlock*, zrhxGcb* gcb, int32_t cei, zrPool* pool, uint8_t* buffer,
                               int64_t curlen, int64_t maxlen, int64_t alloclen, uint32_t typeFlags,
                               uint32_t initMode, _HX3String* str) {
    using namespace hx3;
    HX3StringContext* context = gcb && gcb->instance ? gcb->instance->stringContext : nullptr;
    uint32_t flags = typeFlags;
    if (buffer) flags |= HX3STR_EXTBUF;
    if (pool) flags |= HX3STR_OWNPOOL;
    *str = _HX3String{};
    str->maxlen = maxlen;
    str->curlen = curlen;
    str->s = buffer;
    str->alloclen = alloclen;
    str->flags = flags;
    str->ctx = context;
    str->pool = pool ? pool : (context ? context->pool : nullptr);
    str->ops = &HX3StringOpsMBCS;
    if (!context) return kStatusUnavailable;

    uint32_t status = 0;
    const HX3EncodingEntry* entry = ensureEntry(context, cei, &status);
    if (!entry) return status;
    str->cei = cei;
    str->sm = entry->sm;
    str->ops = entry->ops;
    // The caller's encoding bits are dropped first, so that they cannot mix with those of the
    // entry.
    str->flags = (str->flags & ~HX3STR_ENCODING_BITS) | entry->flagTemplate;

    // Setting missing wins when both mode bits are given.
    if (initMode & HX3STRINIT_SETMISSING) return resetToMissing(str);
    if (initMode & HX3STRINIT_NORMALIZE) {
        if (!(str->flags & HX3STR_ADAPTIVE)) return str->ops->normalizeLength(str);
        str->flags &= ~HX3STR_CACHED_FACTS;
        str->ops->validate(str);
    }
    return 0;
}
