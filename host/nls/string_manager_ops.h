// The string-manager services that live outside string_manager.cpp: the
// justification of blanks, and comparison and equality.
#pragma once

#include <cstdint>

#include "nls/encodings.h"
#include "zr/nls.h"

namespace zrhost {

uint32_t smJustify(zrnlsSM* sm, void* text, int64_t bytes, uint32_t mode, uint32_t reserved,
                   int32_t* count, uint32_t reserved2);
int32_t smCompare(zrnlsSM* sm, const void* a, int64_t aBytes, const void* b, int64_t bBytes,
                  uint32_t blankPad);
uint32_t smEqual(zrnlsSM* sm, const void* a, int64_t aBytes, const void* b, int64_t bBytes,
                 uint32_t blankPad);

// Bytes of the leading and of the trailing whole blanks of a text.
int64_t leadingBlankBytes(const Encoding& encoding, const uint8_t* text, int64_t bytes);
int64_t trailingBlankBytes(const Encoding& encoding, const uint8_t* text, int64_t bytes);

}  // namespace zrhost
