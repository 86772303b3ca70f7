// The engine's own memory: the host's heap, counted so that tests can prove
// every block comes back, and able to fail on request. PCRE2 reaches it through
// a general context; the engine's buffers use it directly.
#pragma once

#include <cstddef>
#include <cstdint>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace zrhost::regex {

void* engineAlloc(size_t bytes);
void engineFree(void* block);

// A general context whose allocations go through engineAlloc; null when out of memory.
pcre2_general_context* makeGeneralContext();

// A growing byte buffer in engine memory. Trivially destructible on purpose:
// its owner frees it with release().
struct EngineBuffer {
    uint8_t* data;
    size_t size;
    size_t capacity;

    // Makes room for `bytes` in all; false when out of memory (contents kept).
    bool reserve(size_t bytes);
    // Appends, keeping at most `cap` bytes in all; false when out of memory.
    bool append(const uint8_t* bytes, size_t count, size_t cap);
    void release();
};

}  // namespace zrhost::regex
