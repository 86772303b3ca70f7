// Thin wrappers that hand a variable argument list to a host operation:
// formatting into a UTF-16 buffer, logger messages, log-writer output and
// message sinks; and one clock reading.
#pragma once

#include <cstdint>

#include "zr/kernel.h"
#include "zr/logging.h"

extern "C" {

// An owner object handed to zrWFormat: a host object whose second word is the
// kernel table that made it (the layout of the kernel's own objects, zrNls).
struct zrFormatOwner {
    const void* vt;
    const zrKernelTable* kernel;
};

// The status of the wrappers when the host operation they need is absent.
inline constexpr uint32_t ZR_S_NO_SERVICE = 0x803FC003;

// printf-style formatting of a UTF-16 format (a format length of 0 means
// NUL-terminated) into a UTF-16 buffer through the kernel's formatWide: the
// units written go to *length; non-zero when the text did not fit. A null
// owner uses the module's kernel table.
uint32_t zrWFormat(const zrFormatOwner* owner, const char16_t* format, int32_t formatLength,
                   char16_t* buffer, int32_t capacity, int32_t* length, ...);

// The logger's formatV(logger, 0, format, formatLength, arguments): a message
// handle for zrLogWrite, or null (also for a null logger).
zrLogMessage* zrLogFormat(zrLogger* logger, const char16_t* format, int32_t formatLength, ...);

// The writer's vprintf(writer, first, format, formatLength, arguments).
uint32_t zrWriterPrintf(zrLogWriter* writer, uint64_t first, const char16_t* format,
                        int32_t formatLength, ...);

// The sink's vreport(sink, level, code, arguments); a null sink takes nothing.
uint32_t zrSinkReport(zrSink* sink, int32_t level, uint32_t code, ...);

// The kernel clock as seconds: differences of two readings are elapsed seconds.
double zrClockSeconds(void);

}  // extern "C"
