// A kernel pool: hands out blocks, counts them, and refuses blocks it did not
// hand out. Releasing the pool frees every block still in it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "zr/kernel.h"

namespace zrhost {

class Kernel;

class Pool {
public:
    Pool(Kernel& kernel, std::string name);
    ~Pool();

    zrPool* handle() { return &box_.base; }
    const zrPool* handle() const { return &box_.base; }
    static Pool* of(zrPool* pool) { return reinterpret_cast<Box*>(pool)->self; }
    const std::string& name() const { return name_; }
    size_t liveBlocks() const { return blocks_.size(); }

    void* alloc(uint64_t bytes, uint32_t flags);
    void* realloc(void* block, uint64_t bytes, uint32_t flags);
    uint32_t free(void* block);

    // Status answered for a block the pool does not own.
    static constexpr uint32_t kForeignBlock = 0x803FC010;

private:
    // What the kernel hands out: the pool object, which leads back here.
    struct Box {
        zrPool base;
        Pool* self;
    };
    Box box_;
    Kernel& kernel_;
    std::string name_;
    std::unordered_map<void*, uint64_t> blocks_;
};

}  // namespace zrhost
