/*
 * Drives ICU converters in two ways. Leased converters come from a mutex-guarded free list, carry
 * the borrower's flag in their callbacks and are reset on return. Whole conversions and
 * measurements instead use thread-local converters and buffers, so they take no lock. Measuring a
 * text of moderate size also stores its output, which a following conversion of the same bytes
 * looks for before it runs ICU. Both kinds of callback record a substitution first and then let
 * ICU's stock callback write the substitute.
 */
#include "nls/converters.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace zrhost {
namespace {

// ICU also invokes callbacks on reset, close and clone; those reasons sort after UCNV_IRREGULAR,
// so the comparison keeps them from counting as substitutions. The position is noted before the
// substitute is written, so it is the index of the substitute itself.
void noteToUnicode(const void* context, UConverterToUnicodeArgs* args, const char* units,
                   int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason <= UCNV_IRREGULAR && context)
        static_cast<SubstitutionFlag*>(const_cast<void*>(context))->note(args->target);
    // The context passed on is null because the stock callback reads a non-null context as its own
    // option string; null makes it substitute for every kind of bad input.
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, reason, error);
}

void noteFromUnicode(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                     int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                     UErrorCode* error) {
    if (reason <= UCNV_IRREGULAR && context)
        static_cast<SubstitutionFlag*>(const_cast<void*>(context))->note(args->target);
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, error);
}

class FreeLists {
public:
    // Closes the converters that are in the lists at that moment; one still out on a lease belongs
    // to its lease.
    ~FreeLists() {
        for (auto& list : lists_)
            for (UConverter* c : list) ucnv_close(c);
    }
    UConverter* take(const Encoding& e) {
        {
            // The lock covers the list alone, so a slow ucnv_open below does not hold up other
            // threads.
            std::lock_guard lock(mutex_);
            auto& list = lists_[e.slot];
            if (!list.empty()) {
                UConverter* c = list.back();
                list.pop_back();
                return c;
            }
        }
        UErrorCode error = U_ZERO_ERROR;
        UConverter* c = ucnv_open(e.converter, &error);
        if (U_FAILURE(error)) {
            if (c) ucnv_close(c);
            return nullptr;
        }
        return c;
    }
    void give(const Encoding& e, UConverter* c) {
        // Reset drops any half-read character or shift state, so the next borrower starts fresh.
        // It needs no lock, since the converter is not yet back in the list.
        ucnv_reset(c);
        std::lock_guard lock(mutex_);
        lists_[e.slot].push_back(c);
    }

private:
    std::mutex mutex_;
    std::vector<UConverter*> lists_[kEncodingCount];
};

FreeLists& freeLists() {
    static FreeLists lists;
    return lists;
}

void setCallbacks(UConverter* c, SubstitutionFlag* flag) {
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(c, noteToUnicode, flag, nullptr, nullptr, &error);
    // ICU functions return at once when handed a failed code, so it is cleared to let the second
    // callback be set even if the first call failed.
    error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(c, noteFromUnicode, flag, nullptr, nullptr, &error);
}

// The calling thread's converters, with callbacks that note any
// substitution in `substituted`.
struct ThreadConverters {
    UConverter* open[kEncodingCount] = {};
    // Kept apart from `open` so that a failed open is remembered as null and not attempted again
    // on this thread.
    bool tried[kEncodingCount] = {};
    bool substituted = false;
    std::vector<char> buffer;  // output that may not fit its destination
    // The last text measured whole, with its output: an estimate is mostly
    // followed by the conversion of the same text, which then copies it.
    struct {
        uint16_t from = 0, to = 0;
        // True only while source, output and written belong together; output may be longer than
        // written, since it is sized for the worst case.
        bool valid = false;
        bool substituted = false;
        std::vector<char> source;
        std::vector<char> output;
        size_t written = 0;
    } measured;
    ~ThreadConverters() {
        for (UConverter* c : open)
            if (c) ucnv_close(c);
    }
};

// The context is the thread's own ThreadConverters, so no null test is needed. The flag is only
// ever raised here; each caller clears it before a pass.
void noteAnyToUnicode(const void* context, UConverterToUnicodeArgs* args, const char* units, int32_t length,
                      UConverterCallbackReason reason, UErrorCode* error) {
    if (reason <= UCNV_IRREGULAR) static_cast<ThreadConverters*>(const_cast<void*>(context))->substituted = true;
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, reason, error);
}

