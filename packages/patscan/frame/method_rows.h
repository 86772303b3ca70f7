// Building the rows of a package method table.
#pragma once

#include <cstdint>

#include "hx3/package.h"

namespace pkg {

// The text of two double-quote characters that every row carries.
inline constexpr char16_t kExtraText[] = u"\"\"";

// Counts UTF-16 units up to the terminator, which is not included: u"match" gives 5. The name must
// not be null.
constexpr uint32_t unitsOf(const char16_t* text) {
    uint32_t n = 0;
    while (text[n]) ++n;
    return n;
}

// The name is stored as a pointer, so it must outlive the table; string literals do.
constexpr zrhxMethodEntry row(uint64_t kind, const char16_t* name, int32_t type, uint64_t flags,
                              const void* handler) {
    return zrhxMethodEntry{kind, name, unitsOf(name), type, 0, flags, kExtraText, handler, 0};
}

constexpr zrhxMethodEntry packageRow(const char16_t* name) { return row(ZRHX_ENTRY_PACKAGE, name, 0, 0, nullptr); }
constexpr zrhxMethodEntry endRow(const char16_t* name) { return row(ZRHX_ENTRY_END, name, 0, 0, nullptr); }
constexpr zrhxMethodEntry methodRow(const char16_t* name, int32_t type, const void* handler) {
    return row(ZRHX_ENTRY_METHOD, name, type, 0, handler);
}
// Without flags the parameter is input; a handler that writes its argument needs ZRHX_PARAM_INOUT
// here.
constexpr zrhxMethodEntry paramRow(const char16_t* name, int32_t type, uint64_t flags = 0) {
    return row(ZRHX_ENTRY_PARAM, name, type, flags, nullptr);
}

}  // namespace pkg
