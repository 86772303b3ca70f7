// NUL-terminated 8-bit and UTF-16 text: length and copy.
#pragma once

#include <cstdint>

extern "C" {

// Bytes before the NUL; a null text gives 0.
int64_t zrStrLen(const char* text);
// Units before the NUL; a null text gives 0.
int64_t zrWStrLen(const char16_t* text);

// Copies the source with its NUL. A null destination does nothing; a null
// source makes the destination empty (a single NUL).
void zrStrCopy(const char* source, char* destination);
void zrWStrCopy(const char16_t* source, char16_t* destination);

}  // extern "C"
