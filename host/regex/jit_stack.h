// The stack that JIT-compiled matching runs on: one per thread, made on the
// thread's first match and freed when the thread ends, shared by every
// object the thread uses.
#pragma once

#include "regex/engine_memory.h"

namespace zrhost::regex {

// True when this PCRE2 can JIT-compile.
bool jitAvailable();

// Gives the match context the calling thread's JIT stack at each match.
void useThreadJitStack(pcre2_match_context* context);

}  // namespace zrhost::regex