void noteAnyFromUnicode(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                        UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason <= UCNV_IRREGULAR) static_cast<ThreadConverters*>(const_cast<void*>(context))->substituted = true;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, error);
}

thread_local ThreadConverters threadConverters;

UConverter* threadConverter(const Encoding& e) {
    ThreadConverters& mine = threadConverters;
    if (!mine.tried[e.slot]) {
        mine.tried[e.slot] = true;
        UErrorCode error = U_ZERO_ERROR;
        UConverter* c = ucnv_open(e.converter, &error);
        if (U_FAILURE(error)) {
            if (c) ucnv_close(c);
            c = nullptr;
        }
        if (c) {
            ucnv_setToUCallBack(c, noteAnyToUnicode, &mine, nullptr, nullptr, &error);
            ucnv_setFromUCallBack(c, noteAnyFromUnicode, &mine, nullptr, nullptr, &error);
            // One check covers both calls, because the second does nothing once the first has
            // failed.
            if (U_FAILURE(error)) {
                ucnv_close(c);
                c = nullptr;
            }
        }
        mine.open[e.slot] = c;
    }
    return mine.open[e.slot];
}

constexpr int32_t kPivotUnits = 1024;
// Texts up to this size are kept with their output when measured.
constexpr size_t kMeasuredKept = size_t{4} << 20;

// One whole pass of bytes[0, n) into out[0, room); false when it does not
// fit or ICU fails.
bool pass(UConverter* source, UConverter* target, const uint8_t* bytes, size_t n, char* out, size_t room,
          size_t* written) {
    // The pivot bounds stack use, not text length: ICU refills it as often as the source requires.
    UChar pivot[kPivotUnits];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    char* at = out;
    const auto* in = reinterpret_cast<const char*>(bytes);
    UErrorCode error = U_ZERO_ERROR;
    // The first true resets both converters, so leftovers of an earlier failed pass cannot leak
    // in; the second flushes, so an incomplete last character is handled as malformed.
    ucnv_convertEx(target, source, &at, out + room, &in, in + n, pivot, &pivotSource, &pivotTarget,
                   pivot + kPivotUnits, true, true, &error);
    *written = static_cast<size_t>(at - out);
    // U_SUCCESS accepts warnings too, so output that fills the room exactly still counts.
    return U_SUCCESS(error);
}

// Allows two UTF-16 units per source byte, and ICU's macro adds ten units of slack. With n = 100
// and a largest character of 3 bytes the result is (200 + 10) * 3 = 630.
size_t longestOutput(size_t n, UConverter* target) {
    return UCNV_GET_MAX_BYTES_FOR_STRING(2 * n, ucnv_getMaxCharSize(target));
}

}  // namespace

uint8_t* measuredBuffer(size_t n, size_t room) {
    if (n > kMeasuredKept) return nullptr;
    auto& kept = threadConverters.measured;
    // Invalidated before the buffer is handed out, because the caller is about to overwrite the
    // stored output; if its pass then fails, nothing stale can be recalled.
    kept.valid = false;
    if (kept.output.size() < room) kept.output.resize(room);
    return reinterpret_cast<uint8_t*>(kept.output.data());
}

// Expects the output to be in the buffer from measuredBuffer already, and therefore copies only
// the source text.
void keepMeasured(const Encoding& from, const Encoding& to, const uint8_t* bytes, size_t n,
                  const WholeConversion& done) {
    auto& kept = threadConverters.measured;
    if (kept.source.size() != n) kept.source.resize(n);
    if (n) std::memcpy(kept.source.data(), bytes, n);
    kept.from = from.slot;
    kept.to = to.slot;
    kept.written = done.written;
    kept.substituted = done.substituted;
    kept.valid = true;
}

bool recallMeasured(const Encoding& from, const Encoding& to, const uint8_t* bytes, size_t n, uint8_t* destination,
                    size_t capacity, WholeConversion& out) {
    auto& kept = threadConverters.measured;
    // The cheap tests come first and the byte comparison last. The source sizes must match before
    // memcmp, which reads n bytes from both sides.
    if (!kept.valid || kept.from != from.slot || kept.to != to.slot || kept.source.size() != n ||
        kept.written > capacity || std::memcmp(kept.source.data(), bytes, n) != 0)
        return false;
    if (kept.written) std::memcpy(destination, kept.output.data(), kept.written);
    out.written = kept.written;
    out.substituted = kept.substituted;
    return true;
}

