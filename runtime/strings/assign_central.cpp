// The central assignment every entry ends in: adapting the target's
// encoding, then a plain copy, a move or a transcoding, cut to the declared
// number of characters and padded for fixed-length targets. Bytes that
// already fit the target as they are take a short road of their own.
#include <type_traits>

#include "primitives/mem.h"
#include "strings/assign.h"
#include "strings/string_ops_internal.h"

namespace hx3 {

void takeEncoding(_HX3String* str, int32_t cei) {
    const HX3EncodingEntry& entry = str->ctx->entries[cei];
    str->cei = cei;
    str->sm = entry.sm;
    str->ops = entry.ops;
    str->flags = (str->flags & ~HX3STR_ENCODING_BITS) | entry.flagTemplate;
}

uint32_t switchEncoding(_HX3String* str, int32_t cei) {
    uint32_t status = HX3StringContextGetSMH(str->ctx, cei);
    if (status == 0) takeEncoding(str, cei);
    return status;
}

uint32_t judgeTranscoding(HX3StringContext* context, uint32_t status, const zrnlsTranscodeRequest& request) {
    if (status == 0) {
        if (request.outcome == 0) return 0;
        status = (request.outcome & ZRNLS_OUTCOME_UNREPRESENTABLE) ? ZRNLS_S_SUBSTITUTED
                 : (request.outcome & ZRNLS_OUTCOME_CUT)           ? ZRNLS_S_TRUNCATED
                                                                   : ZRNLS_S_FAILED;
    }
    return HX3StrCheckStatus(context, status, "zrnlsTranscodeByTP");
}

}  // namespace hx3

