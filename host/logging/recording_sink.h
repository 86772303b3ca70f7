// A stand-in message sink: decodes each report by the catalogue's argument
// kinds and records it with its level.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "program/message_log.h"
#include "zr/logging.h"

namespace zrhost {

class RecordingSink {
public:
    RecordingSink();
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    zrSink* handle() { return &header_.sink; }

    const MessageLog& log() const { return log_; }  // messages, via "sink"
    std::vector<int32_t> levels() const;             // one per message, in order
    void clear();

private:
    struct Header {
        zrSink sink;
        RecordingSink* self;
    };
    static uint32_t release(void* self);
    static uint32_t vreportOp(zrSink* sink, int32_t level, uint32_t code, va_list args);

    Header header_;
    MessageLog log_;
    mutable std::mutex mutex_;
    std::vector<int32_t> levels_;
};

}  // namespace zrhost
