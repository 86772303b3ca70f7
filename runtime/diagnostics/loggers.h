// The runtime's loggers: the table of the 39 logger names beside the root
// logger, the set-up that obtains the 40 loggers of a program from the host's
// logging service, the access to one logger by slot through the global
// block, and the rule that decides whether a line of a level is written.
#pragma once

#include <cstdint>

#include "hx3/program.h"
#include "zr/logging.h"

extern "C" {

inline constexpr int32_t ZRHX_LOGGER_COUNT = 40;

// Slots with a fixed use.
inline constexpr int32_t ZRHX_LOGGER_ROOT = 0;
inline constexpr int32_t ZRHX_LOGGER_TIMING = 7;  // "App.Rowkeep.HX3.Runtime.Timing"
inline constexpr int32_t ZRHX_LOGGER_PUT = 9;     // "App.Rowkeep.HX3.Runtime.Put"

// One logger name: its slot (equal to its position in the table) and its
// NUL-terminated UTF-16 name; slot 0 has the empty name (the root logger).
struct zrhxLoggerNameEntry {
    int32_t slot;
    uint32_t reserved0;
    const char16_t* name;
};
static_assert(sizeof(zrhxLoggerNameEntry) == 16);

extern const zrhxLoggerNameEntry zrhxLoggerNames[ZRHX_LOGGER_COUNT];

// The host record that the global block's loggerHolder points to: the
// program's 40 logger pointers, by slot. A slot may hold null (nothing is
// written to it).
struct zrhxLoggerHolder {
    zrLogger* loggers[ZRHX_LOGGER_COUNT];
};
static_assert(sizeof(zrhxLoggerHolder) == 40 * 8);

// Fills the 40 slots: slot 0 with the root logger of the kernel's logging
// service (for this library's load address, a and b as given), slots 1 to 39
// with the loggers of their names. The results are stored as they come; with
// no logging service every slot is null. `unused` is not read.
void zrhxInitLoggers(zrLogger** loggers, void* unused, uint64_t a, uint64_t b);

// The logger of a slot (0 to 39); null when zrhx is null, when it has no
// logger holder, and for a slot out of range.
zrLogger* zrhxGetLogger(zrhxGlobalBlock* zrhx, int32_t slot);

// Non-zero when a line of the level is to be written to the logger: by its
// first threshold, else its second (level >= threshold, signed), and when
// both are 0 by asking the logger. A null logger writes nothing.
uint8_t zrhxLogLevelEnabled(zrLogger* logger, int32_t level);

}  // extern "C"