namespace {

using namespace hx3;

bool twoByteUnits(const zrnlsEncodingProps* props) {
    return props && props->unitForm == 2;
}

// Bytes of the first m characters of UTF-16 text as an encoding that reads
// code points counts them: a surrogate pair is one character, and the cut
// never falls between its halves.
int64_t codePointsBytes(const uint8_t* p, int64_t n, int64_t m, bool highFirst) {
    auto unit = [&](int64_t i) {
        const uint8_t* at = p + 2 * i;
        return static_cast<uint16_t>(highFirst ? at[0] << 8 | at[1] : at[1] << 8 | at[0]);
    };
    const int64_t units = n / 2;
    int64_t i = 0;
    int64_t count = 0;
    for (; count < m && i < units; ++count) {
        const uint16_t u = unit(i++);
        if (u >= 0xD800 && u < 0xDC00 && i < units) {
            const uint16_t next = unit(i);
            if (next >= 0xDC00 && next < 0xE000) ++i;
        }
    }
    // A half unit at the end is one more character.
    return i == units && count < m ? n : 2 * i;
}

[[gnu::noinline, gnu::cold]] uint32_t fail(_HX3String* T, uint32_t status) {
    resetToMissing(T);
    return status;
}

// Cuts the source to the first m characters when it may hold more.
[[gnu::noinline]] uint32_t cutToCapacity(_HX3String* T, const void* p, int64_t* n, int32_t c, int64_t m, int32_t t) {
    uint32_t status = HX3StringContextGetSMH(T->ctx, c);
    if (status) return status;
    if (*n <= 0) {
        *n = 0;
        return 0;
    }
    // Present: the entry was made above.
    const zrnlsEncodingProps* sourceProps = presentEntry(T->ctx, c)->props;
    int32_t sourceBytes = sourceProps->maxBytesPerChar;
    bool cut = sourceBytes == 1 ? *n > m : c == HX3_CEI_UTF16 ? static_cast<uint64_t>(*n) / 2 > static_cast<uint64_t>(m) : true;
    if (!cut) return 0;
    // UTF-16 counts its units; a target of another form counts what it holds
    // of a surrogate pair as one character.
    if (twoByteUnits(sourceProps) && !twoByteUnits(propsOf(T))) {
        *n = codePointsBytes(static_cast<const uint8_t*>(p), *n, m, highByteFirst(c));
        return 0;
    }
    int64_t bytes = 0;
    status = HX3StrTruncateText(T->ctx, p, *n, c, m, static_cast<uint32_t>(t), &bytes);
    if (status == 0) *n = bytes;
    return status;
}

// The widest character of the target's encoding as its entry says, 0 when
// the entry is not present.
int32_t widestOf(const _HX3String* T) {
    const HX3EncodingEntry* entry = T->ctx ? presentEntry(T->ctx, T->cei) : nullptr;
    return entry ? entry->props->maxBytesPerChar : 0;
}

// maxChars for a target whose widest character is known (0 or less: 1).
int64_t maxCharsOf(const _HX3String* T, int64_t widest) {
    const int64_t perChar = widest > 0 ? widest : 1;
    const int64_t maxlen = T->maxlen;
    if (maxlen >= 0 && (perChar & (perChar - 1)) == 0) return maxlen >> __builtin_ctzll(static_cast<uint64_t>(perChar));
    return maxlen / perChar;
}

// Room that surely holds single-byte text as UTF-8: every byte is one
// character and no character takes more than the widest (the target's, as
// widestOf gives it); 0 when not known.
int64_t surelyEnough(_HX3String* T, int64_t n, int32_t c, int64_t widest) {
    if (T->cei != HX3_CEI_COMMON) return 0;
    const HX3EncodingEntry* source = presentEntry(T->ctx, c);
    if (!source || source->props->maxBytesPerChar != 1) return 0;
    // n * widest within maxlen, without a division.
    int64_t room = 0;
    if (widest <= 0 || __builtin_mul_overflow(n, widest, &room) || room > T->maxlen) return 0;
    return room;
}

// Grows the target to the estimate of what the source needs in its encoding.
[[gnu::noinline]] uint32_t growToEstimate(_HX3String* T, const void* p, int64_t n, int32_t c) {
    if (T->alloclen >= T->maxlen) return 0;
    zrNls* nls = T->ctx->nls;
    int64_t need = n;
    if (nls->vt->needTP(nls, c, T->cei, 0) != 0) {
        need = 0;
        uint32_t status = nls->vt->byteEstimate(nls, c, p, n, T->cei, &need);
        if (status) {
            status = HX3StrCheckStatus(T->ctx, status, "zrnlsByteEstimate");
            if (status) return status;
        }
    }
    if (T->maxlen > T->alloclen && need > T->alloclen) return HX3StrReserve(T, need, kReserveOption);
    return 0;
}

// Grows the target to what the source needs in its encoding. When a bound
// that needs no look at the text fits, the target grows to that instead, so
// that later assignments of the like skip the count; `bounded` then tells
// the writer that a cut means the bound was wrong, not that room ran out.
inline uint32_t growFor(_HX3String* T, const void* p, int64_t n, int32_t c, int64_t widest, bool* bounded) {
    *bounded = false;
    if (T->alloclen >= T->maxlen) return 0;
    if (int64_t sure = surelyEnough(T, n, c, widest)) {
        *bounded = true;
        if (sure > T->alloclen) return HX3StrReserve(T, sure, kReserveOption);
        return 0;
    }
    return growToEstimate(T, p, n, c);
}

// Across: c is known to differ from the target's encoding.
template <bool Across = false>
[[gnu::always_inline]] inline uint32_t write(_HX3String* T, const void* p, int64_t n, int32_t c, int32_t t, int64_t* length, bool bounded);

// The string manager's move, for a pair that needs no profile.
[[gnu::noinline]] uint32_t moveInto(_HX3String* T, const void* p, int64_t n, int32_t t, int64_t cap, int64_t* length) {
    uint32_t status = HX3StringContextGetSMH(T->ctx, T->cei);
    if (status) return status;
    zrnlsSM* sm = T->ctx->entries[T->cei].sm;
    int64_t written = 0;
    status = sm->vt->move(sm, p, n, T->s, cap, &written, static_cast<uint32_t>(t));
    if (status != 0 && status != kCutStatus) {
        status = HX3StrCheckStatus(T->ctx, status, "zrnlsMove");
        if (status) return status;
    }
    *length = written;
    return 0;
}

// A transcoding that failed, cut or substituted: written again after a
// count when the bound did not hold, else judged.
[[gnu::noinline]] uint32_t transcodingEnded(_HX3String* T, const void* p, int64_t n, int32_t c, int32_t t,
                                            int64_t* length, bool bounded, uint32_t status,
                                            const zrnlsTranscodeRequest& request, int64_t written) {
    if (bounded && status == 0 && (request.outcome & ZRNLS_OUTCOME_CUT) && T->alloclen < T->maxlen) {
        // The bound did not hold: count the text and write it again.
        status = growToEstimate(T, p, n, c);
        if (status) return status;
        return write(T, p, n, c, t, length, false);
    }
    status = judgeTranscoding(T->ctx, status, request);
    if (status) return status;
    *length = written;
    return 0;
}

// Writes the source into the buffer of the target, bounded by its capacity;
// `bounded` as growFor left it. Inline in the assignment: only a bound that
// did not hold writes a second time, out of line.
template <bool Across>
[[gnu::always_inline]] inline uint32_t write(_HX3String* T, const void* p, int64_t n, int32_t c, int32_t t, int64_t* length, bool bounded) {
    int64_t cap = T->alloclen < T->maxlen ? T->alloclen : T->maxlen;
    if (cap < 0) cap = 0;
    *length = 0;
    if (n <= 0) return 0;
    if (!Across && c == T->cei && n <= cap) {
        zrMemMove(p, T->s, n);
        *length = n;
        return 0;
    }
    HX3StringContext* context = T->ctx;
    zrNls* nls = context->nls;
    if (nls->vt->needTP(nls, c, T->cei, 0) == 0) return moveInto(T, p, n, t, cap, length);
    zrnlsTP* profile = nullptr;
    uint32_t status = profileFor(context, c, T->cei, &profile);
    if (status) return status;
    zrnlsTranscodeRequest request{};
    request.options = static_cast<uint32_t>(t) & 1u;
    int64_t written = 0;
    status = profile->vt->transcode(profile, p, n, T->s, cap, &written, &request);
    if (status != 0 || request.outcome != 0)
        return transcodingEnded(T, p, n, c, t, length, bounded, status, request, written);
    *length = written;
    return 0;
}

[[gnu::noinline]] uint32_t padTarget(_HX3String* T) {
    uint32_t status = T->ops->blankPad(T);
    if (status) return fail(T, status);
    return 0;
}

// The end of every assignment that stores a value: its length, and the
// padding of a fixed-length target.
inline uint32_t storeLength(_HX3String* T, int64_t length) {
    T->curlen = length;
    if (!(T->flags & HX3STR_VARYING) && length >= 0 && length < T->maxlen) return padTarget(T);
    return 0;
}

[[gnu::noinline]] uint32_t adaptTo(_HX3String* T, int32_t c) {
    uint32_t status = switchEncoding(T, c);
    if (status) return fail(T, status);
    return 0;
}

// Bytes in the target's own encoding within its declared characters: copied
// when they fit its buffer once grown (*done), else left to the writer.
[[gnu::noinline]] uint32_t copyOwn(const void* p, int64_t n, _HX3String* T, bool* done) {
    *done = true;
    T->flags &= ~HX3STR_CACHED_FACTS;
    if (T->alloclen < T->maxlen && n > T->alloclen) {
        uint32_t status = HX3StrReserve(T, n, kReserveOption);
        if (status) return fail(T, status);
    }
    // The bound is the caller's word; the copy trusts only the buffer.
    int64_t cap = T->alloclen < T->maxlen ? T->alloclen : T->maxlen;
    if (n > cap) {
        *done = false;
        return 0;
    }
    if (n > 0) zrMemMove(p, T->s, n);
    return storeLength(T, n);
}

// Everything after the adaptation: the cut to the declared characters,
// growth, moves and transcodings. Across as for write.
template <bool Across>
[[gnu::always_inline]] inline uint32_t assignAdapted(const void* p, int64_t n, int32_t c, int64_t k, int32_t t,
                                                     _HX3String* T) {
    if (n < 0) {
        resetToMissing(T);
        return 0;
    }
    const int64_t widest = widestOf(T);
    const int64_t m = maxCharsOf(T, widest);
    if (!Across && c == T->cei && k <= m) {
        bool done = false;
        uint32_t status = copyOwn(p, n, T, &done);
        if (done) return status;
        k = n;  // bytes bound the characters whatever the caller said
    }
    T->flags &= ~HX3STR_CACHED_FACTS;
    if (m < k && !(T->flags & HX3STR_SBCS)) {
        uint32_t status = cutToCapacity(T, p, &n, c, m, t);
        if (status) return fail(T, status);
    }
    bool bounded = false;
    uint32_t status = growFor(T, p, n, c, widest, &bounded);
    if (status) return fail(T, status);
    int64_t length = 0;
    status = write<Across>(T, p, n, c, t, &length, bounded);
    if (status) return fail(T, status);
    return storeLength(T, length);
}

}  // namespace

