// The kernel clock.
#pragma once

#include <cstdint>
#include <optional>

#include "zr/kernel.h"

namespace zrhost {

// Request bits of zrQueryTime: readings in seconds as doubles, and the pair
// (current reading, base reading) whose difference is the time since the base.
inline constexpr uint32_t kTimeSeconds = 0x10000000;
inline constexpr uint32_t kTimeReadingAndBase = 0x00800000;
// Answer for a request the clock does not serve, or too small a value area.
inline constexpr uint32_t kTimeBadRequest = 0x803FC005;

// Fills values[0] with the monotonic reading and values[1] with its base (the
// first reading of the process), both in seconds; needs 16 bytes and what =
// kTimeSeconds | kTimeReadingAndBase. Other requests write nothing.
uint32_t zrQueryTime(uint32_t bytes, double* values, uint32_t what, const zrKernelTable* table);

// For tests: while set, the current reading is the base plus this many seconds.
void setClockOffsetForTesting(std::optional<double> secondsSinceBase);

}  // namespace zrhost
