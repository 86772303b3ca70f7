// The test switch behind RegexHost::forceResult.
#pragma once

#include <cstdint>

namespace zrhost::regex {

// Counts a call of `operation`; true with *code set when that call is to
// answer a forced code.
bool takeForcedResult(const char* operation, int64_t* code);

}  // namespace zrhost::regex
