#include "regex/jit_stack.h"

namespace zrhost::regex {
namespace {

constexpr size_t kJitStackStart = 32 * 1024;
// Reserved address space; pages are used only as deep matches need them.
constexpr size_t kJitStackMax = 16 * 1024 * 1024;

struct ThreadJitStack {
    pcre2_jit_stack* stack = nullptr;
    bool tried = false;
    ~ThreadJitStack() {
        if (stack) pcre2_jit_stack_free(stack);
    }
};

// Without a stack of its own (when it cannot be made) PCRE2 uses a small one
// on the machine stack: deep matches then end with the limit code.
pcre2_jit_stack* makeThreadJitStack() {
    thread_local ThreadJitStack holder;  // frees the stack when the thread ends
    if (!holder.tried) {
        holder.tried = true;
        holder.stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    }
    return holder.stack;
}

// Asked at every match: the plain thread-local words need no guard, the
// holder that frees the stack is reached only when the stack is made.
pcre2_jit_stack* threadJitStack(void*) {
    thread_local pcre2_jit_stack* stack = nullptr;
    thread_local bool made = false;
    if (!made) {
        stack = makeThreadJitStack();
        made = true;
    }
    return stack;
}

}  // namespace

bool jitAvailable() {
    static const bool available = [] {
        uint32_t jit = 0;
        pcre2_config(PCRE2_CONFIG_JIT, &jit);
        return jit != 0;
    }();
    return available;
}

void useThreadJitStack(pcre2_match_context* context) {
    pcre2_jit_stack_assign(context, threadJitStack, nullptr);
}

}  // namespace zrhost::regex
