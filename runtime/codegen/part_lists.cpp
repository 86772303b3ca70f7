#include "codegen/part_lists.h"

#include <cstring>

#include "primitives/text_nul.h"
#include "zr/zrstring.h"

namespace {

const zrStringObject* firstPart(const zrhxObjectHandle* handle, int32_t kind) {
    if (!handle || !handle->object) return nullptr;
    for (const zrhxPartNode* node = handle->object->parts; node; node = node->next)
        if (node->kind == kind) return node->part;
    return nullptr;
}

const char16_t* partText(const zrhxObjectHandle* handle, int32_t kind) {
    const zrStringObject* part = firstPart(handle, kind);
    return part ? part->text : nullptr;
}

// A part's length in units; a negative stored length means that its text is
// NUL-terminated, and the terminator tells the length.
int64_t lengthOf(const zrStringObject* part) {
    if (part->length >= 0) return part->length;
    return part->text ? zrWStrLen(part->text) : 0;
}

int64_t partLength(const zrhxObjectHandle* handle, int32_t kind) {
    const zrStringObject* part = firstPart(handle, kind);
    return part ? lengthOf(part) : 0;
}

}  // namespace

extern "C" {

void* zrhxListLast(void* first) {
    // Any record whose first field is the next pointer: read that field as
    // bytes, whatever the record's type.
    void* node = first;
    if (!node) return nullptr;
    for (;;) {
        void* next = nullptr;
        std::memcpy(&next, node, sizeof next);
        if (!next) return node;
        node = next;
    }
}

const char16_t* zrhxPart2Text(const zrhxObjectHandle* handle) { return partText(handle, 2); }
int64_t zrhxPart2Len(const zrhxObjectHandle* handle) { return partLength(handle, 2); }
const char16_t* zrhxPart3Text(const zrhxObjectHandle* handle) { return partText(handle, 3); }
int64_t zrhxPart3Len(const zrhxObjectHandle* handle) { return partLength(handle, 3); }

const char16_t* zrhxPart1InnerText(const zrhxObjectHandle* handle) {
    const zrStringObject* part = firstPart(handle, 1);
    if (!part || !part->text) return nullptr;
    // An empty part has no unit to skip: its inner text is the empty text.
    return lengthOf(part) >= 1 ? part->text + 1 : part->text;
}

int64_t zrhxPart1InnerLen(const zrhxObjectHandle* handle) {
    const zrStringObject* part = firstPart(handle, 1);
    if (!part) return 0;
    const int64_t length = lengthOf(part);
    return length > 2 ? length - 2 : 0;
}

zrhxFrame* zrhxGetCurrentFrame(const zrhxGcb* gcb) {
    if (!gcb || !gcb->frames || gcb->frameDepth < 1) return nullptr;
    return static_cast<zrhxFrame*>(gcb->frames) + (gcb->frameDepth - 1);
}

}  // extern "C"
