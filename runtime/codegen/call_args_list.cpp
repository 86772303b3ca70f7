/*
 * Manages the life of an argument list and the two steps that add an item to it. The list, its
 * signature holder, the class nodes and the item array come from the context's allocator, which
 * the list keeps so that later calls can grow and free them. A list is created, filled by
 * appenders, then reset for another call or destroyed. Running out of memory for any of these
 * blocks ends the program, while a failed signature append in commit comes back as a status.
 */
#include <cstring>

#include "codegen/call_args_internal.h"
#include "strings/diagnostics.h"
#include "zr/zrstring.h"

namespace hx3::callargs {
namespace {

constexpr char16_t kOpen[] = u"(";

// A missing pool looks like a failed allocation to the callers. They also rely on the zeroing: a
// new list starts with no items, count 0 and capacity 0.
void* allocate(zrPool* pool, uint64_t bytes) {
    return pool ? zrPoolAlloc(pool, bytes, ZR_POOL_ZERO) : nullptr;
}

zrStringObject* openText(zrhxGcb* gcb, zrPool* pool) {
    zrhxGlobalBlock* zrhx = gcb ? gcb->stringServices : nullptr;
    if (!zrhx || !zrhx->zrstring || !pool) return nullptr;
    return zrstringCreate(zrhx->zrstring, pool, kOpen, 1, 1);
}

// Both ends are nulled because zrhxCallArgsAddPackage tests firstClass to decide whether it may
// link through lastClass.
void freeClasses(zrPool* pool, zrhxCallSignature* signature) {
    for (zrhxClassNode* node = signature->firstClass; node;) {
        zrhxClassNode* next = node->next;
        zrPoolFree(pool, node);
        node = next;
    }
    signature->firstClass = nullptr;
    signature->lastClass = nullptr;
}

// The class identity reached from a package object, or null.
zrhxClassInfo* classOf(const ZRHXC_OBJ_EXEC* object) {
    if (!object || !object->instance) return nullptr;
    const auto* record = static_cast<const unsigned char*>(object->instance);
    const unsigned char* holder = nullptr;
    // The instance record has no declared type here, so the pointer is copied out of its raw bytes
    // rather than read through a cast.
    std::memcpy(&holder, record + ZRHX_OBJ_CLASS_HOLDER_OFFSET, sizeof holder);
    if (!holder) return nullptr;
    zrhxClassInfo* info = nullptr;
    std::memcpy(&info, holder + ZRHX_OBJ_CLASS_INFO_OFFSET, sizeof info);
    return info;
}

}  // namespace

void outOfMemory(zrhxGcb* gcb) {
    zrhxFatalExit(gcb, kStatusNoMemory);
}

zrhxCallArg* nextItem(zrhxCallArgs* list) {
    if (list->count >= list->capacity) {
        // A new list grows from 0 to 5 items on its first argument and to 10 on its sixth. Growth
        // may move the array, so an item pointer must not be kept across calls of nextItem.
        int32_t capacity = list->count + kGrowth;
        void* items = list->allocator ? zrPoolRealloc(list->allocator, list->items,
                                                      static_cast<uint64_t>(capacity) * sizeof(zrhxCallArg),
                                                      ZR_POOL_ZERO)
                                      : nullptr;
        if (!items) outOfMemory(list->gcb);
        list->items = static_cast<zrhxCallArg*>(items);
        list->capacity = capacity;
    }
    zrhxCallArg* item = &list->items[list->count];
    // A reset clears only type and flags, so a reused slot can still hold an old value. Appenders
    // that leave fields unset depend on this clearing.
    std::memset(static_cast<void*>(item), 0, sizeof *item);
    return item;
}

uint32_t commit(zrhxCallArgs* list, const char16_t* letters) {
    zrStringObject* text = list->signature ? list->signature->text : nullptr;
    // The letters of one argument ("[" and its letter for an array) go in
    // one append, so that the signature takes all of them or none.
    int64_t units = 0;
    while (letters[units]) ++units;
    // A list without signature text is treated like a failed append, with the status for an
    // unavailable service.
    const uint32_t status = text ? zrstringAppend(text, letters, units, 25) : kStatusUnavailable;
    if (status != 0) {
        // The list stays as it was: the item is not counted and is empty again.
        std::memset(static_cast<void*>(&list->items[list->count]), 0, sizeof(zrhxCallArg));
        return status;
    }
    ++list->count;
    return 0;
}

}  // namespace hx3::callargs

