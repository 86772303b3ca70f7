// The kernel's formatting and clock services, as installed into its table.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "zr/kernel.h"
#include "zr/nls.h"

namespace zrhost {

// Answer of zrFormatWide when the text did not fit into the capacity.
inline constexpr uint32_t kFormatTruncated = ZRNLS_S_TRUNCATED;

// Formats into buffer: at most `capacity` units are written, then a NUL when
// room is left; *length receives the units written (not the NUL). Answers 0,
// or kFormatTruncated when the text was longer than the capacity (the buffer
// then holds its first `capacity` units). A null buffer has no capacity.
uint32_t zrFormatWide(const zrKernelTable* table, const zrFormatContext* context,
                      const char16_t* format, int32_t formatLength, char16_t* buffer,
                      int32_t capacity, int32_t* length, uint32_t flags, va_list args);

// Sets table.formatWide and table.queryTime.
void installFormatting(zrKernelTable& table);

}  // namespace zrhost
