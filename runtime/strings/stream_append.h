// Streaming append into a string value (slots 50 to 52).
#pragma once

#include <cstdint>

#include "hx3/string.h"

extern "C" {

uint32_t HX3StrStreamBegin(_HX3String* str);
// consumed receives the source bytes taken; streamState is the caller's
// record of the stream, handed to the transcoder unchanged.
uint32_t HX3StrStreamAppend(const void* data, int64_t bytes, int32_t sourceCei, _HX3String* str,
                            int64_t* consumed, void* streamState);
uint32_t HX3StrStreamEnd(_HX3String* str);

}  // extern "C"
