// The test switch behind RegexHost::forceResult.
#pragma once

#include <atomic>
#include <cstdint>

namespace zrhost::regex {

// True while any forced result waits: keeps the lookup off the common path.
extern std::atomic<bool> anyForcedResult;

// Counts a call of `operation` while results are forced.
bool takeForcedResultSlow(const char* operation, int64_t* code);

// Counts a call of `operation`; true with *code set when that call is to
// answer a forced code. Without a forced result waiting this is one relaxed
// load and a branch.
inline bool takeForcedResult(const char* operation, int64_t* code) {
    if (__builtin_expect(!anyForcedResult.load(std::memory_order_relaxed), 1)) return false;
    return takeForcedResultSlow(operation, code);
}

}  // namespace zrhost::regex
