// The stand-in regular-expression engine zrepcre, on PCRE2, and its switches
// for tests.
//
// Expressions are delimited: /pattern/flags, or m followed by any other ASCII
// punctuation delimiter (bracket pairs close with their partner), flags i, m,
// s and x. A substitution is s/pattern/replacement/flags with the same flags
// and g; the replacement names groups as $n or ${n}, and $$ is a dollar sign.
// An object serves the encoding of the expression it compiled: 20 as UTF-8,
// 29 as single bytes. Positions count characters of the text searched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/kernel.h"

namespace zrhost {

class RegexHost {
public:
    // The factory that makes the extension object, and its registration under
    // the name "zrepcre".
    static Kernel::ExtensionFactory factory();
    static void install(Kernel& kernel);

    // Makes the nth call from now (1 = the next) of an operation answer `code`
    // without doing its work. Operations: "create" (any code: null object, the
    // code in the status word), "compile", "compileSubst", "find", "groupText",
    // "groupStart", "groupEnd", "groupLength", "apply", "applyTimes".
    static void forceResult(const std::string& operation, int64_t code, int nth = 1);
    static void clearForcedResults();

    // Regular-expression objects created and not yet released.
    static size_t liveObjects();
    // Blocks of engine memory (PCRE2's and the engine's buffers) not yet freed.
    static size_t liveEngineBlocks();
    // Engine allocations made since the process started.
    static uint64_t engineAllocations();
    // Fails the nth engine allocation from now (1-based; 0 = never).
    static void failEngineAllocation(uint64_t nth);

    // Limits given to every match: backtracking steps and nesting depth.
    static constexpr uint32_t kMatchLimit = 5000000;
    static constexpr uint32_t kDepthLimit = 100000;
    // Heap for the interpreter's backtracking frames, in KiB.
    static constexpr uint32_t kHeapLimitKiB = 65536;
};

}  // namespace zrhost
