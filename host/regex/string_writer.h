// Writing text the engine produced straight into an HX3 string value.
#pragma once

#include <cstddef>
#include <cstdint>

struct _HX3String;

namespace zrhost::regex {

// Stores data[0, bytes) in encoding `cei` as the string's value: its buffer
// grows from the string's own pool, the text is cut to the declared maximum
// (and to the buffer when the buffer is not the string's to grow) on a
// character boundary. Answers the bytes stored, or an engine code, in which
// case the string is left as it was.
int64_t storeText(_HX3String* target, const uint8_t* data, size_t bytes, int32_t cei);

}  // namespace zrhost::regex
