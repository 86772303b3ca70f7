// The string-manager services that live outside string_manager.cpp: the
// justification of blanks, comparison and equality, LIKE, case mapping and
// reversal.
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

uint32_t smStringLike(zrnlsSM* sm, const void* text, int64_t textBytes, const void* pattern, int64_t patternBytes,
                      uint32_t reserved, uint32_t reserved2, uint32_t reserved3, const void* escape,
                      int64_t escapeBytes, uint8_t* match);
uint32_t smLower(zrnlsSM* sm, void* text, int64_t bytes, uint32_t options);
uint32_t smUpper(zrnlsSM* sm, void* text, int64_t bytes, uint32_t options);
uint32_t smReverse(zrnlsSM* sm, void* text, int64_t bytes, uint32_t reserved);

// Status of LIKE for an escape that is not one character, or a pattern that
// uses it before anything but "%", "_" or itself (or at its end).
inline constexpr uint32_t ZRNLS_S_BAD_PATTERN = 0x803FE80A;

// Bytes of the leading and of the trailing whole blanks of a text.
int64_t leadingBlankBytes(const Encoding& encoding, const uint8_t* text, int64_t bytes);
int64_t trailingBlankBytes(const Encoding& encoding, const uint8_t* text, int64_t bytes);

}  // namespace zrhost
