/*
 * Writes the collected statement timings to a file stream as text records: a heading, one row per
 * entry and a total. zrhxWriteTimingReport obtains the global block, a reusable line object and
 * the stream in that order, each failure reporting its own key and returning 1. It then reverses
 * the caller's chain, has writeReport go through it, and reverses it back. While that runs the
 * chain is changed in place, so nothing else may use it.
 */
#include "diagnostics/timing_report.h"

#include "primitives/host_wrappers.h"
#include "strings/diagnostics.h"
#include "strings/kernel_global.h"
#include "zr/stream.h"
#include "zr/zrstring.h"

namespace {

constexpr char16_t kExtension[] = u"zrfileio";
constexpr char16_t kFileRef[] = u"hxl_trace";
constexpr uint64_t kRecordLength = 1024;

constexpr char16_t kHeading[] = u"    Count     Total Seconds         Source";
constexpr char16_t kBlank[] = u" ";
constexpr char16_t kCountFormat[] = u"%10d ";
constexpr char16_t kSecondsFormat[] = u"%.15f ";
constexpr char16_t kTotalFormat[] = u"Total statement time = %.15f ";

// Numbers are formatted into a buffer of this many units.
constexpr int32_t kNumberUnits = 100;

template <size_t N>
constexpr int64_t unitsOf(const char16_t (&)[N]) {
    // Leaves out the terminating NUL, which must not end up in a record.
    return static_cast<int64_t>(N - 1);
}
static_assert(unitsOf(kHeading) == 42);

zrhxGlobalBlock* globalBlockOf(const zrhxGcb* gcb) {
    if (!gcb || !gcb->instance || !gcb->instance->environment) return nullptr;
    return gcb->instance->environment->stringServices;
}

void reportKey(zrhxGcb* gcb, const char16_t* key) {
    zrhxReporter* reporter = zrhxGetReporter(gcb);
    reporter->reportByKey(hx3::kUnknownLocation, hx3::kUnknownLocation, hx3::kUnknownLocation, reporter, key, 0);
}

// Reverses the chain in place and answers its new first entry.
zrhxTimingEntry* reversed(zrhxTimingEntry* first) {
    // Entries move one by one to the front of done: A, B, C becomes C, B, A. Nothing is allocated,
    // and a null chain stays null.
    zrhxTimingEntry* done = nullptr;
    while (first) {
        zrhxTimingEntry* next = first->next;
        first->next = done;
        done = first;
        first = next;
    }
    return done;
}

bool writeRecord(zrStream* stream, const char16_t* text, int64_t units) {
    return zrStreamWrite(stream, text, units, ZR_STREAM_RECORD) == 0;
}

// Formats one number into the buffer; the units written.
template <typename T>
int32_t formatNumber(char16_t (&buffer)[kNumberUnits], const char16_t* format, T value) {
    int32_t length = 0;
    // The value's type must match the format, as the call cannot check it.
    zrWFormat(nullptr, format, 0, buffer, kNumberUnits, &length, value);
    // The result is kept within 0 to 100, so callers never read past the buffer.
    if (length < 0) return 0;
    return length > kNumberUnits ? kNumberUnits : length;
}

// One entry's record, built in the line object: count, seconds and source.
bool writeEntry(zrStream* stream, zrStringObject* line, const zrhxTimingEntry* entry) {
    char16_t buffer[kNumberUnits];
    int32_t length = formatNumber(buffer, kCountFormat, entry->count);
    // Replaces the previous entry's text, which lets one line object serve all rows. Count 3 and
    // 0.25 seconds give "         3 0.250000000000000 ", followed by the source.
    if (zrstringSet(line, buffer, length, 25) != 0) return false;
    length = formatNumber(buffer, kSecondsFormat, entry->seconds);
    if (zrstringAppend(line, buffer, length, 25) != 0) return false;
    if (entry->source && line->vt->appendString(line, entry->source) != 0) return false;
    return writeRecord(stream, line->text, line->length);
}

bool writeReport(zrStream* stream, zrStringObject* line, const zrhxTimingEntry* oldest) {
    // An empty chain gets no heading, but still a blank record and a total of 0.
    if (oldest && !(writeRecord(stream, kHeading, unitsOf(kHeading)) &&
                    writeRecord(stream, kBlank, unitsOf(kBlank))))
        return false;
    double total = 0.0;
    for (const zrhxTimingEntry* entry = oldest; entry; entry = entry->next) {
        if (!writeEntry(stream, line, entry)) return false;
        // A flagged entry has its row but stays out of the sum: 0.5, a flagged 0.25 and 1.0 give
        // 1.5.
        if (!(entry->timingFlags & ZRHX_TIMING_NOT_TOTALLED)) total += entry->seconds;
    }
    if (!writeRecord(stream, kBlank, unitsOf(kBlank))) return false;
    char16_t buffer[kNumberUnits];
    int32_t length = formatNumber(buffer, kTotalFormat, total);
    return writeRecord(stream, buffer, length);
}

}  // namespace

extern "C" int32_t zrhxWriteTimingReport(zrhxGcb* gcb, zrhxTimingEntry* first) {
    zrhxGlobalBlock* zrhx = globalBlockOf(gcb);
    if (!zrhx) {
        reportKey(gcb, hx3::keys::kTimingNoGlobalBlock);
        return 1;
    }
    zrStringObject* line = zrhx->zrstring ? zrstringCreate(zrhx->zrstring, zrhx->pool, nullptr, 0, 1) : nullptr;
    if (!line) {
        reportKey(gcb, hx3::keys::kTimingNoLineObject);
        return 1;
    }
    // Must live until the stream has been created, since the parameters below only point to it.
    const zrFileOutputParams file{kFileRef, static_cast<uint64_t>(unitsOf(kFileRef)), ZR_FILEIO_MODE_WRITE, 0,
                                  kRecordLength, 0};
    const zrExtInstanceParams parameters{kExtension, static_cast<uint64_t>(unitsOf(kExtension)), &file, 0, 0};
    zrStream* stream = zrCreateExtInstance(hx3::kernel(), &parameters);
    if (!stream) {
        reportKey(gcb, hx3::keys::kTimingNoStream);
        zrRelease(line);
        return 1;
    }
    // The report runs oldest first; the caller's chain is put back in its
    // order afterwards, so that its first entry still reaches all the others.
    zrhxTimingEntry* oldest = reversed(first);
    // The result is kept rather than returned, so that the chain is restored and the objects are
    // released after a failed write too.
    bool written = writeReport(stream, line, oldest);
    reversed(oldest);
    zrRelease(line);
    // Closing needs a live stream, so it comes before the release.
    zrStreamClose(stream);
    zrRelease(stream);
    return written ? 0 : 1;
}