namespace hx3 {

// Every case: adaptation, the cut to the declared characters, growth,
// moves and transcodings.
[[gnu::noinline]] uint32_t assignFully(const void* p, int64_t n, int32_t c, int64_t k, int32_t t, _HX3String* T,
                                       int32_t noAdapt) {
    if ((T->flags & HX3STR_ADAPTIVE) && c != T->cei && !(noAdapt & 1)) {
        if (uint32_t status = adaptTo(T, c)) return status;
    }
    return assignAdapted<false>(p, n, c, k, t, T);
}

// Without adaptation, and known to be of another encoding than the target
// past the first test: the plain copy and its checks drop out.
uint32_t assignAcross(const void* p, int64_t n, int32_t c, int64_t k, int32_t t, _HX3String* T) {
    if (c == T->cei) [[unlikely]] return assignFully(p, n, c, k, t, T, 1);
    return assignAdapted<true>(p, n, c, k, t, T);
}

}  // namespace hx3

namespace {

// No character of any encoding takes more bytes than this (the width is
// held in a signed byte), so a target declares at least maxlen / 128
// characters whatever its encoding.
constexpr int kWiderThanAnyCharShift = 7;
static_assert(sizeof(zrnlsEncodingProps::maxBytesPerChar) == 1 &&
              std::is_signed_v<decltype(zrnlsEncodingProps::maxBytesPerChar)>);

// The common case: bytes in the target's own encoding that fit its buffer
// and its declared length and hold no more characters than it declares.
// Nothing is cut, grown, adapted or transcoded then, so the copy is the
// whole assignment. A target that declares many more bytes than the source
// holds needs no look at its encoding's width.
inline bool fitsPlainly(const void* p, int64_t n, int32_t c, int64_t k, const _HX3String* T) {
    return c == T->cei && p && T->s && n >= 0 && n <= T->alloclen && n <= T->maxlen &&
           (k <= (T->maxlen >> kWiderThanAnyCharShift) || k <= maxChars(T));
}

// What the full assignment does for the common case: the cached facts go,
// the bytes are copied, and a fixed-length target is padded.
inline uint32_t storePlainly(const void* p, int64_t n, _HX3String* T) {
    T->flags &= ~HX3STR_CACHED_FACTS;
    if (n > 0) __builtin_memmove(T->s, p, static_cast<size_t>(n));
    return storeLength(T, n);
}

}  // namespace

extern "C" uint32_t HX3StrAssignBytesEx(const void* p, int64_t n, int32_t c, int64_t k, int32_t t, _HX3String* T,
                                        int32_t noAdapt) {
    if (fitsPlainly(p, n, c, k, T)) return storePlainly(p, n, T);
    return assignFully(p, n, c, k, t, T, noAdapt);
}

extern "C" uint32_t HX3StrAssignBytes(const void* data, int64_t bytes, int32_t cei, _HX3String* target) {
    if (fitsPlainly(data, bytes, cei, bytes, target)) return storePlainly(data, bytes, target);
    return assignFully(data, bytes, cei, bytes, 1, target, 0);
}
