/*
 * Routes allocations through malloc and free with process-wide counters, so that live blocks can
 * be counted and one chosen allocation made to fail. PCRE2's callbacks and the byte buffer share
 * this route, so a planned failure can strike either.
 */
#include "regex/engine_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "regex/regex_host.h"

namespace zrhost::regex {
namespace {

std::atomic<size_t> liveBlocks{0};
std::atomic<uint64_t> allocationCount{0};
std::atomic<uint64_t> failAt{0};

void* contextAlloc(PCRE2_SIZE bytes, void*) { return engineAlloc(bytes); }
void contextFree(void* block, void*) { engineFree(block); }

}  // namespace

void* engineAlloc(size_t bytes) {
    uint64_t n = ++allocationCount;
    uint64_t failing = failAt.load();
    if (failing != 0 && n == failing) return nullptr;
    // malloc(0) may return null, which callers would take for lack of memory.
    void* block = std::malloc(bytes ? bytes : 1);
    if (block) ++liveBlocks;
    return block;
}

void engineFree(void* block) {
    if (!block) return;
    --liveBlocks;
    std::free(block);
}

pcre2_general_context* makeGeneralContext() {
    return pcre2_general_context_create(contextAlloc, contextFree, nullptr);
}

bool EngineBuffer::reserve(size_t bytes) {
    if (bytes <= capacity) return true;
    // From a capacity of 256, a request for 300 grows to 512, while one for 2000 gets exactly
    // 2000.
    size_t grown = capacity < 256 ? 256 : capacity * 2;
    if (grown < bytes) grown = bytes;
    auto* block = static_cast<uint8_t*>(engineAlloc(grown));
    if (!block) return false;
    if (size) std::memcpy(block, data, size);
    engineFree(data);
    data = block;
    capacity = grown;
    return true;
}

bool EngineBuffer::append(const uint8_t* bytes, size_t count, size_t cap) {
    if (size >= cap) return true;
    // With size 90 and cap 100, a count of 30 is cut to 10 and the call still succeeds.
    if (count > cap - size) count = cap - size;
    if (count == 0) return true;
    if (!reserve(size + count)) return false;
    std::memcpy(data + size, bytes, count);
    size += count;
    return true;
}

void EngineBuffer::release() {
    engineFree(data);
    data = nullptr;
    size = capacity = 0;
}

}  // namespace zrhost::regex

namespace zrhost {

size_t RegexHost::liveEngineBlocks() { return regex::liveBlocks.load(); }

uint64_t RegexHost::engineAllocations() { return regex::allocationCount.load(); }

void RegexHost::failEngineAllocation(uint64_t nth) {
    // After 7 allocations, an nth of 2 stores 9. The count only rises, so the failure happens
    // once.
    regex::failAt = nth ? regex::allocationCount.load() + nth : 0;
}

}  // namespace zrhost
