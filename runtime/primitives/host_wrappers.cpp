/*
 * Turns variadic calls into the va_list forms that the kernel table, logger, writer and sink take,
 * and reads the kernel clock. Each variadic wrapper checks its target before it opens the list,
 * makes one host call and closes the list before it returns the result. No state is kept between
 * calls.
 */
#include "primitives/host_wrappers.h"

#include <cstdarg>

#include "strings/kernel_global.h"

namespace {

// What zrClockSeconds asks the kernel clock for: the current reading and its
// base, as two doubles in seconds.
constexpr uint32_t kClockSecondsAndBase = 0x10800000;

}  // namespace

extern "C" {

uint32_t zrWFormat(const zrFormatOwner* owner, const char16_t* format, int32_t formatLength,
                   char16_t* buffer, int32_t capacity, int32_t* length, ...) {
    // An owner with a null kernel field does not fall back to the module's table; the call ends
    // with ZR_S_NO_SERVICE.
    const zrKernelTable* table = owner ? owner->kernel : hx3::kernel();
    if (!table || !table->formatWide) {
        // Leaves an empty, terminated text for callers that read the buffer without testing the
        // status.
        if (length) *length = 0;
        if (buffer && capacity > 0) buffer[0] = u'\0';
        return ZR_S_NO_SERVICE;
    }
    const zrFormatContext context{const_cast<zrFormatOwner*>(owner), 0};
    va_list args;
    va_start(args, length);
    uint32_t status = table->formatWide(table, &context, format, formatLength, buffer, capacity,
                                        length, 0, args);
    va_end(args);
    return status;
}

zrLogMessage* zrLogFormat(zrLogger* logger, const char16_t* format, int32_t formatLength, ...) {
    if (!logger) return nullptr;
    va_list args;
    va_start(args, formatLength);
    zrLogMessage* message = zrLogFormatV(logger, 0, format, formatLength, args);
    va_end(args);
    return message;
}

uint32_t zrWriterPrintf(zrLogWriter* writer, uint64_t first, const char16_t* format,
                        int32_t formatLength, ...) {
    // A null writer is reported as an error status, whereas zrSinkReport returns 0 for a null
    // sink.
    if (!writer) return ZR_S_NO_SERVICE;
    va_list args;
    va_start(args, formatLength);
    uint32_t status = zrWriterVPrintf(writer, first, format, formatLength, args);
    va_end(args);
    return status;
}

uint32_t zrSinkReport(zrSink* sink, int32_t level, uint32_t code, ...) {
    if (!sink) return 0;
    va_list args;
    va_start(args, code);
    uint32_t status = zrSinkVReport(sink, level, code, args);
    va_end(args);
    return status;
}

double zrClockSeconds(void) {
    const zrKernelTable* table = hx3::kernel();
    if (!table || !table->queryTime) return 0.0;
    double values[2] = {0.0, 0.0};
    if (table->queryTime(sizeof values, values, kClockSecondsAndBase, table) != 0) return 0.0;
    // A reading of 105.5 with base 100.0 gives 5.5. Failures give 0.0, so a difference that
    // involves one is not elapsed time.
    return values[0] - values[1];
}

}  // extern "C"
