/*
 * Implements pools over malloc, with a map from each live block to its requested size. Calls
 * arrive through the function table, find their Pool through the box behind the handle, and end in
 * alloc, realloc or free. The map decides which blocks a pool accepts, and the kernel's mutex
 * guards it.
 */
#include "kernel/pool.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "kernel/kernel.h"

namespace zrhost {
namespace {

uint32_t poolRelease(void* self) {
    auto* pool = Pool::of(static_cast<zrPool*>(self));
    delete pool;
    return 0;
}
void* poolAlloc(zrPool* pool, uint64_t bytes, uint32_t flags) {
    return Pool::of(pool)->alloc(bytes, flags);
}
void* poolRealloc(zrPool* pool, void* block, uint64_t bytes, uint32_t flags) {
    return Pool::of(pool)->realloc(block, bytes, flags);
}
uint32_t poolFree(zrPool* pool, void* block) {
    return Pool::of(pool)->free(block);
}

constexpr zrPoolVt kPoolVt = {{poolRelease}, poolAlloc, poolRealloc, poolFree};

}  // namespace

Pool::Pool(Kernel& kernel, std::string name) : box_{{&kPoolVt}, this}, kernel_(kernel), name_(std::move(name)) {}

Pool::~Pool() {
    {
        // The lock ends with this block, so notePoolGone is called without the mutex held.
        std::lock_guard lock(kernel_.mutex());
        for (auto& [block, size] : blocks_) std::free(block);
        blocks_.clear();
    }
    kernel_.notePoolGone(this);
}

void* Pool::alloc(uint64_t bytes, uint32_t flags) {
    if (!kernel_.allocationMayProceed()) return nullptr;
    // A request for 0 bytes still gets a distinct block, but its recorded size stays 0.
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    if (flags & ZR_POOL_ZERO) std::memset(block, 0, bytes);
    std::lock_guard lock(kernel_.mutex());
    blocks_[block] = bytes;
    return block;
}

void* Pool::realloc(void* block, uint64_t bytes, uint32_t flags) {
    if (!block) return alloc(bytes, flags);
    uint64_t old = 0;
    {
        std::lock_guard lock(kernel_.mutex());
        auto it = blocks_.find(block);
        if (it == blocks_.end()) {
            kernel_.noteRefused();
            return nullptr;
        }
        old = it->second;
        // The entry goes before std::realloc runs, because a move frees the old address and
        // another thread's alloc could then be given it and record it.
        blocks_.erase(it);
    }
    void* moved = kernel_.allocationMayProceed() ? std::realloc(block, bytes ? bytes : 1) : nullptr;
    std::lock_guard lock(kernel_.mutex());
    if (!moved) {
        blocks_[block] = old;  // the old block stays valid
        return nullptr;
    }
    // Only the grown part is cleared: from 16 to 40 bytes, bytes 16 to 39 become zero and the
    // first 16 keep their contents.
    if ((flags & ZR_POOL_ZERO) && bytes > old) std::memset(static_cast<char*>(moved) + old, 0, bytes - old);
    blocks_[moved] = bytes;
    return moved;
}

uint32_t Pool::free(void* block) {
    if (!block) return 0;
    std::lock_guard lock(kernel_.mutex());
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        kernel_.noteRefused();
        return kForeignBlock;
    }
    std::free(block);
    blocks_.erase(it);
    return 0;
}

}  // namespace zrhost
