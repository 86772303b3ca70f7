// Small helpers shared by the core string operations: the entry of a
// string's encoding, the width of one blank, and the statuses they use.
#pragma once

#include <cstdint>
#include <cstring>

#include "strings/diagnostics.h"
#include "strings/profile_records.h"
#include "strings/string_context.h"

namespace hx3 {

inline constexpr uint32_t kStatusNoProfile = 0x803FC009;
inline constexpr uint32_t kStatusBadCei = 0x817FF2C0;
inline constexpr uint32_t kStatusInvalidValue = 0x817FF1AC;
inline constexpr uint32_t kStatusServiceFailed = 0x817FF410;
inline constexpr uint32_t kStatusNotAvailable = 0x817FF419;
inline constexpr uint32_t kStatusTruncated = 0x803FE807;
inline constexpr uint32_t kReserveFlags = 0x40000000;

// The entry of cei, made when it is not present yet; null on failure with
// the status in *status.
const HX3EncodingEntry* ensureEntry(HX3StringContext* context, int32_t cei, uint32_t* status);

// The whole of HX3StrAssignBytesEx without its short road for bytes that
// fit the target as they are; for bytes of another encoding (c other than
// the target's) it is the same assignment.
uint32_t assignFully(const void* p, int64_t n, int32_t c, int64_t k, int32_t t, _HX3String* T, int32_t noAdapt);
// assignFully with no-adapt 1, for bytes of another encoding than the target's.
uint32_t assignAcross(const void* p, int64_t n, int32_t c, int64_t k, int32_t t, _HX3String* T);

// What profileFor does when the cache did not simply answer the profile: a
// status of the cache to check, or a pair not cached yet.
uint32_t profileLookUpFurther(HX3StringContext* context, const ProfileKey& key, uint32_t status, void* slot,
                              zrnlsTP** profile);

// The cached profile of the pair, made on first use: what
// HX3StringContextGetTP answers, for a context and an out-parameter that
// are there.
inline uint32_t profileFor(HX3StringContext* context, int32_t sourceCei, int32_t targetCei, zrnlsTP** profile) {
    zreaaHash* cache = context->tpCache;
    if (!cache) return kStatusUnavailable;
    const ProfileKey key{static_cast<uint32_t>(sourceCei), static_cast<uint32_t>(targetCei)};
    void* slot = nullptr;
    uint32_t status = cache->vt->find(cache, &key, sizeof key, &slot);
    if (__builtin_expect(status == 0 && slot != nullptr, 1)) {
        zrnlsTP* found;
        std::memcpy(&found, slot, sizeof found);
        if (__builtin_expect(found != nullptr, 1)) {
            *profile = found;
            return 0;
        }
    }
    return profileLookUpFurther(context, key, status, slot, profile);
}

// The properties of the string's own encoding, or null when its entry is
// not present.
inline const zrnlsEncodingProps* propsOf(const _HX3String* str) {
    if (!str->ctx) return nullptr;
    const HX3EncodingEntry* entry = presentEntry(str->ctx, str->cei);
    return entry ? entry->props : nullptr;
}

// Bytes of one blank character: 4 for four-byte units, 2 for two-byte
// units, else 1.
inline int64_t blankWidth(const zrnlsEncodingProps* props) {
    if (!props) return 1;
    if (props->unitForm == 3) return 4;
    if (props->unitForm == 2) return 2;
    return 1;
}

// Encodings of two- and four-byte units that write a unit's high byte
// first (UTF-16BE and UTF-32BE); every other one writes its low byte first.
inline bool highByteFirst(int32_t cei) {
    return cei == 24 || cei == 26;
}

inline bool oneBytePerChar(const _HX3String* str) {
    const zrnlsEncodingProps* props = propsOf(str);
    return props ? props->maxBytesPerChar == 1 : (str->flags & HX3STR_SBCS) != 0;
}

// Bytes of the value that may be read: never past the buffer, never past
// the declared length, whatever curlen says.
inline int64_t readableBytes(const _HX3String* str) {
    if (!str->s) return 0;
    int64_t bytes = str->alloclen < str->maxlen ? str->alloclen : str->maxlen;
    return bytes > 0 ? bytes : 0;
}

// The bytes of the value an operation reads: curlen, but never past what
// may be read, in whole units of UTF-16. A null value reads as nothing.
inline int64_t readLength(const _HX3String* str) {
    if (str->curlen <= 0) return 0;
    int64_t readable = readableBytes(str);
    if (str->cei == HX3_CEI_UTF16) readable &= ~int64_t{1};
    return str->curlen < readable ? str->curlen : readable;
}

// A length past what may be read is taken as what the buffer holds.
inline void clampToReadable(_HX3String* str) {
    if (str->curlen > 0) str->curlen = readLength(str);
}

// A CHAR value writes up to maxlen bytes: makes sure the buffer holds them.
// On failure the value is null and 0x803FC002 is returned.
uint32_t ensureFullBuffer(_HX3String* str);

// Widens an 8-bit name into UTF-16 for a message; returns the units written.
int64_t widenName(const char* name, char16_t* out, int64_t capacity);

}  // namespace hx3
