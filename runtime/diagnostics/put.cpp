/*
 * Builds one line of text from a variadic list of formats and sends it either to a descriptor or
 * to the program's outputs. zrhxPut loops over the formats, build splits each into plain runs and
 * directives, and directive takes the typed arguments and appends their text to the line. All of
 * them share one Put, whose work descriptor is overwritten by each conversion, and one va_list,
 * passed by reference so that its position carries on from format to format. Failures met on the
 * way are only remembered; they are reported after the buffers have been freed.
 */
#include "diagnostics/put.h"

#include <cstdarg>

#include "diagnostics/loggers.h"
#include "diagnostics/put_file.h"
#include "hx3/decimal.h"
#include "hx3/descriptor_functions.h"
#include "hx3/string.h"
#include "hx3/values.h"
#include "primitives/host_wrappers.h"
#include "strings/diagnostics.h"
#include "zr/nls.h"

namespace {

constexpr int32_t kPutLevel = 4;
constexpr int32_t kLogKind = 25;
constexpr char kSource[] = "zrhxl";
// The largest int32_t, so a length cut to it still fits the int precision that "%.*s" takes.
constexpr int64_t kUnbounded = 0x7FFFFFFF;
// Room for any 64-bit count: at most 19 digits, a sign and the NUL.
constexpr int32_t kDigitUnits = 32;
constexpr uint32_t kFatalStatus = 2;

constexpr uint32_t kMsgValueNotConverted = 0x817FF3D4;
constexpr uint32_t kMsgLogPrintFailed = 0x817FF260;
constexpr uint32_t kMsgLogFull = 0x817FF302;
constexpr uint32_t kMsgPutLengthNotTranscoded = 0x817FF382;
constexpr uint32_t kMsgPutWriteFailed = 0x817FF361;
// Compared with the status the log writer returns; it is not itself a message number, unlike the
// constants above.
constexpr uint32_t kStatusLogFull = 0x803FC0C9;

// The buffer pointer starts null and the pool is set, so Put::release can free whatever the
// conversions stored, or nothing at all.
ZRHXC_STRING unboundedNStr(zrhxGlobalBlock* zrhx, zrhxGcb* gcb) {
    ZRHXC_STRING d{};
    d.curlen = 0;
    d.maxlen = kUnbounded;
    d.pool = zrhx->pool;
    d.outcei = HX3_CEI_UTF16;
    d.zrhx = zrhx;
    d.gcb = gcb;
    return d;
}

// A fixed descriptor over the caller's units, for joining them to the line.
ZRHXC_STRING unitsNStr(const char16_t* units, int64_t count) {
    // No pool is set because the units stay the caller's: the descriptor must not outlive them and
    // its buffer is not to be freed. The const_cast only satisfies the field's type.
    ZRHXC_STRING d{};
    if (count < 0) count = 0;
    d.curlen = count;
    d.maxlen = count;
    d.alloclen = count;
    d.s = const_cast<char16_t*>(units);
    d.outcei = HX3_CEI_UTF16;
    return d;
}

void freeBuffer(zrPool* pool, void* block) {
    if (pool && block) zrPoolFree(pool, block);
}

// The line and the work descriptor of one statement.
struct Put {
    zrhxGlobalBlock* zrhx;
    zrhxGcb* gcb;
    ZRHXC_STRING line;
    // Scratch space for one converted value. It must be appended before the next conversion
    // replaces its content.
    ZRHXC_STRING work;
    // Set when a %a value cannot be converted; the rest of the line is still built and written.
    bool valueFailed;