using namespace hx3::callargs;

extern "C" zrhxCallArgs* zrhxCallArgsCreate(zrhxGcb* gcb) {
    zrPool* pool = gcb ? gcb->allocator : nullptr;
    auto* list = static_cast<zrhxCallArgs*>(allocate(pool, sizeof(zrhxCallArgs)));
    if (!list) outOfMemory(gcb);
    list->allocator = pool;
    list->gcb = gcb;
    auto* signature = static_cast<zrhxCallSignature*>(allocate(pool, sizeof(zrhxCallSignature)));
    zrStringObject* text = signature ? openText(gcb, pool) : nullptr;
    if (!text) {
        // What was made goes back to the pool before the program ends.
        if (signature) zrPoolFree(pool, signature);
        zrPoolFree(pool, list);
        outOfMemory(gcb);
    }
    signature->text = text;
    list->signature = signature;
    return list;
}

extern "C" void zrhxCallArgsReset(zrhxCallArgs* list) {
    if (!list) return;
    if (list->signature) {
        // The holder and the text are kept for reuse; each is made anew only when the list lacks
        // it.
        freeClasses(list->allocator, list->signature);
    } else {
        list->signature = static_cast<zrhxCallSignature*>(allocate(list->allocator, sizeof(zrhxCallSignature)));
        if (!list->signature) outOfMemory(list->gcb);
    }
    zrhxCallSignature* signature = list->signature;
    if (signature->text) {
        zrstringSet(signature->text, kOpen, 1, 25);
    } else {
        signature->text = openText(list->gcb, list->allocator);
        if (!signature->text) outOfMemory(list->gcb);
    }
    list->state = 0;
    // This loop needs the old count, so count is set to 0 after it.
    for (int32_t i = 0; i < list->count; ++i) {
        list->items[i].type = 0;
        list->items[i].flags = 0;
    }
    list->count = 0;
}

extern "C" void zrhxCallArgsDestroy(zrhxCallArgs* list) {
    if (!list) return;
    // The pool is saved first because the list that names it is freed last. Objects whose
    // addresses the items hold are left alone.
    zrPool* pool = list->allocator;
    if (zrhxCallSignature* signature = list->signature) {
        freeClasses(pool, signature);
        if (signature->text) zrRelease(signature->text);
        zrPoolFree(pool, signature);
    }
    if (list->items) zrPoolFree(pool, list->items);
    zrPoolFree(pool, list);
}

extern "C" void zrhxCallArgsAddPackage(zrhxCallArgs* list, ZRHXC_OBJ_EXEC* object) {
    zrhxCallArg* item = nextItem(list);
    item->value.handle.address = object;
    item->type = ZRHX_CALLARG_PACKAGE;
    // No status goes back to the caller: the item stays even when its letter
    // cannot be appended, and the signature then matches no row.
    ++list->count;
    if (zrStringObject* text = list->signature ? list->signature->text : nullptr) zrstringAppend(text, u"P", 1, 25);
    auto* node = static_cast<zrhxClassNode*>(allocate(list->allocator, sizeof(zrhxClassNode)));
    if (!node) outOfMemory(list->gcb);
    // A node is linked even when no identity is found, so the nodes stay one for each package
    // argument and in the same order.
    node->classInfo = classOf(object);
    zrhxCallSignature* signature = list->signature;
    if (!signature->firstClass)
        signature->firstClass = node;
    else
        signature->lastClass->next = node;
    signature->lastClass = node;
}
