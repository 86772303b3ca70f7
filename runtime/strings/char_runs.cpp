#include "strings/char_runs.h"

#include "strings/char_iterator.h"

namespace hx3 {

uint32_t findCharRun(zrnlsSM* sm, const uint8_t* text, int64_t bytes, int64_t skip, int64_t count,
                     CharRun* run) {
    IteratorRecord record{};
    openIterator(sm, record, text, bytes);
    zrnlsCharIterator& it = record.iterator;
    if (it.length == 0) {
        if (it.offset < 0) return kStatusBeyondText;
        run->start = it.offset;
        run->bytes = 0;
        return 0;
    }
    // The counts are 64 bits wide: a position or length beyond 32 bits is
    // handed on as it is and ends the run at the end of the text.
    int32_t moved = sm->vt->charIter(sm, &it, ZRNLS_ITER_FROM_START, skip, 0);
    if (moved == ZRNLS_ITER_FAILED || it.offset < 0 || it.offset > bytes) return kStatusBeyondText;
    run->start = it.offset;
    if (it.length == 0) {
        run->bytes = 0;
        return 0;
    }
    moved = sm->vt->charIter(sm, &it, ZRNLS_ITER_FROM_CURRENT, count, 0);
    if (moved == ZRNLS_ITER_FAILED || it.offset < 0)
        run->bytes = bytes - run->start;
    else
        run->bytes = it.offset - run->start;
    // A service that answers an offset outside the text never widens the run.
    if (run->bytes < 0) run->bytes = 0;
    if (run->start + run->bytes > bytes) run->bytes = bytes - run->start;
    return 0;
}

}  // namespace hx3