    // The line is both the first operand and the target, so pieces pile up in call order. Null and
    // empty pieces leave it untouched.
    void append(const ZRHXC_STRING* piece) {
        if (piece && piece->curlen > 0) zrhxNStrCat(&line, piece, &line);
    }
    void appendUnits(const char16_t* units, int64_t count) {
        if (!units || count <= 0) return;
        ZRHXC_STRING piece = unitsNStr(units, count);
        append(&piece);
    }
    void appendWork() { append(&work); }
    // Clearing the pointers makes a second call harmless, since freeBuffer skips null.
    void release() {
        freeBuffer(line.pool, line.s);
        freeBuffer(work.pool, work.s);
        line.s = nullptr;
        work.s = nullptr;
    }
};

zrhxIndicator indicatorOf(int32_t indicator) { return static_cast<zrhxIndicator>(indicator); }

// Takes the arguments of one directive and appends its piece.
void directive(Put& put, char16_t unit, va_list& args) {
    zrhxGlobalBlock* zrhx = put.zrhx;
    ZRHXC_STRING* work = &put.work;
    // Each case must take exactly the arguments its directive promises, in separate statements to
    // fix their order. One taken too few, or with the wrong width, would shift everything read
    // after it, including the next format pointer. Cases that break have left their text in work;
    // cases that return have appended directly or have nothing to add.
    switch (unit) {
    case u'a': {
        _HX3String* value = va_arg(args, _HX3String*);
        // On failure the work text is not appended, as it may still hold an earlier directive's
        // value.
        if (!value || !value->ops || value->ops->toNStr(value, work) != 0) {
            put.valueFailed = true;
            return;
        }
        break;
    }
    case u'd': {
        int32_t value = va_arg(args, int32_t);
        int32_t indicator = va_arg(args, int32_t);
        zrhxNStrAssignInt64(zrhx, static_cast<int64_t>(value), indicatorOf(indicator), work);
        break;
    }
    case u'l': {
        int64_t value = va_arg(args, int64_t);
        int32_t indicator = va_arg(args, int32_t);
        zrhxNStrAssignInt64(zrhx, value, indicatorOf(indicator), work);
        break;
    }
    case u'f': {
        double value = va_arg(args, double);
        int32_t indicator = va_arg(args, int32_t);
        zrhxNStrAssignDouble(zrhx, value, indicatorOf(indicator), work);
        break;
    }
    case u'g': {
        // A float arrives as a double through the variadic call. Narrowing and widening again
        // gives the value a float can hold: 0.1 becomes about 0.100000001490116.
        double value = static_cast<double>(static_cast<float>(va_arg(args, double)));
        int32_t indicator = va_arg(args, int32_t);
        // Any negative indicator is folded to -1 here, so -2 is treated like -1; the other
        // directives pass theirs on unchanged.
        if (indicator < 0) indicator = -1;
        zrhxNStrAssignDouble(zrhx, value, indicatorOf(indicator), work);
        break;
    }
    case u'h': {
        const void* bytes = va_arg(args, const void*);
        int64_t count = va_arg(args, int64_t);
        int32_t cei = va_arg(args, int32_t);
        zrhxNStrAssignBytes(put.gcb, zrhx, bytes, count, cei, work);
        break;
    }
    case u'o': {
        int32_t precision = va_arg(args, int32_t);
        int32_t scale = va_arg(args, int32_t);
        const zrhxDecimal* value = va_arg(args, const zrhxDecimal*);
        int32_t indicator = va_arg(args, int32_t);
        zrhxNStrAssignDecimal(zrhx, put.gcb, precision, scale, value, indicatorOf(indicator), work);
        break;
    }
    case u'p': {
        const tagZRRK_DATE_STRUCT* date = va_arg(args, const tagZRRK_DATE_STRUCT*);
        int32_t indicator = va_arg(args, int32_t);
        zrhxNStrAssignDate(zrhx, date, indicatorOf(indicator), work);
        break;
    }
    case u'q': {
        const tagZRRK_TIMESTAMP_STRUCT* time = va_arg(args, const tagZRRK_TIMESTAMP_STRUCT*);
        int32_t indicator = va_arg(args, int32_t);
        zrhxNStrAssignTime(zrhx, time, indicatorOf(indicator), work);
        break;
    }
    case u'r': {
        const tagZRRK_TIMESTAMP_STRUCT* stamp = va_arg(args, const tagZRRK_TIMESTAMP_STRUCT*);
        int32_t indicator = va_arg(args, int32_t);
        zrhxNStrAssignTimeStamp(zrhx, stamp, indicatorOf(indicator), work);
        break;
    }
    case u's': {
        const char16_t* units = va_arg(args, const char16_t*);
        int64_t count = va_arg(args, int64_t);
        // Appended straight from the caller's units. Breaking out instead of returning would add
        // stale work text as well.
        put.appendUnits(units, count);
        return;
    }
    case u't': {
        const ZRHXC_STRING* text = va_arg(args, const ZRHXC_STRING*);
        if (text && text->curlen > 0 && text->s) put.appendUnits(text->s, text->curlen);
        return;
    }
    case u'u': {
        const ZRHXC_CHARSTRING* binary = va_arg(args, const ZRHXC_CHARSTRING*);
        if (!binary) return;
        zrhxNStrAssignBinary(zrhx, binary, work);
        break;
    }
    case u'v': {
        // The count comes first and is 32 bits wide, the reverse of %s, which takes the pointer
        // and then a 64-bit count.
        int32_t count = va_arg(args, int32_t);
        const char16_t* units = va_arg(args, const char16_t*);
        put.appendUnits(units, count);
        return;
    }
    case u'x': {
        const void* bytes = va_arg(args, const void*);
        int64_t count = va_arg(args, int64_t);
        // A temporary view over the caller's bytes, without a pool because it owns nothing. A
        // negative count or a null pointer gives length 0.
        ZRHXC_CHARSTRING binary{};
        binary.curlen = count < 0 ? 0 : count;
        binary.maxlen = binary.curlen;
        binary.alloclen = binary.curlen;
        binary.s = static_cast<uint8_t*>(const_cast<void*>(bytes));
        binary.cei = HX3_CEI_COMMON;
        binary.zrhx = zrhx;
        binary.gcb = put.gcb;
        if (!bytes) binary.curlen = 0;
        zrhxNStrAssignBinary(zrhx, &binary, work);
        break;
    }
    case u'%':
        put.appendUnits(u"%", 1);
        return;
    default:
        return;  // no argument, no piece
    }
    put.appendWork();
}

// Appends one format's units and pieces.
void build(Put& put, const char16_t* format, int32_t units, va_list& args) {
    // For "a%d!" (4 units) the '%' at index 1 flushes "a", the directive uses index 2, run becomes
    // 3, and the tail "!" is added after the loop. A '%' as the last unit has no directive letter
    // and is dropped, because run then equals units.
    int32_t run = 0;  // start of the pending plain units
    for (int32_t i = 0; i < units; ++i) {
        if (format[i] != u'%') continue;
        put.appendUnits(format + run, i - run);
        if (i + 1 < units) {
            directive(put, format[i + 1], args);
            ++i;
        }
        run = i + 1;
    }
    if (run < units) put.appendUnits(format + run, units - run);
}

bool noWarnings(zrhxGcb* gcb) { return (gcb->flags & ZRHX_GCB_NOWARN) != 0; }

// Writes one part of a PUT record; false when the file refused it.
bool writePart(zrhxGlobalBlock* zrhx, zrhxPutFile* file, const void* data, uint64_t bytes) {
    // The write call takes the count by pointer, so it gets a local copy. Only the returned status
    // decides success.
    uint64_t count = bytes;
    uint32_t answer = 0;
    return file->vt->write(file, data, &count, 0, &answer, zrhx->hostHandle) == 0;
}

// Written is also the state when no record was due, such as with a destination or without a PUT
// file.
enum class RecordResult { Written, LengthFailed, WriteFailed };

// The line's record in the PUT file: its byte count in encoding 20, a line
// feed, its bytes.
RecordResult writeRecord(Put& put, zrhxPutFile* file) {
    zrhxGlobalBlock* zrhx = put.zrhx;
    ZRHXC_CHARSTRING bytes{};
    bytes.curlen = 0;
    bytes.maxlen = kUnbounded;
    bytes.pool = zrhx->pool;
    bytes.cei = HX3_CEI_COMMON;
    bytes.zrhx = zrhx;
    bytes.gcb = put.gcb;
    zrhxCStrAssignNStr(put.gcb, zrhx, &put.line, &bytes);
    if (!bytes.s) return RecordResult::Written;

    RecordResult result = RecordResult::Written;
    // The prefix counts the converted bytes, not the UTF-16 units of the line, so it has to be
    // taken after the conversion.
    const int64_t count = bytes.curlen < 0 ? 0 : bytes.curlen;
    char16_t digits[kDigitUnits];
    int32_t units = 0;
    uint8_t digitBytes[kDigitUnits];
    int64_t written = 0;
    auto* holder = static_cast<zrhxPutProfileHolder*>(zrhx->putProfileHolder);
    zrnlsTP* profile = holder ? holder->profile : nullptr;
    // The order matters: formatting sets units, which the transcoding then uses. For a record of
    // 12 bytes the digits are "12", units is 2, 4 bytes go in and exactly 2 must come out, one per
    // digit. A missing profile counts as a failed length.
    if (zrWFormat(nullptr, u"%lld", 0, digits, kDigitUnits, &units, static_cast<long long>(count)) != 0 ||
        !profile ||
        profile->vt->transcode(profile, digits, 2 * static_cast<int64_t>(units), digitBytes, units, &written,
                               nullptr) != 0 ||
        written != units) {
        result = RecordResult::LengthFailed;
    } else {
        const uint8_t separator = 0x0A;
        // Stops at the first refused part, so a failure can leave the beginning of a record in the
        // file.
        if (!writePart(zrhx, file, digitBytes, static_cast<uint64_t>(written)) ||
            !writePart(zrhx, file, &separator, 1) ||
            !writePart(zrhx, file, bytes.s, static_cast<uint64_t>(count)))
            result = RecordResult::WriteFailed;
    }
    // Failures are kept in result instead of returned at once, so that this buffer is freed on
    // every path that has one.
    freeBuffer(bytes.pool, bytes.s);
    return result;
}

}  // namespace

