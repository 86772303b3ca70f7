// Steps shared by the joins and the repeat: writing one text into the room
// left in the target, finishing the target, and setting the target's own
// text aside when it is also one of the operands.
#pragma once

#include <cstdint>

#include "strings/string_ops_internal.h"

namespace hx3::concat {

// Room of a target: nothing is ever written beyond it.
inline int64_t roomOf(const _HX3String* target) {
    int64_t room = target->alloclen < target->maxlen ? target->alloclen : target->maxlen;
    return target->s && room > 0 ? room : 0;
}

// n, capped at the declared size so that a reservation never overflows.
inline int64_t capped(int64_t n, const _HX3String* target) {
    return n > target->maxlen ? target->maxlen : n;
}

// a + b, or INT64_MAX when the sum leaves the range.
inline int64_t saturatedSum(int64_t a, int64_t b) {
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
}

// An estimate of the bytes that n bytes of text take in the target's
// encoding; when the host gave none (a status the check let pass), a bound:
// n characters at most, each of the widest kind.
inline int64_t knownOr(int64_t estimate, int64_t n, const _HX3String* target) {
    if (estimate >= 1 || n < 1) return estimate;
    const zrnlsEncodingProps* props = propsOf(target);
    const int64_t widest = props && props->maxBytesPerChar > 0 ? props->maxBytesPerChar : 1;
    int64_t bound = 0;
    return __builtin_mul_overflow(n, widest, &bound) ? INT64_MAX : bound;
}

// What one write did.
struct Written {
    int64_t bytes = 0;
    bool cut = false;  // the text did not fit into the room left
};

// Writes n bytes of text in encoding `cei` into the target at byte offset
// `at`, within `left` bytes: copied, transcoded or moved. A text longer than
// the room left is cut there without a message. 0, or the status to fail with
// (the caller resets the target).
uint32_t writeText(_HX3String* target, const uint8_t* text, int64_t n, int32_t cei, int64_t at, int64_t left,
                   int32_t check, Written* written);

// The last step of every join: cuts a value of a multi-byte encoding that
// holds more characters than declared, pads a CHAR value. On failure the
// target is missing and the status returned.
uint32_t finish(_HX3String* target);

// Takes an adaptive target into another encoding; on failure the target is
// missing and the status returned.
uint32_t adopt(_HX3String* target, int32_t cei);

// Resets the target to missing and answers the status.
inline uint32_t failWith(_HX3String* target, uint32_t status) {
    resetToMissing(target);
    return status;
}

// The target's text, set aside in a block of its pool when the target is
// also read: the target is rebuilt from its first byte and its buffer may
// move while it grows. `view` reads like the target did before the call.
struct Aside {
    _HX3String view;
    uint8_t* block;
    zrPool* pool;
};

// Fills `aside` from the target; 0x803FC002 (reported, raised on the owner)
// when the block cannot be had.
uint32_t setAside(_HX3String* target, Aside* aside);
void dropAside(Aside* aside);

// The operand to read: the set-aside view in place of the target itself.
inline _HX3String* operand(_HX3String* str, _HX3String* target, Aside* aside) {
    return str == target && aside ? &aside->view : str;
}

}  // namespace hx3::concat
