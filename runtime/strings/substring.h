// Runs of characters of string values: copying one out (slot 39) and
// overwriting one in place (slot 40).
#pragma once

#include <cstdint>

#include "hx3/string.h"

extern "C" {

uint32_t HX3SubStr(_HX3String* source, int64_t position, int64_t length, _HX3String* target);
uint32_t HX3ReplaceSubStr(_HX3String* replacement, int64_t position, int64_t length, _HX3String* target);

}  // extern "C"
