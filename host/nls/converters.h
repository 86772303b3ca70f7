// ICU converters of the known encodings, handed out one caller at a time
// from a process-wide free list, with callbacks that substitute and note
// each unrepresentable or malformed character.
#pragma once

#include <unicode/ucnv.h>

#include "nls/encodings.h"

namespace zrhost {

// Notes where a callback first substituted a character: the index, in
// output units of `unitBytes` bytes, from `base` (the output buffer).
struct SubstitutionFlag {
    const void* base = nullptr;
    size_t unitBytes = 1;
    size_t first = static_cast<size_t>(-1);
    bool any() const { return first != static_cast<size_t>(-1); }
    void note(const void* at);
};

// One converter, reset, for the lifetime of the lease. get() is null when
// ICU could not open the converter.
class ConverterLease {
public:
    ConverterLease(const Encoding& encoding, SubstitutionFlag* flag);
    ~ConverterLease();
    ConverterLease(const ConverterLease&) = delete;
    ConverterLease& operator=(const ConverterLease&) = delete;

    UConverter* get() const { return converter_; }

private:
    const Encoding& encoding_;
    UConverter* converter_;
};

// Whole conversions through the calling thread's own converters, opened on
// the thread's first use of each encoding and kept open until it ends.
struct WholeConversion {
    size_t written = 0;
    bool substituted = false;  // some character was unrepresentable or malformed
};

// Converts all of bytes[0, n) between two different encodings into
// destination[0, capacity) through a UTF-16 pivot, flushing at the end.
// False when it does not all fit or ICU fails: the destination then holds
// nothing that counts.
bool convertWhole(const Encoding& from, const Encoding& to, const uint8_t* bytes, size_t n, uint8_t* destination,
                  size_t capacity, WholeConversion& out);

// The calling thread keeps the last text it measured whole (up to 4 MiB)
// with its output, since the conversion of the same text mostly follows its
// estimate. measuredBuffer gives room for the output (null when the text is
// too long to keep) and forgets what was kept; keepMeasured keeps the text
// with the output written there; recallMeasured copies the output when the
// text and encodings are the same and it fits.
uint8_t* measuredBuffer(size_t n, size_t room);
void keepMeasured(const Encoding& from, const Encoding& to, const uint8_t* bytes, size_t n,
                  const WholeConversion& done);
bool recallMeasured(const Encoding& from, const Encoding& to, const uint8_t* bytes, size_t n, uint8_t* destination,
                    size_t capacity, WholeConversion& out);

// Bytes of all of bytes[0, n) once converted; false when ICU fails.
bool measureWhole(const Encoding& from, const Encoding& to, const uint8_t* bytes, size_t n, size_t& length);

}  // namespace zrhost