bool convertWhole(const Encoding& from, const Encoding& to, const uint8_t* bytes, size_t n, uint8_t* destination,
                  size_t capacity, WholeConversion& out) {
    // Equal slots would yield one converter object for both sides. Zero capacity is refused even
    // for an empty text.
    if (from.slot == to.slot || capacity == 0 || n > INT32_MAX || capacity > INT32_MAX) return false;
    ThreadConverters& mine = threadConverters;
    if (recallMeasured(from, to, bytes, n, destination, capacity, out)) return true;
    UConverter* source = threadConverter(from);
    UConverter* target = threadConverter(to);
    if (!source || !target) return false;
    // Straight into the destination when even the longest output fits there;
    // otherwise through the thread's own buffer, so that a text that does
    // not fit leaves the destination untouched.
    auto* start = reinterpret_cast<char*>(destination);
    // With n = 10 and a largest character of 3 bytes the bound is 90: a capacity of 90 goes
    // direct, while 89 takes the buffer even if the real output is 10 bytes.
    if (capacity < longestOutput(n, target)) {
        if (mine.buffer.size() < capacity) mine.buffer.resize(capacity);
        start = mine.buffer.data();
    }
    mine.substituted = false;
    if (!pass(source, target, bytes, n, start, capacity, &out.written)) return false;
    out.substituted = mine.substituted;
    if (start != reinterpret_cast<char*>(destination)) std::memcpy(destination, start, out.written);
    return true;
}

bool measureWhole(const Encoding& from, const Encoding& to, const uint8_t* bytes, size_t n, size_t& length) {
    if (from.slot == to.slot || n > INT32_MAX) return false;
    UConverter* source = threadConverter(from);
    UConverter* target = threadConverter(to);
    if (!source || !target) return false;
    size_t longest = longestOutput(n, target);
    // Room for the longest output lets a single pass give the length, and leaves the result ready
    // for recallMeasured.
    if (uint8_t* buffer = measuredBuffer(n, longest)) {
        WholeConversion done;
        threadConverters.substituted = false;
        if (!pass(source, target, bytes, n, reinterpret_cast<char*>(buffer), longest, &done.written)) return false;
        done.substituted = threadConverters.substituted;
        keepMeasured(from, to, bytes, n, done);
        length = done.written;
        return true;
    }
    char chunk[4096];
    UChar pivot[kPivotUnits];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    const auto* in = reinterpret_cast<const char*>(bytes);
    const char* end = in + n;
    length = 0;
    // Longer texts are converted piece by piece into a chunk that is overwritten each round, and
    // only the sizes are added up. For 10000 bytes of output the rounds add 4096, 4096 and 1808.
    for (bool first = true;; first = false) {
        char* at = chunk;
        UErrorCode error = U_ZERO_ERROR;
        // The source and pivot pointers carry over between rounds, and the reset is requested in
        // the first round alone; a later reset would discard characters still held in the pivot or
        // converters.
        ucnv_convertEx(target, source, &at, chunk + sizeof chunk, &in, end, pivot, &pivotSource, &pivotTarget,
                       pivot + kPivotUnits, first, true, &error);
        length += static_cast<size_t>(at - chunk);
        // Overflow only means that the chunk is full, so the loop goes on; any other result ends
        // it.
        if (error == U_BUFFER_OVERFLOW_ERROR) continue;
        return U_SUCCESS(error);
    }
}

// `at` must point into the buffer that starts at base. Six bytes in with unitBytes 2 gives index
// 3. The initial `first` is the largest size_t, so any real index replaces it, and later ones do
// not.
void SubstitutionFlag::note(const void* at) {
    auto distance = static_cast<size_t>(static_cast<const char*>(at) - static_cast<const char*>(base));
    size_t index = distance / unitBytes;
    if (index < first) first = index;
}

// Both the encoding and the flag are held by address, so they must outlive the lease.
ConverterLease::ConverterLease(const Encoding& encoding, SubstitutionFlag* flag)
    : encoding_(encoding), converter_(freeLists().take(encoding)) {
    static_assert(sizeof(UChar) == sizeof(char16_t));
    if (converter_) setCallbacks(converter_, flag);
}

ConverterLease::~ConverterLease() {
    if (!converter_) return;
    // Detaches the borrower's flag before the converter is shared again; the reset inside give
    // also runs the callbacks, which then find a null context.
    setCallbacks(converter_, nullptr);
    freeLists().give(encoding_, converter_);
}

}  // namespace zrhost
