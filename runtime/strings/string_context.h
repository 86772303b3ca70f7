// The string context of a running program: one entry per encoding, the lock
// that guards their publication, and the cache of transcoding profiles.
#pragma once

#include <cstdint>

#include "hx3/program.h"
#include "hx3/string.h"
#include "zr/eaa.h"
#include "zr/nls.h"

extern "C" {

struct HX3EncodingEntry {
    const zrnlsEncodingProps* props;  // null: the entry has not been made
    zrnlsSM* sm;                      // owned by the context
    const HX3StringOps* ops;
    uint32_t flagTemplate;
    uint32_t reserved;
};

inline constexpr uint32_t HX3STRCTX_LOCKFREE = 0x1;

struct HX3StringContext {
    zrhxGlobalBlock* zrhx;
    zrhxGcb* gcb;
    zrNls* nls;
    zrnlsLocale* locale;
    zrPool* pool;
    HX3EncodingEntry entries[HX3_CEI_COUNT];
    zrLock* lock;
    zreaaHash* tpCache;
};

// The two operation tables.
extern const HX3StringOps HX3StringOpsSBCS;
extern const HX3StringOps HX3StringOpsMBCS;

HX3StringContext* HX3StringContextCreate(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const uint8_t* preloadMap,
                                         uint32_t options);
uint32_t HX3StringContextDestroy(HX3StringContext* context);
uint32_t HX3StringContextGetSMH(HX3StringContext* context, int32_t cei);
// The cached profile for the pair, created on first use.
uint32_t HX3StringContextGetTP(HX3StringContext* context, int32_t sourceCei, int32_t targetCei, zrnlsTP** profile);

uint32_t HX3StrInit(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t cei, zrPool* pool, uint8_t* buffer,
                    int64_t curlen, int64_t maxlen, int64_t alloclen, uint32_t typeFlags, uint32_t initMode,
                    _HX3String* str);

// Maps a host status to messages and a result: 0 when the caller may go on.
// name: the 8-bit name of the failing service or operation, or null.
uint32_t HX3StrCheckStatus(HX3StringContext* context, uint32_t status, const char* name);

// Slots of the core.
int32_t HX3StrValidateSBCS(_HX3String* str);
int32_t HX3StrValidateMBCS(_HX3String* str);
uint32_t HX3StrRelease(_HX3String* str, uint32_t mark);
uint32_t HX3StrChangeCei(_HX3String* str, int32_t cei);
uint32_t HX3StrReserve(_HX3String* str, int64_t need, uint32_t reallocFlags);

// Padding, truncation and length normalising.
uint32_t HX3StrSetMissingSBCS(_HX3String* str);
uint32_t HX3StrSetMissingMBCS(_HX3String* str);
uint32_t HX3StrBlankPadSBCS(_HX3String* str);
uint32_t HX3StrBlankPadMBCS(_HX3String* str);
uint32_t HX3StrTruncate(_HX3String* str);
uint32_t HX3StrNormalizeLength(_HX3String* str);
uint32_t HX3StrByteEstimate(_HX3String* str, int32_t targetCei, int64_t* bytes);
uint32_t HX3StrTruncateText(HX3StringContext* context, const void* text, int64_t bytes, int32_t cei, int64_t n,
                            uint32_t check, int64_t* cutBytes);
uint32_t HX3StrMoveChecked(HX3StringContext* context, const void* text, int64_t bytes, void* destination,
                           int64_t capacity, int32_t cei, uint32_t check, int64_t* written);

}  // extern "C"

namespace hx3 {

// The entry of an encoding when it is present (properties and string manager set).
inline const HX3EncodingEntry* presentEntry(const HX3StringContext* context, int32_t cei) {
    if (static_cast<uint32_t>(cei) >= static_cast<uint32_t>(HX3_CEI_COUNT)) return nullptr;
    const HX3EncodingEntry* entry = &context->entries[cei];
    const zrnlsEncodingProps* props = __atomic_load_n(&entry->props, __ATOMIC_ACQUIRE);
    return props && entry->sm ? entry : nullptr;
}

// The most bytes one character of the string's encoding takes: 1 when its
// entry is not present or names no width.
inline int64_t widestChar(const _HX3String* str) {
    const HX3StringContext* context = str->ctx;
    if (!context || static_cast<uint32_t>(str->cei) >= static_cast<uint32_t>(HX3_CEI_COUNT)) return 1;
    const HX3EncodingEntry& entry = context->entries[str->cei];
    const zrnlsEncodingProps* props = __atomic_load_n(&entry.props, __ATOMIC_ACQUIRE);
    return props && entry.sm && props->maxBytesPerChar > 0 ? props->maxBytesPerChar : 1;
}

// maxChars: the declared maximum in characters of the string's encoding.
// The usual widths (powers of two) take a shift, which for a length of 0 or
// more is the division.
inline int64_t maxChars(const _HX3String* str) {
    const int64_t perChar = widestChar(str);
    const int64_t maxlen = str->maxlen;
    if (maxlen >= 0 && (perChar & (perChar - 1)) == 0) return maxlen >> __builtin_ctzll(static_cast<uint64_t>(perChar));
    return maxlen / perChar;
}

// Resetting a value to missing: null for VARCHAR or ANSI strings, else blanks.
uint32_t resetToMissing(_HX3String* str);

}  // namespace hx3
