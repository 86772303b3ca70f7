#include "regex/jit_stack.h"

namespace zrhost::regex {
namespace {

constexpr size_t kJitStackStart = 32 * 1024;
// Reserved address space; pages are used only as deep matches need them.
constexpr size_t kJitStackMax = 16 * 1024 * 1024;

struct ThreadJitStack {
    pcre2_jit_stack* stack = nullptr;
    ~ThreadJitStack() {
        if (stack) pcre2_jit_stack_free(stack);
        threadJitStackSlot = {nullptr, true};  // none made again for what runs after
    }
};

}  // namespace

// Plain words read at every match, without a guard; the holder that frees the
// stack is reached only when the stack is made.
constinit thread_local ThreadJitStackSlot threadJitStackSlot __attribute__((tls_model("initial-exec"))){nullptr, false};

pcre2_jit_stack* makeThreadJitStack() {
    thread_local ThreadJitStack holder;  // frees the stack when the thread ends
    if (!threadJitStackSlot.made) {
        holder.stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        threadJitStackSlot = {holder.stack, true};
    }
    return threadJitStackSlot.stack;
}

bool jitAvailable() {
    static const bool available = [] {
        uint32_t jit = 0;
        pcre2_config(PCRE2_CONFIG_JIT, &jit);
        return jit != 0;
    }();
    return available;
}

}  // namespace zrhost::regex
