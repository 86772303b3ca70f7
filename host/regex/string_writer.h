// Writing text the engine produced straight into an HX3 string value.
#pragma once

#include <cstddef>
#include <cstdint>

struct _HX3String;

namespace zrhost::regex {

// Stores data[0, bytes) in encoding `cei` as the string's value, cut to the
// declared maximum on a character boundary. A value of the string runtime
// (one with an operation table) makes room through its reserve operation; a
// value filled by hand grows from its own pool, and a buffer of its creator
// is filled but never grown. Answers the bytes stored, or an engine code;
// the string is then left as it was, or as the failed reserve left it.
int64_t storeText(_HX3String* target, const uint8_t* data, size_t bytes, int32_t cei);

}  // namespace zrhost::regex
