/*
 * Formats messages on request, keeps their texts, and records the lines later written with them. A
 * caller gets a message handle from formatV and passes it to write, which looks the text up again
 * and stores it in a Line with the other arguments. Test settings, such as the enabled callback
 * and the format failure switch, share one mutex with the records.
 */
#include "logging/recording_logger.h"

#include <utility>

#include "format/format_text.h"

namespace zrhost {

const zrLoggerVt* RecordingLogger::table() {
    static const zrLoggerVt vt = {{release}, isEnabled, formatV, write};
    return &vt;
}

// The default callback enables every level, so enabled_ is callable from the start.
RecordingLogger::RecordingLogger(std::u16string name)
    : header_{{table(), 0, 0}, this},
      name_(std::move(name)),
      enabled_([](int32_t) { return true; }) {}

RecordingLogger& RecordingLogger::of(zrLogger* logger) {
    return *reinterpret_cast<Header*>(logger)->self;
}

void RecordingLogger::setThresholds(int32_t first, int32_t second) {
    header_.logger.threshold = first;
    header_.logger.secondThreshold = second;
}

void RecordingLogger::setEnabled(std::function<bool(int32_t)> enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = std::move(enabled);
}

int RecordingLogger::enabledQueries() const {
    std::lock_guard lock(mutex_);
    return enabledQueries_;
}

void RecordingLogger::failFormats(bool fail) {
    std::lock_guard lock(mutex_);
    failFormats_ = fail;
}

std::vector<RecordingLogger::FormatCall> RecordingLogger::formats() const {
    std::lock_guard lock(mutex_);
    return formats_;
}

std::vector<RecordingLogger::Line> RecordingLogger::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::u16string> RecordingLogger::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> out;
    for (const Line& line : lines_) out.push_back(line.text);
    return out;
}

// Finds the message by comparing addresses and never reads through the handle, so null or a handle
// from another logger gives an empty text.
std::u16string RecordingLogger::messageText(const zrLogMessage* message) const {
    std::lock_guard lock(mutex_);
    for (const std::u16string& m : messages_)
        if (reinterpret_cast<const zrLogMessage*>(&m) == message) return m;
    return {};
}

// Messages are kept, so handles made earlier can still be written afterwards. The thresholds, the
// enabled callback and the format failure switch also stay as set.
void RecordingLogger::clear() {
    std::lock_guard lock(mutex_);
    enabledQueries_ = 0;
    formats_.clear();
    lines_.clear();
}

// Its owner (the test or the log service) ends a logger; release does nothing.
uint32_t RecordingLogger::release(void*) { return 0; }

uint8_t RecordingLogger::isEnabled(zrLogger* logger, int32_t level) {
    RecordingLogger& self = of(logger);
    std::lock_guard lock(self.mutex_);
    ++self.enabledQueries_;
    // The callback runs with the mutex held, so it must not call this logger's locking methods,
    // such as enabledQueries or lines; that would lock the mutex twice.
    return self.enabled_(level) ? 1 : 0;
}

zrLogMessage* RecordingLogger::formatV(zrLogger* logger, uint32_t reserved, const char16_t* format,
                                       int32_t formatLength, va_list args) {
    RecordingLogger& self = of(logger);
    std::u16string text = formatText(format, formatLength, args);
    std::u16string asRead;
    if (format) {
        // A length of 0 or less means the format runs to its terminator. With u"abcdef", length 3
        // records "abc", while 0 or -1 records all six characters.
        asRead = formatLength > 0 ? std::u16string(format, static_cast<size_t>(formatLength))
                                  : std::u16string(format);
    }
    std::lock_guard lock(self.mutex_);
    self.formats_.push_back({reserved, std::move(asRead), formatLength});
    // The call is already in formats_ here, so a failed format is still visible to a test although
    // no message is made.
    if (self.failFormats_) return nullptr;
    self.messages_.push_back(std::move(text));
    return reinterpret_cast<zrLogMessage*>(&self.messages_.back());
}

uint32_t RecordingLogger::write(zrLogger* logger, int32_t level, uint64_t r0, uint64_t r1,
                                uint64_t r2, const char* lineText, const char* sourceText,
                                int32_t kind, zrLogMessage* message, uint64_t r3) {
    RecordingLogger& self = of(logger);
    // messageText takes the mutex itself, so it has to finish before write locks it.
    std::u16string text = self.messageText(message);
    std::lock_guard lock(self.mutex_);
    Line line;
    line.level = level;
    line.lineText = lineText ? lineText : "";
    line.sourceText = sourceText ? sourceText : "";
    line.kind = kind;
    line.text = std::move(text);
    line.reserved[0] = r0;
    line.reserved[1] = r1;
    line.reserved[2] = r2;
    line.reserved[3] = r3;
    self.lines_.push_back(std::move(line));
    return 0;
}

}  // namespace zrhost
