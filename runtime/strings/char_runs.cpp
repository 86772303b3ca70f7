#include "strings/char_runs.h"

#include <cstring>

namespace hx3 {
namespace {

// The iterator record as the string managers move it: 72 bytes.
struct IteratorRecord {
    zrnlsCharIterator iterator;
    uint8_t tail[72 - sizeof(zrnlsCharIterator)];
};
static_assert(sizeof(IteratorRecord) == 72);

int32_t managerWord(const zrnlsSM* sm, size_t offset) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(sm) + offset, sizeof value);
    return value;
}

void putWord(IteratorRecord& record, size_t offset, int32_t value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + offset, &value, sizeof value);
}

// Sets the iterator up at the first character of the text, as a manager
// whose iterator kind asks for it.
void open(zrnlsSM* sm, IteratorRecord& record, const uint8_t* text, int64_t bytes) {
    record.iterator.text = text;
    record.iterator.length = bytes;
    record.iterator.length2 = bytes;
    record.iterator.offset = bytes == 0 ? ZRNLS_ITER_END : 0;
    const int32_t kind = managerWord(sm, 0x28);
    if (kind != 0) {
        const int32_t start = managerWord(sm, 0x24);
        putWord(record, 0x24, -1);
        putWord(record, 0x20, start == bytes ? ZRNLS_ITER_END : start);
        if (kind != 3) sm->vt->charIter(sm, &record.iterator, ZRNLS_ITER_FROM_START, 0, 0);
    }
}

}  // namespace

uint32_t findCharRun(zrnlsSM* sm, const uint8_t* text, int64_t bytes, int64_t skip, int64_t count,
                     CharRun* run) {
    IteratorRecord record{};
    open(sm, record, text, bytes);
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
