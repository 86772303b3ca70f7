// A stand-in logger: formats messages with the kernel's formatter and records
// every line written to it, so tests can check what arrived.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "zr/logging.h"

namespace zrhost {

class RecordingLogger {
public:
    struct Line {
        int32_t level = 0;
        std::string lineText;
        std::string sourceText;
        int32_t kind = 0;
        std::u16string text;          // the message's text
        uint64_t reserved[4] = {};    // the four reserved arguments, as given
    };
    struct FormatCall {
        uint32_t reserved = 0;
        std::u16string format;        // the format as read (its length applied)
        int32_t formatLength = 0;
    };

    explicit RecordingLogger(std::u16string name = u"");
    RecordingLogger(const RecordingLogger&) = delete;
    RecordingLogger& operator=(const RecordingLogger&) = delete;

    zrLogger* handle() { return &header_.logger; }
    static RecordingLogger& of(zrLogger* logger);
    const std::u16string& name() const { return name_; }

    void setThresholds(int32_t first, int32_t second);
    // The host's own decision when both thresholds are 0 (default: every level).
    void setEnabled(std::function<bool(int32_t level)> enabled);
    int enabledQueries() const;
    // While set, formatV makes no message (answers null).
    void failFormats(bool fail);

    std::vector<FormatCall> formats() const;
    std::vector<Line> lines() const;
    std::vector<std::u16string> texts() const;  // the text of every line written
    // The text of a message handle that this logger made.
    std::u16string messageText(const zrLogMessage* message) const;
    void clear();

private:
    struct Header {
        zrLogger logger;
        RecordingLogger* self;
    };
    static const zrLoggerVt* table();
    static uint32_t release(void* self);
    static uint8_t isEnabled(zrLogger* logger, int32_t level);
    static zrLogMessage* formatV(zrLogger* logger, uint32_t reserved, const char16_t* format,
                                 int32_t formatLength, va_list args);
    static uint32_t write(zrLogger* logger, int32_t level, uint64_t r0, uint64_t r1, uint64_t r2,
                          const char* lineText, const char* sourceText, int32_t kind,
                          zrLogMessage* message, uint64_t r3);

    Header header_;
    std::u16string name_;
    mutable std::mutex mutex_;
    std::function<bool(int32_t)> enabled_;
    int enabledQueries_ = 0;
    bool failFormats_ = false;
    std::deque<std::u16string> messages_;  // stable addresses: the handles
    std::vector<FormatCall> formats_;
    std::vector<Line> lines_;
};

}  // namespace zrhost
