// A stand-in log writer: formats with the kernel's formatter and records what
// it printed, so tests can check what arrived.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "zr/logging.h"

namespace zrhost {

class RecordingWriter {
public:
    struct Print {
        uint64_t first = 0;
        std::u16string format;  // as read (its length applied)
        int32_t formatLength = 0;
        std::u16string text;    // the formatted text
    };

    RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    zrLogWriter* handle() { return &header_.writer; }

    // While not 0, every print answers this status and records nothing.
    void failPrints(uint32_t status);
    void failFlushes(uint32_t status);

    std::vector<Print> prints() const;
    std::vector<std::u16string> texts() const;
    int flushes() const;
    void clear();

private:
    struct Header {
        zrLogWriter writer;
        RecordingWriter* self;
    };
    static RecordingWriter& of(zrLogWriter* writer);
    static uint32_t release(void* self);
    static uint32_t vprintfOp(zrLogWriter* writer, uint64_t first, const char16_t* format,
                              int32_t formatLength, va_list args);
    static uint32_t flushOp(zrLogWriter* writer);

    Header header_;
    mutable std::mutex mutex_;
    uint32_t printStatus_ = 0;
    uint32_t flushStatus_ = 0;
    std::vector<Print> prints_;
    int flushes_ = 0;
};

}  // namespace zrhost
