// Cutting a text after n characters, and moving text within one encoding
// into a bounded buffer.
#include <cstring>

#include "strings/char_iterator.h"
#include "strings/string_ops_internal.h"


// Measures how many bytes the first n characters of a text take, and moves text into a buffer of
// limited capacity, both through the sm of the encoding's entry. Neither changes a string record;
// the results go to out-parameters, which are written only when 0 is returned.
extern "C" uint32_t HX3StrTruncateText(HX3StringContext* context, const void* text, int64_t bytes, int32_t cei,
                                       int64_t n, uint32_t, int64_t* cutBytes) {
    using namespace hx3;
    if (!context) return kStatusUnavailable;
    uint32_t status = 0;
    const HX3EncodingEntry* entry = ensureEntry(context, cei, &status);
    if (!entry) return status;
    zrnlsSM* sm = entry->sm;

    IteratorRecord record{};
    openIterator(sm, record, static_cast<const uint8_t*>(text), bytes);
    int64_t cut = sm->vt->charsBytes(sm, &record.iterator, n, 0);
    // A count outside the text is never taken as a length.
    if (cut < 0) cut = 0;
    // With 10 bytes of text, an answer of 12 becomes 10, so the cut never lengthens the value.
    if (cut > bytes) cut = bytes;
    *cutBytes = cut;
    return 0;
}

// The caller learns the size of the result from *written, not from the status.
extern "C" uint32_t HX3StrMoveChecked(HX3StringContext* context, const void* text, int64_t bytes, void* destination,
                                      int64_t capacity, int32_t cei, uint32_t check, int64_t* written) {
    using namespace hx3;
    if (!context) return kStatusUnavailable;
    uint32_t status = 0;
    const HX3EncodingEntry* entry = ensureEntry(context, cei, &status);
    if (!entry) return status;
    int64_t moved = 0;
    status = entry->sm->vt->move(entry->sm, text, bytes, destination, capacity, &moved, check);
    // Truncation counts as success here: the bytes that fitted are reported and 0 is returned.
    // Another status fails only if HX3StrCheckStatus answers nonzero for it.
    if (status && status != kStatusTruncated) {
        if (uint32_t result = HX3StrCheckStatus(context, status, "zrnlsMove")) return result;
    }
    *written = moved;
    return 0;
}
