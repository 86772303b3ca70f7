// Operations of the string tables that are not built yet: each reports
// 0x817FF410 with its own name and answers 0x803FC003.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "strings/string_context.h"

namespace hx3 {

inline constexpr size_t kStringSlots = 56;

// The name of the operation of a slot ("" for the empty slots 53 to 55).
const char16_t* slotName(size_t slot);

// Reports that the slot's operation is not available and answers 0x803FC003.
uint32_t reportPending(size_t slot, HX3StringContext* context);

// The context of the first string argument that has one.
inline HX3StringContext* contextOf() {
    return nullptr;
}
template <typename T, typename... Rest>
HX3StringContext* contextOf(T first, Rest... rest) {
    if constexpr (std::is_same_v<T, HX3Str*>) {
        if (first && first->ctx) return first->ctx;
    }
    return contextOf(rest...);
}

template <size_t Slot, typename Fn>
struct Pending;
template <size_t Slot, typename R, typename... A>
struct Pending<Slot, R (*)(A...)> {
    static R call(A... args) { return static_cast<R>(reportPending(Slot, contextOf(args...))); }
};
template <size_t Slot, typename R, typename... A>
struct Pending<Slot, R (*)(A..., ...)> {
    static R call(A... args, ...) { return static_cast<R>(reportPending(Slot, contextOf(args...))); }
};

// A table whose every slot (but the empty ones) is pending: what a slot of
// the real tables holds while its operation is still to be built.
const HX3StringOps& pendingOperations();

}  // namespace hx3
