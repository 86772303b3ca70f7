// Building a value from a stream of chunks, each in an encoding of its
// own: begin (slot 50), append (slot 51) and end (slot 52).
#include <cstring>

#include "primitives/mem.h"
#include "strings/assign.h"
#include "strings/stream_append.h"
#include "strings/string_ops_internal.h"

namespace {

using namespace hx3;

constexpr uint32_t kNotOpen = 0x817FF407;
constexpr uint32_t kAlreadyOpen = 0x817FF408;
constexpr uint32_t kFailedBefore = 0x817FF409;
constexpr uint32_t kEndNotOpen = 0x817FF40A;
constexpr uint32_t kOtherFailure = 0x803FE814;
constexpr size_t kConsumedAt = 0x08;
constexpr uint32_t kCountAndCopy = HX3STR_CHARCNT | HX3STR_ALTVALID;

void reportPlain(_HX3String* str, uint32_t code) {
    if (str->ctx && str->ctx->gcb) report(str->ctx->gcb, code);
}

bool streaming(const _HX3String* str) {
    return (str->flags & HX3STR_STREAMING) != 0;
}

// A failed append: the stream stays open and remembers the failure.
uint32_t failed(_HX3String* str, uint32_t status) {
    str->curlen = -1;
    return status;
}

// The outcome word of a transcoding that answered 0, as a status.
uint32_t outcomeStatus(uint32_t outcome) {
    if (outcome == 0) return 0;
    if (outcome & ZRNLS_OUTCOME_UNREPRESENTABLE) return ZRNLS_S_SUBSTITUTED;
    if (outcome & ZRNLS_OUTCOME_CUT) return ZRNLS_S_TRUNCATED;
    return ZRNLS_S_FAILED;
}

// Grows the buffer for what the chunk needs in the string's encoding.
uint32_t growFor(_HX3String* str, const void* data, int64_t bytes, int32_t sourceCei) {
    if (str->alloclen >= str->maxlen) return 0;
    zrNls* nls = str->ctx->nls;
    int64_t estimate = 0;
    uint32_t status = nls->vt->byteEstimate(nls, sourceCei, data, bytes, str->cei, &estimate);
    if (status) {
        if (uint32_t result = HX3StrCheckStatus(str->ctx, status, "zrnlsByteEstimate")) return result;
    }
    if (str->curlen + estimate > str->alloclen) return HX3StrReserve(str, str->curlen + estimate, 0);
    return 0;
}

}  // namespace

extern "C" uint32_t HX3StrStreamBegin(_HX3String* str) {
    if (streaming(str)) {
        reportPlain(str, kAlreadyOpen);
        str->flags &= ~HX3STR_STREAMING;
        resetToMissing(str);
        return kAlreadyOpen;
    }
    str->flags = (str->flags & ~HX3STR_CACHED_FACTS) | HX3STR_STREAMING;
    str->curlen = 0;
    return 0;
}

extern "C" uint32_t HX3StrStreamAppend(const void* data, int64_t bytes, int32_t sourceCei, _HX3String* str,
                                       int64_t* consumed, void* streamState) {
    if (!streaming(str)) {
        // No stream: the value itself is what is left missing.
        reportPlain(str, kNotOpen);
        resetToMissing(str);
        return kNotOpen;
    }
    if (str->curlen < 0) {
        reportPlain(str, kFailedBefore);
        str->curlen = -1;
        return kFailedBefore;
    }
    if (bytes <= 0 || str->curlen >= str->maxlen) return 0;
    // The value changes: its character count and its copy in encoding 20
    // are no longer current. The stream itself stays open.
    str->flags &= ~kCountAndCopy;
    if (uint32_t status = growFor(str, data, bytes, sourceCei)) return failed(str, status);
    const int64_t capacity = str->maxlen < str->alloclen ? str->maxlen : str->alloclen;
    const int64_t room = capacity - str->curlen;
    zrNls* nls = str->ctx->nls;

    if ((str->flags & HX3STR_SBCS) && nls->vt->needTP(nls, sourceCei, str->cei, 0) == 0) {
        const int64_t take = room < bytes ? room : bytes;
        if (take > 0) zrMemMove(data, str->s + str->curlen, take);
        str->curlen += take;
        if (consumed) *consumed = take;
        return 0;
    }

    zrnlsTP* profile = nullptr;
    if (uint32_t status = HX3StringContextGetTP(str->ctx, sourceCei, str->cei, &profile)) return failed(str, status);
    zrnlsTranscodeRequest request{};
    int64_t written = 0;
    uint32_t status = profile->vt->transcodeStream(profile, data, bytes, str->s + str->curlen, room, &written,
                                                   streamState, &request);
    if (status == 0) status = outcomeStatus(request.outcome);
    if (status != 0 && status != kCutStatus && status != kOtherFailure) {
        if (uint32_t result = HX3StrCheckStatus(str->ctx, status, "zrnlsTranscodeStream")) return failed(str, result);
    }
    // Never more than the room, whatever the service answered.
    if (written < 0) written = 0;
    if (written > room) written = room;
    str->curlen += written;
    if (consumed && streamState) {
        uint64_t taken = 0;
        std::memcpy(&taken, static_cast<const uint8_t*>(streamState) + kConsumedAt, sizeof taken);
        *consumed = static_cast<int64_t>(taken);
    }
    return 0;
}

extern "C" uint32_t HX3StrStreamEnd(_HX3String* str) {
    if (!streaming(str)) {
        reportPlain(str, kEndNotOpen);
        resetToMissing(str);
        return kEndNotOpen;
    }
    str->flags &= ~HX3STR_STREAMING;
    if (!(str->flags & HX3STR_ADAPTIVE)) return str->ops->normalizeLength(str);
    str->flags &= ~HX3STR_CACHED_FACTS;
    // A failed stream ends as the missing value; a value that breaks its
    // invariants is not passed off as a result.
    if (str->curlen < 0) {
        resetToMissing(str);
        return 0;
    }
    if (str->ops->validate(str) != 1) {
        resetToMissing(str);
        return kStatusInvalidValue;
    }
    return 0;
}
