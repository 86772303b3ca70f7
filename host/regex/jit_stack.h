// The stack that JIT-compiled matching runs on: one per thread, made on the
// thread's first match and freed when the thread ends, shared by every
// object the thread uses.
#pragma once

#include "regex/engine_memory.h"

namespace zrhost::regex {

// True when this PCRE2 can JIT-compile.
bool jitAvailable();

// The calling thread's stack, made on its first call; null when it cannot be
// made (PCRE2 then matches on a small one of its own on the machine stack,
// and deep matches end with the limit code).
pcre2_jit_stack* makeThreadJitStack();

struct ThreadJitStackSlot {
    pcre2_jit_stack* stack;
    bool made;
};
// Constant-initialised, so that reading it needs no check for a first use.
// The host is linked into the program itself, so its thread words sit at a
// fixed place from the thread pointer.
extern thread_local constinit ThreadJitStackSlot threadJitStackSlot __attribute__((tls_model("initial-exec")));

inline pcre2_jit_stack* threadJitStack() {
    ThreadJitStackSlot slot = threadJitStackSlot;
    if (__builtin_expect(!slot.made, 0)) return makeThreadJitStack();
    return slot.stack;
}

// Gives the match context the calling thread's stack, unless *assigned (the
// one it was last given) is that stack already. An object is used by one
// thread at a time, but not always the same one: a stack is only ever given
// for the match about to run, so one freed with its thread is never used.
inline void bindThreadJitStack(pcre2_match_context* context, pcre2_jit_stack** assigned) {
    pcre2_jit_stack* stack = threadJitStack();
    if (__builtin_expect(stack != *assigned, 0)) {
        pcre2_jit_stack_assign(context, nullptr, stack);
        *assigned = stack;
    }
}

}  // namespace zrhost::regex
