/*
 * Makes profile objects that hold a source and a target encoding and turn bytes of the one into
 * bytes of the other. The two table entries, one for whole texts and one for streams, forward to
 * one template body. It checks the arguments, copies when both encodings are the same object and
 * converts otherwise, then reports through the optional out-parameters. The outcome bits go into
 * the request record if there is one and otherwise become the return status. A profile raises its
 * state's live count when made and lowers it when released.
 */
#include "nls/transcoder.h"

#include <algorithm>
#include <cstring>

#include "nls/char_boundaries.h"
#include "nls/conversion.h"

namespace zrhost {
namespace {

struct Transcoder {
    zrnlsTP base;  // first: the object's address is the record's
    const Encoding* source;
    const Encoding* target;
    // Not owned, but used again on release, so it must outlive the profile.
    NlsState* state;
};

Transcoder* self(zrnlsTP* tp) {
    return reinterpret_cast<Transcoder*>(tp);
}

uint32_t tpRelease(void* object) {
    auto* transcoder = static_cast<Transcoder*>(object);
    // Has to precede the delete, because the state is reached through the object.
    --transcoder->state->liveProfiles;
    delete transcoder;
    return 0;
}

// Within one encoding: the bytes as they are, up to the last character
// that fits; a stream keeps an incomplete trailing character back.
Conversion copyUnchanged(const Encoding& encoding, const uint8_t* source, size_t n,
                         uint8_t* destination, size_t capacity, bool stream) {
    Conversion result;
    size_t usable = n;
    if (stream && encoding.form != EncodingForm::SingleByte) {
        Decoded decoded;
        if (!decodeWithOffsets(encoding, source, n, false, decoded)) {
            result.outcome = kOutcomeFailed;
            return result;
        }
        // If 10 bytes come in and 2 of them are pending, 8 are usable; consumed then reports at
        // most 8, so the caller knows which bytes to present again.
        usable = n - decoded.pending;
    }
    size_t take = usable;
    if (usable > capacity) {
        // Limits the boundary scan: with 5000 usable bytes and a capacity of 100, only 108 are
        // looked at. Comparing the difference first means that capacity + 8 is computed only where
        // it is below usable and cannot overflow.
        size_t window = usable - capacity > 8 ? capacity + 8 : usable;  // holds the character at the capacity
        CharBoundaries chars(encoding, source, static_cast<int64_t>(window));
        take = static_cast<size_t>(chars.boundaryWithin(static_cast<int64_t>(capacity)));
        result.outcome |= ZRNLS_OUTCOME_CUT;
    }
    // The guard matters for a capacity of zero, where the destination may be null.
    if (take > 0) std::memmove(destination, source, take);
    result.written = take;
    result.consumed = take;
    return result;
}

// The body of both services, inlined into each so that a call pays for one
// frame and no arguments on the stack.
template <bool Stream>
[[gnu::always_inline]] inline uint32_t run(zrnlsTP* tp, const char* service, const void* source, int64_t bytes,
                                           void* destination, int64_t capacity, int64_t* written, void* streamState,
                                           zrnlsTranscodeRequest* request) {
    Transcoder* t = self(tp);
    // An injected status is returned before the arguments are looked at, and none of the
    // out-parameters is written.
    if (auto injected = t->state->faults.enter(service)) return *injected;
    if (capacity < 0 || (bytes > 0 && !source) || (capacity > 0 && !destination))
        return ZRNLS_S_BAD_ARGUMENT;
    Conversion done;
    if (bytes > 0) {
        auto* in = static_cast<const uint8_t*>(source);
        auto* out = static_cast<uint8_t*>(destination);
        auto n = static_cast<size_t>(bytes);
        auto room = static_cast<size_t>(capacity);
        // The encodings are compared by address, so equal contents in two separate objects would
        // still go through convert.
        done = t->source == t->target ? copyUnchanged(*t->source, in, n, out, room, Stream)
                                      : convert(*t->source, *t->target, in, n, out, room, Stream);
    }
    if (written) *written = static_cast<int64_t>(done.written);
    if (Stream && streamState) {
        uint64_t consumed = done.consumed;
        // Copied bytewise, so the caller's record needs no particular alignment.
        std::memcpy(static_cast<uint8_t*>(streamState) + offsetof(TranscodeStreamState, consumed),
                    &consumed, sizeof consumed);
    }
    if (request) {
        // With a request record the call returns 0 even for cut or failed text; the caller has to
        // read the outcome.
        request->outcome = done.outcome;
        return 0;
    }
    return outcomeStatus(done.outcome);
}

uint32_t tpTranscode(zrnlsTP* tp, const void* source, int64_t bytes, void* destination,
                     int64_t capacity, int64_t* written, zrnlsTranscodeRequest* request) {
    return run<false>(tp, "zrnlsTranscodeByTP", source, bytes, destination, capacity, written, nullptr, request);
}

uint32_t tpTranscodeStream(zrnlsTP* tp, const void* source, int64_t bytes, void* destination,
                           int64_t capacity, int64_t* written, void* streamState,
                           zrnlsTranscodeRequest* request) {
    return run<true>(tp, "zrnlsTranscodeStream", source, bytes, destination, capacity, written, streamState,
                     request);
}

constexpr zrnlsTPVt kTranscoderVt = {{tpRelease}, tpTranscode, tpTranscodeStream};

}  // namespace

zrnlsTP* makeTranscoder(const Encoding& source, const Encoding& target, NlsState& state) {
    auto* transcoder = new Transcoder{{&kTranscoderVt}, &source, &target, &state};
    ++state.liveProfiles;
    ++state.profilesMade;
    return &transcoder->base;
}

uint32_t outcomeStatus(uint32_t outcome) {
    if (outcome == 0) return 0;
    if (outcome & ZRNLS_OUTCOME_UNREPRESENTABLE) return ZRNLS_S_SUBSTITUTED;
    if (outcome & ZRNLS_OUTCOME_CUT) return ZRNLS_S_TRUNCATED;
    return ZRNLS_S_FAILED;
}

}  // namespace zrhost
