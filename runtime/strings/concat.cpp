// Joining two values (slot 20), and two values without their leading and
// trailing blanks (slot 21).
#include "primitives/wide_trim.h"
#include "strings/concat.h"
#include "strings/concat_internal.h"

namespace {

using namespace hx3;
using namespace hx3::concat;

// An absent operand and one with a negative length both count as null; an empty value, with length
// 0, does not.
bool isNull(const _HX3String* str) {
    return !str || str->curlen < 0;
}

// An absent operand counts as varying, so it does not by itself switch on the check in join.
bool varying(const _HX3String* str) {
    return !str || (str->flags & HX3STR_VARYING);
}

// The encoding an adaptive target takes for a and b: one of theirs when the
// other passes into it unchanged, else the common encoding.
int32_t sharedEncoding(zrNls* nls, const _HX3String* a, const _HX3String* b) {
    // Callers turn away the case of two absent operands, so here at least one of the pointers can
    // be read.
    if (!a) return b->cei;
    if (!b || a->cei == b->cei) return a->cei;
    // A needTP answer of 0 means the text passes unchanged from the first encoding named to the
    // second. When both directions pass, a's encoding wins because it is tried first.
    if (nls->vt->needTP(nls, b->cei, a->cei, 0) == 0) return a->cei;
    if (nls->vt->needTP(nls, a->cei, b->cei, 0) == 0) return b->cei;
    return HX3_CEI_COMMON;
}

// Bytes that n bytes of the operand's text take in the target's encoding.
uint32_t estimate(const _HX3String* operand, const uint8_t* text, int64_t n, const _HX3String* target,
                  int64_t* bytes) {
    *bytes = 0;
    // This test must come before the context is chosen: an absent operand arrives here with n
    // equal to 0 and must not be dereferenced.
    if (n < 1) return 0;
    HX3StringContext* context = operand->ctx ? operand->ctx : target->ctx;
    zrNls* nls = context->nls;
    uint32_t status = nls->vt->byteEstimate(nls, operand->cei, text, n, target->cei, bytes);
    if (status) status = HX3StrCheckStatus(context, status, "zrnlsByteEstimate");
    *bytes = knownOr(*bytes, n, target);
    return status;
}

// a's text then b's text into the target.
uint32_t join(_HX3String* a, _HX3String* b, const uint8_t* pa, int64_t na, const uint8_t* pb, int64_t nb,
              _HX3String* T) {
    // Whatever byte count came with an absent operand is dropped, so its estimate stays 0 and its
    // encoding is not read further down.
    if (!a) na = 0;
    if (!b) nb = 0;
    // The check is off only when both operands and the target are varying; one fixed-length value
    // among them turns it on for both writes.
    const int32_t check = varying(a) && varying(b) && varying(T) ? 0 : 1;
    T->flags &= ~HX3STR_CACHED_FACTS;
    if (T->flags & HX3STR_ADAPTIVE) {
        const int32_t e = sharedEncoding(T->ctx->nls, a, b);
        // The encoding is settled before the estimates, which are made for the encoding the target
        // has at that moment.
        if (e != T->cei) {
            if (uint32_t status = adopt(T, e)) return status;
        }
    }
    int64_t ea = 0;
    int64_t eb = 0;
    if (uint32_t status = estimate(a, pa, na, T, &ea)) return failWith(T, status);
    if (uint32_t status = estimate(b, pb, nb, T, &eb)) return failWith(T, status);
    // With estimates of 6 and 5 bytes, a declared size of 8 and 4 bytes allocated, the need is 11
    // capped to 8, and the buffer is grown to hold 8.
    const int64_t need = capped(saturatedSum(ea, eb), T);
    if (T->alloclen < T->maxlen && need > T->alloclen) {
        if (uint32_t status = HX3StrReserve(T, need, kReserveFlags)) return failWith(T, status);
    }
    // The room is read after the reservation, since growing the buffer changes the allocated
    // length it depends on.
    const int64_t room = roomOf(T);
    Written wa;
    Written wb;
    if (ea > 0) {
        if (uint32_t status = writeText(T, pa, na, a->cei, 0, room, check, &wa)) return failWith(T, status);
    }
    // Nothing is written after a cut: a later character would stand where a
    // dropped one was.
    if (eb > 0 && !wa.cut) {
        if (uint32_t status = writeText(T, pb, nb, b->cei, wa.bytes, room - wa.bytes, check, &wb))
            return failWith(T, status);
    }
    // A write that was skipped left its count at 0, so the sum also holds when one side is empty
    // or the first text was cut.
    T->curlen = wa.bytes + wb.bytes;
    return finish(T);
}

// The operand without its trailing and then its leading blanks.
uint32_t strippedPiece(_HX3String* str, _HX3String* T, const uint8_t** text, int64_t* bytes) {
    *text = nullptr;
    *bytes = 0;
    if (!str || str->curlen < 1) return 0;
    *text = str->s;
    // The wide trim counts 16-bit units while lengths here are in bytes, hence the halving and
    // doubling: 10 bytes are passed as 5 units, and an answer of 3 units becomes 6 bytes.
    int64_t length = str->cei == HX3_CEI_UTF16
                         ? 2 * zrWTrimLen(reinterpret_cast<const char16_t*>(str->s), str->curlen / 2, ZR_TRIM_BLANKS)
                         : str->sm->vt->trimLength(str->sm, str->s, str->curlen, 0);
    if (length < 0) length = 0;
    if (length > str->curlen) length = str->curlen;
    // Text made up of blanks alone is already down to length 0 here, so the leading blanks are
    // counted only when something remains.
    if (length > 0) {
        int32_t count = 0;
        uint32_t status = str->sm->vt->justify(str->sm, str->s, length, ZRNLS_JUSTIFY_COUNT, 0, &count, 0);
        if (status) {
            if (uint32_t result = HX3StrCheckStatus(T->ctx, status, "zrnlsJustify")) return result;
        }
        // The count is held between 0 and the remaining length, so the start cannot move past the
        // end and the length cannot turn negative.
        const int64_t lead = count < 0 ? 0 : count > length ? length : count;
        *text = str->s + lead;
        length -= lead;
    }
    *bytes = length;
    return 0;
}

// Both operands null: the target is missing.
uint32_t bothNull(_HX3String* T) {
    return resetToMissing(T);
}

}  // namespace

