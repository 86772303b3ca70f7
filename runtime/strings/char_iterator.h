// The character iterator record as the string managers move it (72 bytes),
// and its opening at the first character of a text.
#pragma once

#include <cstdint>
#include <cstring>

#include "zr/nls.h"

namespace hx3 {

struct IteratorRecord {
    zrnlsCharIterator iterator;
    uint8_t tail[72 - sizeof(zrnlsCharIterator)];
};
static_assert(sizeof(IteratorRecord) == 72);

// Sets the iterator up at the first character of the text, and, when the
// manager's iterator kind (its i32 at +0x28) asks for it, takes the start
// from the manager's i32 at +0x24 and makes a first move.
inline void openIterator(zrnlsSM* sm, IteratorRecord& record, const uint8_t* text, int64_t bytes) {
    auto word = [sm](size_t offset) {
        int32_t value;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(sm) + offset, sizeof value);
        return value;
    };
    auto put = [&record](size_t offset, int32_t value) {
        std::memcpy(reinterpret_cast<uint8_t*>(&record) + offset, &value, sizeof value);
    };
    record.iterator.text = text;
    record.iterator.length = bytes;
    record.iterator.length2 = bytes;
    record.iterator.offset = bytes == 0 ? ZRNLS_ITER_END : 0;
    const int32_t kind = word(0x28);
    if (kind != 0) {
        const int32_t start = word(0x24);
        put(0x24, -1);
        put(0x20, start == bytes ? ZRNLS_ITER_END : start);
        if (kind != 3) sm->vt->charIter(sm, &record.iterator, ZRNLS_ITER_FROM_START, 0, 0);
    }
}

}  // namespace hx3
