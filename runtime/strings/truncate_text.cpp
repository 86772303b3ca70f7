// Cutting a text after n characters, and moving text within one encoding
// into a bounded buffer.
#include <cstring>

#include "strings/string_ops_internal.h"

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

}  // namespace

extern "C" uint32_t HX3StrTruncateText(HX3StringContext* context, const void* text, int64_t bytes, int32_t cei,
                                       int64_t n, uint32_t, int64_t* cutBytes) {
    using namespace hx3;
    if (!context) return kStatusUnavailable;
    uint32_t status = 0;
    const HX3EncodingEntry* entry = ensureEntry(context, cei, &status);
    if (!entry) return status;
    zrnlsSM* sm = entry->sm;

    IteratorRecord record{};
    record.iterator.text = static_cast<const uint8_t*>(text);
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
    int64_t cut = sm->vt->charsBytes(sm, &record.iterator, n, 0);
    // A count outside the text is never taken as a length.
    if (cut < 0) cut = 0;
    if (cut > bytes) cut = bytes;
    *cutBytes = cut;
    return 0;
}

extern "C" uint32_t HX3StrMoveChecked(HX3StringContext* context, const void* text, int64_t bytes, void* destination,
                                      int64_t capacity, int32_t cei, uint32_t check, int64_t* written) {
    using namespace hx3;
    if (!context) return kStatusUnavailable;
    uint32_t status = 0;
    const HX3EncodingEntry* entry = ensureEntry(context, cei, &status);
    if (!entry) return status;
    int64_t moved = 0;
    status = entry->sm->vt->move(entry->sm, text, bytes, destination, capacity, &moved, check);
    if (status && status != kStatusTruncated) {
        if (uint32_t result = HX3StrCheckStatus(context, status, "zrnlsMove")) return result;
    }
    *written = moved;
    return 0;
}
