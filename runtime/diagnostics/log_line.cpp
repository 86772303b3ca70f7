#include "diagnostics/log_line.h"

#include "diagnostics/loggers.h"
#include "primitives/host_wrappers.h"
#include "primitives/text_nul.h"
#include "zr/nls.h"

namespace {

// The kind of every runtime log line.
constexpr int32_t kLogKind = 25;
// The source-file text of this writer.
constexpr char kSource[] = "zrhxu";
// Units of each transcoding work buffer (the format, a %s argument).
constexpr int64_t kWorkUnits = 4096;

// The buffer of one line: the caller's units and the fill, with the rule
// that the line is full as soon as it holds ZRHX_LOG_LINE_UNITS units.
class Line {
public:
    Line(char16_t* units, int64_t fill) : units_(units), fill_(fill) {}
    int64_t fill() const { return fill_; }
    bool full() const { return fill_ >= ZRHX_LOG_LINE_UNITS; }
    int64_t room() const { return ZRHX_LOG_LINE_UNITS - fill_; }
    char16_t* end() { return units_ + fill_; }
    const char16_t* units() const { return units_; }
    void grew(int64_t units) { fill_ += units; }
    void clear() { fill_ = 0; }

    // Appends one unit; false when the line is full afterwards.
    bool put(char16_t unit) {
        units_[fill_++] = unit;
        return !full();
    }
    // Appends a NUL-terminated text, a line feed as backslash and n; false
    // when the line became full or an escape did not fit.
    bool putText(const char16_t* text, int64_t units) {
        for (int64_t i = 0; i < units; ++i) {
            if (text[i] == u'\n') {
                if (room() < 2) return false;
                units_[fill_++] = u'\\';
                if (!put(u'n')) return false;
            } else if (!put(text[i])) {
                return false;
            }
        }
        return true;
    }
    // Ends the line for writing: a zero unit after its text.
    void terminate() { units_[fill_] = u'\0'; }

private:
    char16_t* units_;
    int64_t fill_;
};

// Transcodes 8-bit text into UTF-16 with the owner's log profile; false when
// there is no profile or the host does not transcode the whole text.
bool toUtf16(const zrhxLogOwner* owner, const char* text, char16_t* out, int64_t* units) {
    *units = 0;
    zrnlsTP* profile = owner && owner->zrhx ? owner->zrhx->logProfile : nullptr;
    if (!profile) return false;
    int64_t bytes = zrStrLen(text);
    int64_t written = 0;
    uint32_t status = profile->vt->transcode(profile, text, bytes, out, kWorkUnits * 2, &written, nullptr);
    if (status != 0) return false;
    *units = written / 2;
    return true;
}

int32_t signedLevel(uint32_t level) { return static_cast<int32_t>(level); }

// The overflow path: the two overflow lines (when enabled); the pending text
// is dropped.
int64_t overflow(zrLogger* logger, int32_t level, const Line& line) {
    if (zrhxLogLevelEnabled(logger, level))
        zrhxLogLine(logger, level, "532", kSource, u"*** OVERFLOW IN BUFFER ***");
    if (zrhxLogLevelEnabled(logger, level)) {
        int64_t pending = line.fill();
        if (pending < 0) pending = 0;
        if (pending > ZRHX_LOG_LINE_UNITS) pending = ZRHX_LOG_LINE_UNITS;
        zrhxLogLine(logger, level, "534", kSource, u"%.*s", static_cast<int32_t>(pending),
                    line.units());
    }
    return 0;
}

// Formats one number directive into the line; false when it did not fit.
bool putNumber(Line& line, const char16_t* format, uint32_t value) {
    int32_t written = 0;
    uint32_t status = zrWFormat(nullptr, format, 0, line.end(), static_cast<int32_t>(line.room()),
                                &written, value);
    if (status != 0) return false;
    line.grew(written);
    return !line.full();
}

}  // namespace

extern "C" {

void zrhxLogLine(zrLogger* logger, int32_t level, const char* lineText, const char* sourceText,
                 const char16_t* format, ...) {
    if (!logger) return;
    va_list args;
    va_start(args, format);
    zrLogMessage* message = zrLogFormatV(logger, 0, format, 0, args);
    va_end(args);
    if (message) zrLogWrite(logger, level, 0, 0, 0, lineText, sourceText, kLogKind, message, 0);
}

int64_t zrhxLogPrintf(const zrhxLogOwner* owner, zrLogger* logger, uint32_t level, char16_t* line,
                      int64_t fill, const char* format, va_list args) {
    if (!logger) return fill;
    const int32_t lineLevel = signedLevel(level);
    Line buffer(line, fill);
    if (fill < 0 || buffer.full()) return overflow(logger, lineLevel, buffer);
    if (!format) return fill;

    char16_t text[kWorkUnits];
    int64_t units = 0;
    if (!toUtf16(owner, format, text, &units)) return overflow(logger, lineLevel, buffer);

    char16_t argument[kWorkUnits];
    for (int64_t i = 0; i < units; ++i) {
        const char16_t unit = text[i];
        if (unit == u'%') {
            if (++i == units) break;  // a % at the very end goes with the terminator
            const char16_t directive = text[i];
            bool fits = true;
            if (directive == u'd') {
                fits = putNumber(buffer, u"%d", static_cast<uint32_t>(va_arg(args, int32_t)));
            } else if (directive == u'x') {
                fits = putNumber(buffer, u"0x%08x", va_arg(args, uint32_t));
            } else if (directive == u'S') {
                const char16_t* wide = va_arg(args, const char16_t*);
                if (wide) fits = buffer.putText(wide, zrWStrLen(wide));
            } else if (directive == u's') {
                const char* narrow = va_arg(args, const char*);
                int64_t n = 0;
                if (narrow) fits = toUtf16(owner, narrow, argument, &n) && buffer.putText(argument, n);
            }
            if (!fits) return overflow(logger, lineLevel, buffer);
            continue;
        }
        if (unit == u'\n') {
            buffer.terminate();
            if (zrhxLogLevelEnabled(logger, lineLevel))
                zrhxLogLine(logger, lineLevel, "520", kSource, u"%.*s",
                            static_cast<int32_t>(buffer.fill()), buffer.units());
            buffer.clear();
            continue;
        }
        if (!buffer.put(unit)) return overflow(logger, lineLevel, buffer);
    }
    return buffer.fill();
}

}  // extern "C"
