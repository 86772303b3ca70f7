// The kernel's national-language services: encoding properties, string
// managers, transcoding profiles and the locale.
#pragma once

#include <cstdint>

#include "zr/kernel.h"
#include "zr/object.h"

extern "C" {

struct zrnlsSM;
struct zrnlsTP;
struct zrnlsLocale;

// Properties of an encoding, owned by the kernel (never released by callers).
struct zrnlsEncodingProps {
    uint32_t cei;            // +0x00 the encoding index
    uint32_t unitForm;       // +0x04 2: two-byte units, 3: four-byte units, else bytes
    uint32_t flags;          // +0x08
    uint8_t blank;           // +0x0C the blank byte
    uint8_t reserved0[7];    // +0x0D
    int8_t maxBytesPerChar;  // +0x14
    uint8_t reserved1[11];   // +0x15
};
static_assert(sizeof(zrnlsEncodingProps) == 32);
static_assert(offsetof(zrnlsEncodingProps, unitForm) == 0x04);
static_assert(offsetof(zrnlsEncodingProps, flags) == 0x08);
static_assert(offsetof(zrnlsEncodingProps, blank) == 0x0C);
static_assert(offsetof(zrnlsEncodingProps, maxBytesPerChar) == 0x14);

// Character iterator over counted text, moved by zrnlsCharIter.
struct zrnlsCharIterator {
    const uint8_t* text;   // +0x00
    int64_t length;        // +0x08
    int64_t length2;       // +0x10 the length once more
    int32_t reserved;      // +0x18
    int32_t offset;        // +0x1C byte offset of the current character; -9 past the end
    uint64_t state[4];     // +0x20 the service's own
};
static_assert(offsetof(zrnlsCharIterator, length) == 0x08);
static_assert(offsetof(zrnlsCharIterator, length2) == 0x10);
static_assert(offsetof(zrnlsCharIterator, offset) == 0x1C);
inline constexpr int32_t ZRNLS_ITER_END = -9;
inline constexpr int32_t ZRNLS_ITER_FAILED = -99;
inline constexpr int32_t ZRNLS_ITER_FROM_START = 0;
inline constexpr int32_t ZRNLS_ITER_FROM_CURRENT = -999;

// Transcoding request record: 64 bytes, zero-filled by the caller.
struct zrnlsTranscodeRequest {
    uint32_t options;      // +0x00 bit 0: the truncation-check flag
    uint32_t reserved0[3];
    uint32_t outcome;      // +0x10 bit 0 unrepresentable, bit 1 cut at the capacity
    uint32_t reserved1[11];
};
static_assert(sizeof(zrnlsTranscodeRequest) == 64);
static_assert(offsetof(zrnlsTranscodeRequest, outcome) == 0x10);
inline constexpr uint32_t ZRNLS_OUTCOME_UNREPRESENTABLE = 0x1;
inline constexpr uint32_t ZRNLS_OUTCOME_CUT = 0x2;

// Host statuses of the services.
inline constexpr uint32_t ZRNLS_S_SUBSTITUTED = 0x803FE808;  // a character was substituted
inline constexpr uint32_t ZRNLS_S_TRUNCATED = 0x803FE807;    // cut at the capacity
inline constexpr uint32_t ZRNLS_S_FAILED = 0x803FE806;       // another transcoding failure

struct zrNls;
struct zrNlsVt {
    zrObjectVt base;
    uint32_t (*smCreate)(zrNls* nls, int32_t cei, uint32_t reserved, zrnlsSM** sm);
    uint32_t (*getEncodingProperties)(zrNls* nls, int32_t cei, const zrnlsEncodingProps** props);
    zrnlsLocale* (*getLocale)(zrNls* nls);
    // Zero when text passes between the two encodings unchanged.
    uint32_t (*needTP)(zrNls* nls, int32_t sourceCei, int32_t targetCei, uint32_t reserved);
    uint32_t (*byteEstimate)(zrNls* nls, int32_t sourceCei, const void* text, int64_t bytes,
                             int32_t targetCei, int64_t* needed);
    zrnlsTP* (*tpCreate)(zrNls* nls, int32_t sourceCei, int32_t targetCei, const void* options,
                         void* hostHandle);
    char16_t (*charUpper)(zrNls* nls, char16_t unit, uint32_t reserved);
    char16_t (*charLower)(zrNls* nls, char16_t unit, uint32_t reserved);
    uint32_t (*charIsClass)(zrNls* nls, char16_t unit, uint32_t classMask);
};
struct zrNls {
    const zrNlsVt* vt;
    const zrKernelTable* kernel;  // the kernel table that made this object
    void* udb;                    // handle of the zrnlsudb extension, once loaded
};

struct zrnlsSMVt {
    zrObjectVt base;
    uint32_t (*numChars)(zrnlsSM* sm, const void* text, int64_t bytes, uint32_t reserved,
                         int64_t* count);
    uint32_t (*blankPad)(zrnlsSM* sm, void* destination, int64_t bytes, uint32_t reserved,
                         int64_t* written);
    uint32_t (*isBlank)(zrnlsSM* sm, const void* text, int64_t bytes, uint32_t reserved);
    // 0, or ZRNLS_S_TRUNCATED when cut (at a character boundary) at the capacity.
    uint32_t (*move)(zrnlsSM* sm, const void* source, int64_t bytes, void* destination,
                     int64_t capacity, int64_t* written, uint32_t check);
    int32_t (*charIter)(zrnlsSM* sm, zrnlsCharIterator* iterator, int32_t origin, int32_t count,
                        uint32_t reserved);
    int64_t (*charsBytes)(zrnlsSM* sm, zrnlsCharIterator* iterator, int64_t n, uint32_t reserved);
    // Byte length without trailing blanks (mode 1: trailing white space).
    int64_t (*trimLength)(zrnlsSM* sm, const void* text, int64_t bytes, uint32_t mode);
    // Mode ZRNLS_JUSTIFY_COUNT writes the number of leading blank bytes to
    // *count and leaves the text alone; the other modes move the blanks of
    // the text in place (its length stays).
    uint32_t (*justify)(zrnlsSM* sm, void* text, int64_t bytes, uint32_t mode, uint32_t reserved,
                        int32_t* count, uint32_t reserved2);
    // Negative, 0 or positive as a sorts before, equal to or after b, by code
    // point; with blankPad the shorter text counts as padded with blanks.
    int32_t (*compare)(zrnlsSM* sm, const void* a, int64_t aBytes, const void* b, int64_t bBytes,
                       uint32_t blankPad);
    // 1 when a and b are equal (blankPad as for compare), else 0.
    uint32_t (*equal)(zrnlsSM* sm, const void* a, int64_t aBytes, const void* b, int64_t bBytes,
                      uint32_t blankPad);
    // LIKE: *match = 1 when the text matches the pattern ("%" any run of
    // characters, "_" one character), else 0. escape (one character, or
    // none with 0 bytes) makes the "%", "_" or escape after it literal.
    // Null in a manager that has no LIKE service.
    uint32_t (*stringLike)(zrnlsSM* sm, const void* text, int64_t textBytes, const void* pattern,
                           int64_t patternBytes, uint32_t reserved, uint32_t reserved2,
                           uint32_t reserved3, const void* escape, int64_t escapeBytes,
                           uint8_t* match);
    // Case mapping in place, one character for one of the same byte length
    // (a character whose mapping would change the length stays).
    uint32_t (*lower)(zrnlsSM* sm, void* text, int64_t bytes, uint32_t options);
    uint32_t (*upper)(zrnlsSM* sm, void* text, int64_t bytes, uint32_t options);
    // Reverses the order of the characters in place.
    uint32_t (*reverse)(zrnlsSM* sm, void* text, int64_t bytes, uint32_t reserved);
    // Numbers read from text in the locale's conventions; white space may
    // stand before and after. A double may also be a missing-value literal
    // ("." or "._", ".A" to ".Z"), which gives its missing double. An integer
    // takes a leading sign only under ZRNLS_NUMBER_SIGNED. *consumed gets the
    // bytes read: the whole text, or 0 when no number was read. Answers
    // ZRNLS_S_NOT_NUMBER, or ZRNLS_S_OVERFLOW for a number beyond the type.
    uint32_t (*toDouble)(zrnlsSM* sm, zrnlsLocale* locale, const void* text, int64_t bytes, uint32_t options,
                         double* value, int64_t* consumed);
    uint32_t (*toIntmax)(zrnlsSM* sm, zrnlsLocale* locale, const void* text, int64_t bytes, uint32_t options,
                         int64_t* value, int64_t* consumed);
};
inline constexpr uint32_t ZRNLS_NUMBER_SIGNED = 0x1000;     // toIntmax: a sign may lead
inline constexpr uint32_t ZRNLS_S_NOT_NUMBER = 0x803FE810;  // the text is no number
inline constexpr uint32_t ZRNLS_S_OVERFLOW = 0x803FE811;    // the number does not fit its type
inline constexpr uint32_t ZRNLS_CASE_SIMPLE = 4;  // the case services' options: simple mapping
inline constexpr uint32_t ZRNLS_JUSTIFY_COUNT = 110;   // "n": count the leading blanks
inline constexpr uint32_t ZRNLS_JUSTIFY_LEFT = 108;    // "l": blanks to the end
inline constexpr uint32_t ZRNLS_JUSTIFY_RIGHT = 114;   // "r": blanks to the front
inline constexpr uint32_t ZRNLS_JUSTIFY_CENTER = 99;   // "c": blanks evenly about the text
struct zrnlsSM {
    const zrnlsSMVt* vt;
};

struct zrnlsTPVt {
    zrObjectVt base;
    uint32_t (*transcode)(zrnlsTP* tp, const void* source, int64_t bytes, void* destination,
                          int64_t capacity, int64_t* written, zrnlsTranscodeRequest* request);
    uint32_t (*transcodeStream)(zrnlsTP* tp, const void* source, int64_t bytes, void* destination,
                                int64_t capacity, int64_t* written, void* streamState,
                                zrnlsTranscodeRequest* request);
};
struct zrnlsTP {
    const zrnlsTPVt* vt;
};

// The locale's number formats write the number into a field of `width`
// units (0: as long as the number), right-justified for flag 0 and from the
// start for flag 1, blanks filling the rest. The options are the caller's
// format request. *length gets the units written; the answer is
// ZRNLS_S_TRUNCATED when the field was cut at the capacity.
struct zrnlsLocaleVt {
    zrObjectVt base;
    uint32_t (*doubleFormat)(zrnlsLocale* locale, double value, int32_t width, int32_t flag,
                             uint32_t options, char16_t* buffer, int32_t capacity, int32_t* length);
    uint32_t (*intmaxFormat)(zrnlsLocale* locale, int64_t value, int32_t width, int32_t flag,
                             uint32_t options, char16_t* buffer, int32_t capacity, int32_t* length);
};
inline constexpr int32_t ZRNLS_FORMAT_RIGHT = 0;  // the number at the end of its field
inline constexpr int32_t ZRNLS_FORMAT_LEFT = 1;   // the number at the start of its field
struct zrnlsLocale {
    const zrnlsLocaleVt* vt;
};

}  // extern "C"
