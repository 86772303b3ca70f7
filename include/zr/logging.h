// The host's logging service, its loggers, the program's log writer and the
// message sinks, as the runtime sees them. Each is a host object that starts
// with its table of operations; the first slot of every table releases it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "zr/object.h"

extern "C" {

struct zrLogger;
struct zrLogMessage;  // a formatted message, owned by its logger

struct zrLoggerVt {
    zrObjectVt base;
    // Non-zero when a line of the level is to be written.
    uint8_t (*isEnabled)(zrLogger* logger, int32_t level);
    // Formats a UTF-16 format (a length of 0: NUL-terminated) with the argument
    // list into a message; null when no message could be made.
    zrLogMessage* (*formatV)(zrLogger* logger, uint32_t reserved, const char16_t* format,
                             int32_t formatLength, va_list args);
    // Writes a message. lineText and sourceText are 8-bit and NUL-terminated;
    // the caller does not release the message afterwards.
    uint32_t (*write)(zrLogger* logger, int32_t level, uint64_t reserved0, uint64_t reserved1,
                      uint64_t reserved2, const char* lineText, const char* sourceText,
                      int32_t kind, zrLogMessage* message, uint64_t reserved3);
};

// Laid out by the host; the runtime reads the table and the two thresholds.
struct zrLogger {
    const zrLoggerVt* vt;
    int32_t threshold;        // when not 0: lines of this level and above are written
    int32_t secondThreshold;  // used when the first is 0; both 0: isEnabled decides
};
static_assert(offsetof(zrLogger, threshold) == 8);
static_assert(offsetof(zrLogger, secondThreshold) == 12);
static_assert(sizeof(zrLogger) == 16);

// The kernel's logging service (zrKernelTable::logService).
struct zrLogService;
struct zrLogServiceVt {
    zrObjectVt base;
    // The root logger; moduleHandle is the load address of the calling library,
    // a and b are handed through from the caller.
    zrLogger* (*root)(zrLogService* service, const void* moduleHandle, uint64_t a, uint64_t b);
    // The logger of a NUL-terminated UTF-16 name; null when there is none.
    zrLogger* (*getLogger)(zrLogService* service, const char16_t* name);
};
struct zrLogService {
    const zrLogServiceVt* vt;
};

// A program's log writer: prints formatted UTF-16 text.
struct zrLogWriter;
struct zrLogWriterVt {
    zrObjectVt base;
    // 0, or the status of a failed print.
    uint32_t (*vprintf)(zrLogWriter* writer, uint64_t first, const char16_t* format,
                        int32_t formatLength, va_list args);
    uint32_t (*flush)(zrLogWriter* writer);
};
struct zrLogWriter {
    const zrLogWriterVt* vt;
};

// A message sink: takes messages by code; the argument list holds the
// message's arguments (integers as 64-bit values, texts as a 64-bit length in
// UTF-16 units followed by a pointer), in the order the message states.
struct zrSink;
struct zrSinkVt {
    zrObjectVt base;
    uint32_t (*vreport)(zrSink* sink, int32_t level, uint32_t code, va_list args);
};
struct zrSink {
    const zrSinkVt* vt;
};

}  // extern "C"

inline uint8_t zrLogIsEnabled(zrLogger* logger, int32_t level) {
    return logger->vt->isEnabled(logger, level);
}
inline zrLogMessage* zrLogFormatV(zrLogger* logger, uint32_t reserved, const char16_t* format,
                                  int32_t formatLength, va_list args) {
    return logger->vt->formatV(logger, reserved, format, formatLength, args);
}
inline uint32_t zrLogWrite(zrLogger* logger, int32_t level, uint64_t reserved0, uint64_t reserved1,
                           uint64_t reserved2, const char* lineText, const char* sourceText,
                           int32_t kind, zrLogMessage* message, uint64_t reserved3) {
    return logger->vt->write(logger, level, reserved0, reserved1, reserved2, lineText, sourceText,
                             kind, message, reserved3);
}
inline zrLogger* zrLogRoot(zrLogService* service, const void* moduleHandle, uint64_t a, uint64_t b) {
    return service->vt->root(service, moduleHandle, a, b);
}
inline zrLogger* zrLogGetLogger(zrLogService* service, const char16_t* name) {
    return service->vt->getLogger(service, name);
}
inline uint32_t zrWriterVPrintf(zrLogWriter* writer, uint64_t first, const char16_t* format,
                                int32_t formatLength, va_list args) {
    return writer->vt->vprintf(writer, first, format, formatLength, args);
}
inline uint32_t zrWriterFlush(zrLogWriter* writer) {
    return writer->vt->flush(writer);
}
inline uint32_t zrSinkVReport(zrSink* sink, int32_t level, uint32_t code, va_list args) {
    return sink->vt->vreport(sink, level, code, args);
}
