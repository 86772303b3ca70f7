// Writing one text into the room left in a target, finishing the target,
// and the set-aside copy of a target that is also an operand.
#include "primitives/mem.h"
#include "strings/assign.h"
#include "strings/concat_internal.h"

namespace hx3::concat {

// The caller owns the target's length: this writes bytes and reports their number in `written`,
// but leaves curlen alone. On a failing status the byte count is still 0.
uint32_t writeText(_HX3String* target, const uint8_t* text, int64_t n, int32_t cei, int64_t at, int64_t left,
                   int32_t check, Written* written) {
    *written = Written{};
    if (n < 1) return 0;
    if (left <= 0 || !target->s) {
        written->cut = true;  // the target is full: nothing more goes in
        return 0;
    }
    uint8_t* destination = target->s + at;
    // The direct copy is only for text of the same encoding that fits whole. Longer text goes on
    // to a host service, which is given the room as its limit.
    if (cei == target->cei && n <= left) {
        zrMemMove(text, destination, n);
        written->bytes = n;
        return 0;
    }
    HX3StringContext* context = target->ctx;
    zrNls* nls = context->nls;
    int64_t bytes = 0;
    if (nls->vt->needTP(nls, cei, target->cei, 0) != 0) {
        zrnlsTP* profile = nullptr;
        uint32_t status = HX3StringContextGetTP(context, cei, target->cei, &profile);
        if (status) return status;
        zrnlsTranscodeRequest request{};
        request.options = static_cast<uint32_t>(check) & 1u;
        status = profile->vt->transcode(profile, text, n, destination, left, &bytes, &request);
        // A cut can be reported in two ways, by the truncation status or by a flag in the outcome
        // of a successful call; both must stop the caller from writing more.
        written->cut = status == kStatusTruncated || (status == 0 && (request.outcome & ZRNLS_OUTCOME_CUT));
        if (uint32_t result = judgeTranscoding(context, status, request)) return result;
    } else {
        // The entry for the target's encoding is obtained first, since its string manager is read
        // from the context's table just below.
        uint32_t status = HX3StringContextGetSMH(context, target->cei);
        if (status) return status;
        zrnlsSM* sm = context->entries[target->cei].sm;
        status = sm->vt->move(sm, text, n, destination, left, &bytes, static_cast<uint32_t>(check));
        // Running out of room is an expected result here and is passed on as a cut, not as a
        // failure.
        if (status == kStatusTruncated) {
            written->cut = true;
        } else if (status) {
            if (uint32_t result = HX3StrCheckStatus(context, status, "zrnlsMove")) return result;
        }
    }
    // Never more than the room, whatever the service answered.
    written->bytes = bytes < 0 ? 0 : bytes > left ? left : bytes;
    return 0;
}

// More bytes than declared characters only hints at too many characters, so truncate decides.
// One-byte encodings and UTF-16 skip that step. For example, 12 bytes against 10 declared
// characters go to truncate in a multi-byte encoding.
uint32_t finish(_HX3String* target) {
    // Bytes within the room may still be more characters than declared.
    if (target->curlen > 0 && target->curlen > maxChars(target) && !oneBytePerChar(target) &&
        target->cei != HX3_CEI_UTF16) {
        return target->ops->truncate(target);  // cuts, pads a CHAR value, resets on failure
    }
    if (!(target->flags & HX3STR_VARYING) && target->curlen >= 0 && target->curlen < target->maxlen) {
        if (uint32_t status = target->ops->blankPad(target)) return failWith(target, status);
    }
    return 0;
}

uint32_t adopt(_HX3String* target, int32_t cei) {
    if (uint32_t status = switchEncoding(target, cei)) return failWith(target, status);
    return 0;
}

uint32_t setAside(_HX3String* target, Aside* aside) {
    // The view starts as a full copy of the target's fields, so it keeps the encoding, flags and
    // string manager; its alternate copy is dropped so that the view does not share that buffer.
    aside->view = *target;
    aside->view.altData = nullptr;
    aside->view.altLength = 0;
    aside->view.altAlloc = 0;
    aside->block = nullptr;
    aside->pool = target->pool ? target->pool : target->ctx ? target->ctx->pool : nullptr;
    // A null or empty target has no text to save; the view keeps its length and needs no block.
    if (target->curlen <= 0) return 0;
    const int64_t bytes = target->curlen < target->alloclen ? target->curlen : target->alloclen;
    aside->block = aside->pool ? static_cast<uint8_t*>(zrPoolAlloc(aside->pool, static_cast<uint64_t>(bytes), 0))
                               : nullptr;
    if (!aside->block) return HX3StrCheckStatus(target->ctx, kStatusNoMemory, nullptr);
    zrMemCopy(target->s, aside->block, bytes);
    aside->view.s = aside->block;
    aside->view.curlen = bytes;
    aside->view.alloclen = bytes;
    return 0;
}

void dropAside(Aside* aside) {
    if (aside->block) zrPoolFree(aside->pool, aside->block);
    // Clearing the pointer makes a second call harmless.
    aside->block = nullptr;
}

}  // namespace hx3::concat
