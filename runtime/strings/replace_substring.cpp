// Overwriting a run of characters of a target in place with another string
// value, fitted to the run's length (slot 40).
#include "primitives/mem.h"
#include "primitives/wide_trim.h"
#include "strings/assign.h"
#include "strings/char_runs.h"
#include "strings/substring.h"
#include "strings/string_ops_internal.h"

namespace {

using namespace hx3;

constexpr char kBlankPad[] = "zrnlsBlankPad";

uint32_t fail(_HX3String* T, uint32_t status) {
    resetToMissing(T);
    return status;
}

// Characters of a value of the given bytes: cached, counted by slot 36, or
// its bytes when the encoding has one byte per character.
uint32_t charactersOf(_HX3String* str, int64_t bytes, int64_t* count) {
    if (bytes <= 0) {
        *count = 0;
        return 0;
    }
    if (str->flags & HX3STR_SBCS) {
        *count = bytes;
        return 0;
    }
    if ((str->flags & 0x0500) == 0x0500) {
        *count = str->charCount;
        return 0;
    }
    uint64_t counted = 0;
    if (uint32_t status = str->ops->numChars(str, &counted)) return status;
    *count = static_cast<int64_t>(counted);
    return 0;
}

// Blanks of T's encoding over `bytes` bytes at `at`; *padded receives the
// bytes written.
uint32_t blanks(_HX3String* T, uint8_t* at, int64_t bytes, int64_t* padded) {
    int64_t written = 0;
    uint32_t status = T->sm->vt->blankPad(T->sm, at, bytes, 0, &written);
    if (status) {
        if (uint32_t result = HX3StrCheckStatus(T->ctx, status, kBlankPad)) return result;
    }
    if (padded) *padded = written < 0 ? 0 : written > bytes ? bytes : written;
    return 0;
}

// The result would not fit the target: refused with a message, never cut.
uint32_t refuseOverflow(_HX3String* T) {
    return HX3StrCheckStatus(T->ctx, kStatusBeyondText, "HX3ReplaceSubStr");
}

// Bytes of a text in T's encoding without its trailing blanks.
int64_t withoutTrailingBlanks(const _HX3String* T, const uint8_t* text, int64_t bytes) {
    if (bytes <= 0) return 0;
    if (T->cei == HX3_CEI_UTF16)
        return 2 * zrWTrimLen(reinterpret_cast<const char16_t*>(text), bytes / 2, ZR_TRIM_BLANKS);
    int64_t kept = T->sm->vt->trimLength(T->sm, text, bytes, 0);
    return kept < 0 ? 0 : kept > bytes ? bytes : kept;
}

// Bytes that m bytes of the replacement take in the target's encoding.
uint32_t replacementRoom(_HX3String* T, const uint8_t* p, int64_t m, int32_t c, int64_t* room) {
    *room = m;
    zrNls* nls = T->ctx->nls;
    if (m <= 0 || nls->vt->needTP(nls, c, T->cei, 0) == 0) return 0;
    int64_t estimate = 0;
    uint32_t status = nls->vt->byteEstimate(nls, c, p, m, T->cei, &estimate);
    if (status) {
        if (uint32_t result = HX3StrCheckStatus(T->ctx, status, "zrnlsByteEstimate")) return result;
    }
    *room = estimate > 0 ? estimate : 0;
    return 0;
}

// Writes m bytes of the replacement (in encoding c) to `at`, bounded by
// `capacity`: copied, transcoded or moved.
uint32_t writeReplacement(_HX3String* T, uint8_t* at, const uint8_t* p, int64_t m, int32_t c, int64_t capacity,
                          int32_t check, int64_t* written) {
    *written = 0;
    if (c == T->cei && m <= capacity) {
        zrMemMove(p, at, m);
        *written = m;
        return 0;
    }
    zrNls* nls = T->ctx->nls;
    int64_t done = 0;
    if (nls->vt->needTP(nls, c, T->cei, 0) != 0) {
        zrnlsTP* profile = nullptr;
        if (uint32_t status = HX3StringContextGetTP(T->ctx, c, T->cei, &profile)) return status;
        zrnlsTranscodeRequest request{};
        request.options = static_cast<uint32_t>(check) & 1u;
        uint32_t status = profile->vt->transcode(profile, p, m, at, capacity, &done, &request);
        // The room was planned for the whole replacement: a cut would lose
        // characters of it.
        if (status == kCutStatus || (status == 0 && (request.outcome & ZRNLS_OUTCOME_CUT))) return refuseOverflow(T);
        if ((status = judgeTranscoding(T->ctx, status, request))) return status;
    } else {
        if (uint32_t status = HX3StringContextGetSMH(T->ctx, T->cei)) return status;
        zrnlsSM* sm = T->ctx->entries[T->cei].sm;
        uint32_t status = sm->vt->move(sm, p, m, at, capacity, &done, static_cast<uint32_t>(check));
        if (status != 0 && status != kCutStatus) {
            if (uint32_t result = HX3StrCheckStatus(T->ctx, status, "zrnlsMove")) return result;
        }
    }
    // A service never makes the text longer than its room.
    *written = done < 0 ? 0 : done > capacity ? capacity : done;
    return 0;
}

}  // namespace