extern "C" {

void zrhxPut(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, ZRHXC_STRING* destination, const char16_t* format, ...) {
    // zrhxGetLogger accepts a null zrhx, so this may run before the check below.
    zrLogger* logger = zrhxGetLogger(zrhx, ZRHX_LOGGER_PUT);
    zrhxEnvironment* environment = gcb && gcb->instance ? gcb->instance->environment : nullptr;
    auto* writer = environment ? static_cast<zrLogWriter*>(environment->logWriter) : nullptr;
    // A writer is found only through a non-null gcb, so from here on both zrhx and gcb can be used
    // without further tests.
    if (!writer || !zrhx) return;

    Put put{zrhx, gcb, unboundedNStr(zrhx, gcb), unboundedNStr(zrhx, gcb), false};
    va_list args;
    va_start(args, format);
    // The next format pointer can be read only after build has consumed all arguments of the
    // current one. A null first format gives an empty line.
    for (const char16_t* f = format; f; f = va_arg(args, const char16_t*)) {
        int32_t units = va_arg(args, int32_t);
        build(put, f, units, args);
    }
    va_end(args);

    // With a destination both results keep these values, so the output checks at the end do not
    // fire.
    uint32_t printStatus = 0;
    RecordResult record = RecordResult::Written;
    if (destination) {
        zrhxNStrAssign(&put.line, destination);
    } else {
        const int64_t length = put.line.curlen < 0 ? 0 : put.line.curlen;
        const int32_t shown = length > kUnbounded ? static_cast<int32_t>(kUnbounded) : static_cast<int32_t>(length);
        if (length > 0) {
            if (zrhxLogLevelEnabled(logger, kPutLevel)) {
                // A null message skips only the logger; the log writer and the PUT file still get
                // the line.
                zrLogMessage* message = zrLogFormat(logger, u"%.*s", 0, shown, put.line.s);
                if (message) zrLogWrite(logger, kPutLevel, 0, 0, 0, "748", kSource, kLogKind, message, 0);
            }
            printStatus = zrWriterPrintf(writer, 0, u"%.*s", 4, shown, put.line.s);
            // The record is attempted even if the print failed. Without a PUT file the result
            // stays Written.
            if (auto* file = static_cast<zrhxPutFile*>(zrhx->putFile)) record = writeRecord(put, file);
        } else {
            // An empty line goes out as a single space, and no record is written to the PUT file
            // for it.
            if (zrhxLogLevelEnabled(logger, kPutLevel)) {
                zrLogMessage* message = zrLogFormat(logger, u" ", 1);
                if (message) zrLogWrite(logger, kPutLevel, 0, 0, 0, "776", kSource, kLogKind, message, 0);
            }
            printStatus = zrWriterPrintf(writer, 0, u" ", 1);
        }
        if (record == RecordResult::Written) zrWriterFlush(writer);
    }
    // Must come before the checks below, because a fatal exit would leave the buffers unreleased.
    put.release();

    if (record != RecordResult::Written) {
        // The flag suppresses only the message; the program is ended either way.
        if (!noWarnings(gcb))
            hx3::report(gcb, record == RecordResult::LengthFailed ? kMsgPutLengthNotTranscoded : kMsgPutWriteFailed);
        zrhxFatalExit(gcb, kFatalStatus);
    }
    // A value that could not be converted is reported but does not end the program, unlike the
    // output failures around it.
    if (put.valueFailed) hx3::report(gcb, kMsgValueNotConverted);
    if (printStatus != 0) {
        hx3::report(gcb, kMsgLogPrintFailed);
        // A full log gets this second message in addition to the general one.
        if (printStatus == kStatusLogFull) hx3::report(gcb, kMsgLogFull);
        zrhxFatalExit(gcb, kFatalStatus);
    }
}

}  // extern "C"