// Nothing is set aside here: the target must not be one of the operands, and the texts must stay
// valid while the target grows. Only absent operands give a missing target; otherwise the byte
// counts decide, not the operands' own lengths.
extern "C" uint32_t HX3StrCatPieces(_HX3String* a, _HX3String* b, const uint8_t* aText, const uint8_t* bText,
                                    int64_t aBytes, int64_t bBytes, _HX3String* target) {
    if (!target) return kStatusUnavailable;
    if (!a && !b) return bothNull(target);
    return join(a, b, aText, aBytes, bText, bBytes, target);
}

extern "C" uint32_t HX3StrCat(_HX3String* a, _HX3String* b, _HX3String* target) {
    if (!target) return kStatusUnavailable;
    if (isNull(a) && isNull(b)) return bothNull(target);
    Aside aside{};
    const bool aliased = a == target || b == target;
    if (aliased) {
        // The copy is taken before join touches the target, and from here on both names may point
        // to the view, even when a and b are the same value.
        if (uint32_t status = setAside(target, &aside)) return failWith(target, status);
        a = operand(a, target, &aside);
        b = operand(b, target, &aside);
    }
    const uint32_t result = join(a, b, a ? a->s : nullptr, isNull(a) ? 0 : a->curlen, b ? b->s : nullptr,
                                 isNull(b) ? 0 : b->curlen, target);
    if (aliased) dropAside(&aside);
    return result;
}

extern "C" uint32_t HX3StrCatStrip(_HX3String* a, _HX3String* b, _HX3String* target) {
    if (!target) return kStatusUnavailable;
    if (isNull(a) && isNull(b)) return bothNull(target);
    Aside aside{};
    const bool aliased = a == target || b == target;
    if (aliased) {
        if (uint32_t status = setAside(target, &aside)) return failWith(target, status);
        a = operand(a, target, &aside);
        b = operand(b, target, &aside);
    }
    const uint8_t* pa = nullptr;
    const uint8_t* pb = nullptr;
    int64_t na = 0;
    int64_t nb = 0;
    // The pieces point into the operands' buffers, so stripping comes after the set-aside and the
    // block is released only after the join.
    uint32_t result = strippedPiece(a, target, &pa, &na);
    if (!result) result = strippedPiece(b, target, &pb, &nb);
    if (result)
        failWith(target, result);
    else
        result = HX3StrCatPieces(a, b, pa, pb, na, nb, target);
    if (aliased) dropAside(&aside);
    return result;
}
