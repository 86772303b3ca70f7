#include "strings/char_runs.h"

#include "strings/char_iterator.h"


namespace hx3 {
namespace {

constexpr int64_t kLongestMove = INT32_MAX;

// Moves the iterator by count characters from the origin, in moves of at
// most the iterator's 32-bit count; the result of the last move made.
int32_t moveBy(zrnlsSM* sm, zrnlsCharIterator& it, int32_t origin, int64_t count) {
    for (;;) {
        const int64_t step = count < kLongestMove ? count : kLongestMove;
        const int32_t moved = sm->vt->charIter(sm, &it, origin, static_cast<int32_t>(step), 0);
        count -= step;
        if (count <= 0 || moved == ZRNLS_ITER_FAILED || it.offset < 0 || it.length == 0) return moved;
        origin = ZRNLS_ITER_FROM_CURRENT;
    }
}

}  // namespace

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
    // Positions and lengths beyond the iterator's 32-bit count are moved in
    // parts: they reach the character they name, or the end of the text.
    int32_t moved = moveBy(sm, it, ZRNLS_ITER_FROM_START, skip);
    if (moved == ZRNLS_ITER_FAILED || it.offset < 0 || it.offset > bytes) return kStatusBeyondText;
    run->start = it.offset;
    if (it.length == 0) {
        run->bytes = 0;
        return 0;
    }
    moved = moveBy(sm, it, ZRNLS_ITER_FROM_CURRENT, count);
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
