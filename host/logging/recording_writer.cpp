/*
 * Formats each print that arrives through the function table and stores it with its arguments, and
 * counts flushes. A test can set a status that makes prints or flushes fail, and one mutex guards
 * these statuses and the records.
 */
#include "logging/recording_writer.h"

#include "format/format_text.h"

namespace zrhost {

RecordingWriter::RecordingWriter() {
    static const zrLogWriterVt vt = {{release}, vprintfOp, flushOp};
    header_ = {{&vt}, this};
}

RecordingWriter& RecordingWriter::of(zrLogWriter* writer) {
    return *reinterpret_cast<Header*>(writer)->self;
}

void RecordingWriter::failPrints(uint32_t status) {
    std::lock_guard lock(mutex_);
    printStatus_ = status;
}

void RecordingWriter::failFlushes(uint32_t status) {
    std::lock_guard lock(mutex_);
    flushStatus_ = status;
}

std::vector<RecordingWriter::Print> RecordingWriter::prints() const {
    std::lock_guard lock(mutex_);
    return prints_;
}

std::vector<std::u16string> RecordingWriter::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> out;
    for (const Print& p : prints_) out.push_back(p.text);
    return out;
}

int RecordingWriter::flushes() const {
    std::lock_guard lock(mutex_);
    return flushes_;
}

// Failure statuses set by failPrints or failFlushes survive this; passing 0 to them ends the
// failure.
void RecordingWriter::clear() {
    std::lock_guard lock(mutex_);
    prints_.clear();
    flushes_ = 0;
}

// The writer belongs to its creator; releasing it through its table does nothing.
uint32_t RecordingWriter::release(void*) { return 0; }

uint32_t RecordingWriter::vprintfOp(zrLogWriter* writer, uint64_t first, const char16_t* format,
                                    int32_t formatLength, va_list args) {
    RecordingWriter& self = of(writer);
    {
        // The status is read once at the start, and the lock is dropped while the text is
        // formatted. A failPrints call made during formatting affects only later prints.
        std::lock_guard lock(self.mutex_);
        if (self.printStatus_) return self.printStatus_;
    }
    Print p;
    p.first = first;
    // A null format leaves the recorded format empty. A positive length cuts it, so u"abcdef" with
    // 4 is kept as "abcd"; other lengths read to the terminator.
    if (format)
        p.format = formatLength > 0 ? std::u16string(format, static_cast<size_t>(formatLength))
                                    : std::u16string(format);
    p.formatLength = formatLength;
    p.text = formatText(format, formatLength, args);
    std::lock_guard lock(self.mutex_);
    self.prints_.push_back(std::move(p));
    return 0;
}

uint32_t RecordingWriter::flushOp(zrLogWriter* writer) {
    RecordingWriter& self = of(writer);
    std::lock_guard lock(self.mutex_);
    // A failed flush is not counted, so flushes() gives only those that answered 0.
    if (self.flushStatus_) return self.flushStatus_;
    ++self.flushes_;
    return 0;
}

}  // namespace zrhost
