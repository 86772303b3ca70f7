// What every descriptor function stands on: the missing rule, the capacity
// of a target with the growth of a varying buffer, and the messages.
#pragma once

#include <cstdint>

#include "hx3/descriptor.h"
#include "hx3/program.h"
#include "zr/nls.h"

namespace hx3::desc {

inline constexpr uint32_t kMsgCut = 0x817FF1A4;            // a transcoding was cut (warning)
inline constexpr uint32_t kMsgSubstituted = 0x817FF1A5;    // a character was replaced (warning)
inline constexpr uint32_t kMsgTranscodeFailed = 0x817FF382;
inline constexpr uint32_t kMsgCacheNoMemory = 0x817FF30A;  // also the status of the fatal exits
inline constexpr uint32_t kStatusNoMemory = 0x803FC002;
inline constexpr uint32_t kStatusCut = 0x803FE807;
inline constexpr uint32_t kStatusSubstituted = 0x803FE808;
inline constexpr uint32_t kStatusSubstitutedAlt = 0x803FE813;
inline constexpr int64_t kHostLengthLimit = 0x7FFFFFFF;    // host lengths are signed 32-bit
inline constexpr char16_t kWideBlank = u' ';

inline bool ansiMode(const zrhxGlobalBlock* zrhx) {
    return zrhx && (zrhx->options[0] & ZRHX_OPT0_ANSIMODE);
}
inline bool noWarnings(const zrhxGcb* gcb) {
    return !gcb || (gcb->flags & ZRHX_GCB_NOWARN);
}
inline zrNls* nlsOf(const zrhxGlobalBlock* zrhx) {
    return zrhx ? zrhx->nls : nullptr;
}

// Growth of a varying buffer to at least `need` units (the callers have
// checked that it is varying, below maxlen and below the need). Out of memory
// ends the program on the descriptor's runtime context; without one the
// descriptor is left without a buffer. Returns the new alloclen.
int64_t growNational(ZRHXC_STRING* target, int64_t need);
int64_t growCharacter(ZRHXC_CHARSTRING* target, int64_t need);

inline int64_t grow(ZRHXC_STRING* target, int64_t need) { return growNational(target, need); }
inline int64_t grow(ZRHXC_CHARSTRING* target, int64_t need) { return growCharacter(target, need); }

// True when the target's buffer holds its maxlen: a fixed target, or a
// varying one grown that far.
template <typename Descriptor>
bool atMaxlen(const Descriptor* target) {
    return !target->pool || target->alloclen >= target->maxlen;
}

// The capacity of a target in units, growing a varying one to the need.
template <typename Descriptor>
int64_t capacity(Descriptor* target, int64_t need) {
    if (atMaxlen(target)) return target->maxlen < 0 ? 0 : target->maxlen;
    if (need > target->alloclen) grow(target, need);
    return target->alloclen < 0 ? 0 : target->alloclen;
}

// The blank of an encoding as its text writes it: one byte, or a unit of
// two or four bytes holding the blank byte.
struct BlankChar {
    uint8_t bytes[4];
    int64_t width;
};
// The blank of the fixed table, or of the encoding properties for the
// indexes the table leaves open.
BlankChar blankChar(zrNls* nls, int32_t cei);
// The blank of the encoding properties; the table's when the host cannot
// give them.
BlankChar propertiesBlankChar(zrNls* nls, int32_t cei);
// Bytes of the text before its run of trailing blanks, and of its leading
// run of blanks (whole blanks at whole-unit offsets only).
int64_t trimBlankChars(const uint8_t* text, int64_t n, const BlankChar& blank);
int64_t leadingBlankChars(const uint8_t* text, int64_t n, const BlankChar& blank);
// Fills n bytes with whole blanks; a part of a unit left over is zero.
void fillBlankChars(uint8_t* text, int64_t n, const BlankChar& blank);

// Copies the start of a text into the start of a buffer of `room` units,
// cut on a character boundary: never half a surrogate pair, never part of
// a character of the encoding. The units copied.
int64_t placeWhole(const char16_t* text, int64_t units, char16_t* buffer, int64_t room);
int64_t placeWhole(zrNls* nls, int32_t cei, const uint8_t* text, int64_t bytes, uint8_t* buffer, int64_t room);

// The units of a value of `units` stored into a target: a varying target
// takes the length, a fixed one is filled with blanks up to maxlen.
void finishNational(ZRHXC_STRING* target, int64_t units);
void finishCharacter(zrNls* nls, ZRHXC_CHARSTRING* target, int64_t bytes);

// Copies bytes into a character target, cut at its capacity on a character
// boundary, then finishes it.
void copyCharacter(zrNls* nls, const void* bytes, int64_t count, ZRHXC_CHARSTRING* target);

// A transcoding profile for a pair: from the program instance's cache, or
// made for this one call (owned) when there is no cache to keep it in.
struct Profile {
    zrnlsTP* tp;
    bool owned;  // release it after the call
};
// False when no profile could be had. Out of memory in the cache ends the
// program on the runtime context.
bool findProfile(zrhxGcb* gcb, zrNls* nls, int32_t sourceCei, int32_t targetCei, Profile* profile);
void dropProfile(const Profile& profile);

}  // namespace hx3::desc