extern "C" uint32_t HX3ReplaceSubStr(_HX3String* R, int64_t position, int64_t length, _HX3String* T) {
    if (!T) return kStatusUnavailable;
    const int64_t targetChars = maxChars(T);
    if (position < 1 || length < 0 || targetChars < position) {
        HX3StrCheckStatus(T->ctx, kStatusUnavailable, "HX3ReplaceSubStr");
        return kStatusUnavailable;
    }
    if (R->curlen < 0 || T->curlen < 0) return fail(T, 0);
    // A run that would reach past the declared size is cut there.
    int64_t n = length;
    if (n > targetChars - (position - 1)) n = targetChars - (position - 1);
    const int32_t check = (R->flags & HX3STR_VARYING) && (T->flags & HX3STR_VARYING) ? 0 : 1;
    const int64_t w = blankWidth(propsOf(T));

    // The replacement is read only as far as its buffer holds.
    const int64_t replacementBytes = readLength(R);
    int64_t u = 0;
    if (uint32_t status = charactersOf(R, replacementBytes, &u)) return fail(T, status);
    int64_t cT = 0;
    if (uint32_t status = charactersOf(T, T->curlen, &cT)) return fail(T, status);
    T->flags &= ~HX3STR_CACHED_FACTS;

    // The bytes of the replacement that are used, by their offset: a
    // replacement that is the target itself moves when the target grows.
    int64_t sourceAt = 0;
    int64_t m = replacementBytes;
    if (n < u) {
        u = n;
        if (R->flags & HX3STR_SBCS) {
            m = replacementBytes < n ? replacementBytes : n;
        } else {
            CharRun run{};
            if (uint32_t status = findCharRun(R->sm, R->s, replacementBytes, 0, n, &run)) return fail(T, status);
            sourceAt = run.start;
            m = run.bytes;
        }
    }

    // Room for the replacement as it is written into the target, and its
    // padding.
    int64_t r = 0;
    if (uint32_t status = replacementRoom(T, R->s + sourceAt, m, R->cei, &r)) return fail(T, status);
    const int64_t o = u < n ? (n - u) * w : 0;
    r += o;

    // Where the run lies in the target, and the bytes after it.
    int64_t a = 0, q = 0, tail = 0;
    if (position > cT) {
        a = T->curlen + (position - cT - 1) * w;
    } else {
        if (T->curlen < position) return fail(T, kStatusBeyondText);
        if (T->flags & HX3STR_SBCS) {
            a = position - 1;
            q = T->curlen - a < n ? T->curlen - a : n;
        } else {
            CharRun run{};
            if (uint32_t status = findCharRun(T->sm, T->s, T->curlen, position - 1, n, &run)) return fail(T, status);
            a = run.start;
            q = run.bytes;
        }
        tail = T->curlen - a - q;
    }

    if (T->alloclen < T->maxlen && a + r + tail > T->alloclen) {
        if (uint32_t status = HX3StrReserve(T, a + r + tail, 0)) return fail(T, status);
    }
    // Never past the buffer, whatever the counts said.
    const int64_t capacity = T->alloclen < T->maxlen ? T->alloclen : T->maxlen;
    if (a + r + tail > capacity && !(T->flags & HX3STR_VARYING)) {
        // The blanks that pad a CHAR value give way to a replacement that
        // takes more bytes than the run; the finish pads it again.
        const int64_t kept = withoutTrailingBlanks(T, T->s + a + q, tail);
        const int64_t room = capacity - a - r;
        if (kept <= room) tail = kept + (room - kept) / w * w;
    }
    if (a + r + tail > capacity) return fail(T, refuseOverflow(T));

    if (T->curlen < a) {
        if (uint32_t status = blanks(T, T->s + T->curlen, a - T->curlen, nullptr)) return fail(T, status);
        T->curlen = a;
    }
    if (tail > 0 && q < r) {
        zrMemMove(T->s + a + q, T->s + a + r, tail);
        q = r;
    }

    int64_t written = 0;
    if (m >= 1) {
        uint32_t status = writeReplacement(T, T->s + a, R->s + sourceAt, m, R->cei, r - o, check, &written);
        if (status) return fail(T, status);
    }
    int64_t padded = 0;
    if (o > 0) {
        if (uint32_t status = blanks(T, T->s + a + written, o, &padded)) return fail(T, status);
    }
    if (tail > 0 && written + padded < q) zrMemMove(T->s + a + q, T->s + a + written + padded, tail);
    T->curlen = a + written + padded + tail;

    if (!(T->flags & HX3STR_VARYING) && T->curlen >= 0 && T->curlen < T->maxlen) {
        if (uint32_t status = T->ops->blankPad(T)) return fail(T, status);
    }
    return 0;
}
