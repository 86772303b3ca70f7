// Output streams of the file-output extension zrfileio, made by the kernel's
// createExtInstance, and the parameter block that names the extension and the
// file to write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zr/kernel.h"
#include "zr/object.h"

extern "C" {

// The last argument of write: the text is one whole record.
inline constexpr uint32_t ZR_STREAM_RECORD = 1;

// Mode of a file-output stream: records are written (the file is replaced).
inline constexpr int32_t ZR_FILEIO_MODE_WRITE = 1;

struct zrStream;
struct zrStreamVt {
    zrObjectVt base;  // release: frees the stream (close it first)
    // Writes `units` UTF-16 units; non-zero on failure.
    uint32_t (*write)(zrStream* stream, const char16_t* text, int64_t units, uint32_t flags);
    uint32_t (*close)(zrStream* stream);
};
struct zrStream {
    const zrStreamVt* vt;
};

// The first record of the parameter block of createExtInstance: the UTF-16
// name of the extension and the extension's own record; zeros to its end.
struct zrExtInstanceParams {
    const char16_t* extension;  // 0
    uint64_t extensionLength;   // 8: in UTF-16 units
    const void* details;        // 16: for zrfileio a zrFileOutputParams
    uint64_t reserved0;         // 24
    uint64_t reserved1;         // 32
};
static_assert(offsetof(zrExtInstanceParams, extensionLength) == 8);
static_assert(offsetof(zrExtInstanceParams, details) == 16);
static_assert(sizeof(zrExtInstanceParams) == 40);

// The record of zrfileio: the file reference, the mode and the record length.
struct zrFileOutputParams {
    const char16_t* fileRef;    // 0
    uint64_t fileRefLength;     // 8: in UTF-16 units
    int32_t mode;               // 16
    uint32_t reserved0;         // 20
    uint64_t recordLength;      // 24: in UTF-16 units
    uint64_t reserved1;         // 32
};
static_assert(offsetof(zrFileOutputParams, fileRefLength) == 8);
static_assert(offsetof(zrFileOutputParams, mode) == 16);
static_assert(offsetof(zrFileOutputParams, recordLength) == 24);
static_assert(offsetof(zrFileOutputParams, reserved1) == 32);
static_assert(sizeof(zrFileOutputParams) == 40);

}  // extern "C"

// The kernel's instance of a named extension; null when it has none to give
// (also when the kernel has no such service).
inline zrStream* zrCreateExtInstance(const zrKernelTable* table, const zrExtInstanceParams* parameters) {
    if (!table || !table->createExtInstance) return nullptr;
    return static_cast<zrStream*>(table->createExtInstance(table, parameters, 0, 0));
}
inline uint32_t zrStreamWrite(zrStream* stream, const char16_t* text, int64_t units, uint32_t flags) {
    return stream->vt->write(stream, text, units, flags);
}
inline uint32_t zrStreamClose(zrStream* stream) {
    return stream->vt->close(stream);
}
