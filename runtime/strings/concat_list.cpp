// Joining a list of values with an optional separator and optional removal
// of each piece's leading and trailing blanks (slot 22).
#include "primitives/mem.h"
#include "primitives/wide_trim.h"
#include "strings/concat.h"
#include "strings/concat_internal.h"

namespace {

using namespace hx3;
using namespace hx3::concat;

constexpr char kName[] = "HX3StrCatVA";

// The pieces in order: the first, then the further ones of the argument
// list. Each walk starts afresh from a copy of the list.
class Pieces {
public:
    Pieces(_HX3String* first, int32_t count, va_list* list, _HX3String* target, Aside* aside)
        : first_(first), count_(count), list_(list), target_(target), aside_(aside) {}

    // Calls visit on the first piece and then on the further ones, replacing the target by its
    // set-aside view. The first nonzero answer ends the walk and is returned, so a visitor must
    // answer 0 to go on.
    template <typename F>
    uint32_t each(F&& visit) {
        uint32_t result = visit(operand(first_, target_, aside_), true);
        // Walking a copy leaves the stored list at its start, which lets build survey the pieces
        // once and then write them in a second walk.
        va_list walk;
        va_copy(walk, *list_);
        for (int32_t i = 0; i < count_ && !result; ++i)
            result = visit(operand(va_arg(walk, _HX3String*), target_, aside_), false);
        va_end(walk);
        return result;
    }

private:
    _HX3String* first_;
    int32_t count_;
    va_list* list_;
    _HX3String* target_;
    Aside* aside_;
};

// What the first walk learns about the pieces before the target is changed; build chooses the
// encoding, the reservation and the way of copying from it.
struct Survey {
    // Becomes 1 as soon as the target, the separator or one piece is of fixed length.
    int32_t check = 0;
    // True when the pieces, the separator and a target that cannot adapt do not all share the
    // first piece's encoding.
    bool mixed = false;
    // Source bytes with separators, before any stripping; it stays at INT64_MAX once the sum
    // overflows.
    int64_t total = 0;
    // True once a piece that is not null was seen; an empty piece is enough.
    bool any = false;
    bool nullPiece = false;
};

bool varying(const _HX3String* str) {
    return str->flags & HX3STR_VARYING;
}

// The piece's text after the removals the options ask for.
uint32_t strip(_HX3String* piece, uint32_t options, _HX3String* T, const uint8_t** text, int64_t* bytes) {
    *text = piece->s;
    int64_t length = piece->curlen;
    if (options & HX3CAT_STRIP_TRAILING) {
        const int32_t mode = (options & HX3CAT_TRIM_MODE) ? 1 : 0;
        // The wide trim works in 16-bit units, so the byte length is halved for the call and the
        // answer doubled.
        length = piece->cei == HX3_CEI_UTF16
                     ? 2 * zrWTrimLen(reinterpret_cast<const char16_t*>(piece->s), length / 2, mode)
                     : piece->sm->vt->trimLength(piece->sm, piece->s, length, static_cast<uint32_t>(mode));
        if (length < 0) length = 0;
        if (length > piece->curlen) length = piece->curlen;
    }
    // Leading blanks are counted within what the trailing removal left, so a piece of blanks alone
    // is not counted twice.
    if ((options & HX3CAT_STRIP_LEADING) && length > 0) {
        int32_t count = 0;
        uint32_t status = piece->sm->vt->justify(piece->sm, piece->s, length, ZRNLS_JUSTIFY_COUNT, 0, &count, 0);
        if (status) {
            HX3StringContext* context = piece->ctx ? piece->ctx : T->ctx;
            if (uint32_t result = HX3StrCheckStatus(context, status, "zrnlsJustify")) return result;
        }
        // Held between 0 and the remaining length, so the text cannot start beyond its own end.
        const int64_t lead = count < 0 ? 0 : count > length ? length : count;
        *text += lead;
        length -= lead;
    }
    *bytes = length;
    return 0;
}

// Appends bytes of the target's own encoding, within the room; false when
// they did not all fit.
bool append(_HX3String* T, const uint8_t* text, int64_t n) {
    const int64_t left = roomOf(T) - T->curlen;
    const bool fits = n <= left;
    if (!fits) n = left;
    if (n > 0) {
        // The source comes first and the destination second, the reverse of the standard memmove.
        zrMemMove(text, T->s + T->curlen, n);
        T->curlen += n;
    }
    return fits;
}

// Grows the buffer only when it is below the declared size and too small. With 10 allocated, 40
// declared and a total of 60, it reserves 40; with a total of 8 it does nothing.
uint32_t reserveTotal(_HX3String* T, int64_t total, uint32_t flags) {
    const int64_t need = capped(total, T);
    if (T->alloclen < T->maxlen && need > T->alloclen) return HX3StrReserve(T, need, flags);
    return 0;
}

// When the host gives no figure, the bound from knownOr is used: 5 bytes with a widest character
// of 3 bytes count as 15.
uint32_t estimateInto(_HX3String* T, int32_t cei, const uint8_t* text, int64_t n, int64_t* bytes) {
    *bytes = 0;
    zrNls* nls = T->ctx->nls;
    uint32_t status = nls->vt->byteEstimate(nls, cei, text, n, T->cei, bytes);
    if (status) status = HX3StrCheckStatus(T->ctx, status, "zrnlsByteEstimate");
    *bytes = knownOr(*bytes, n, T);
    return status;
}

// Surveys the pieces, settles the target's encoding, then writes by plain copies or by conversion.
// F and P may be the set-aside view of T, so T can be overwritten while they are read.
uint32_t build(_HX3String* F, _HX3String* T, _HX3String* P, uint32_t options, Pieces& pieces) {
    Survey survey;
    survey.check = varying(T) && varying(F) && (!P || varying(P)) ? 0 : 1;
    survey.mixed = (!(T->flags & HX3STR_ADAPTIVE) && T->cei != F->cei) || (P && P->cei != F->cei);
    const int64_t sl = P && P->curlen > 0 ? P->curlen : 0;
    // A null pointer among the pieces is found here, before the target is altered, so the later
    // walks can dereference each piece without a test.
    pieces.each([&](_HX3String* piece, bool first) -> uint32_t {
        if (!piece) {
            survey.nullPiece = true;
            return 1;
        }
        if (!first && !varying(piece)) survey.check = 1;
        if (!first && piece->cei != F->cei) survey.mixed = true;
        if (piece->curlen >= 0) {
            // Each piece that is not null is counted with a separator, even an empty one, which
            // later gets none. The total is therefore an upper bound.
            survey.total = saturatedSum(survey.total, saturatedSum(sl, piece->curlen));
            survey.any = true;
        }
        return 0;
    });
    if (survey.nullPiece) {
        HX3StrCheckStatus(T->ctx, kStatusUnavailable, kName);
        resetToMissing(T);
        return kStatusUnavailable;
    }
    // One separator fewer than pieces is needed: lengths 3, 0 and 2 with a 1-byte separator add up
    // to 8, and 7 remain, though only 6 are written. A saturated total is left as it is.
    if (sl > 0 && survey.total > 0 && survey.total != INT64_MAX) survey.total -= sl;

    // This must precede the test for plain copies, as the declared number of characters is taken
    // for the encoding the target ends up with.
    const int32_t e = survey.mixed ? HX3_CEI_COMMON : F->cei;
    if ((T->flags & HX3STR_ADAPTIVE) && e != T->cei) {
        if (uint32_t status = adopt(T, e)) return status;
    }
    // Bytes bound the characters: the text fits when its bytes do not pass
    // the declared number of characters of the encoding taken.
    const bool fast = !survey.mixed && survey.total <= maxChars(T);
    if (!survey.any) return resetToMissing(T);

    T->flags &= ~HX3STR_CACHED_FACTS;
    T->curlen = 0;
    // Once a text was cut at the room nothing more is written: a later
    // character would stand where a dropped one was.
    bool full = false;
    // With no stripping and no separator the pieces are simply laid end to end; everything is in
    // the target's encoding already.
    if (options == 0 && !P && fast) {
        if (uint32_t status = reserveTotal(T, survey.total, kReserveFlags)) return failWith(T, status);
        pieces.each([&](_HX3String* piece, bool) -> uint32_t {
            if (piece->curlen >= 1 && !full) full = !append(T, piece->s, piece->curlen);
            return 0;
        });
        return finish(T);
    }

    int64_t separator = sl;
    // Plain copies reserve once for the whole total. Otherwise each piece reserves for itself in
    // the loop, and the separator's converted size is estimated once here if its encoding differs.
    if (fast) {
        if (uint32_t status = reserveTotal(T, survey.total, kReserveFlags)) return failWith(T, status);
    } else if (sl > 0 && P->cei != T->cei) {
        if (uint32_t status = estimateInto(T, P->cei, P->s, P->curlen, &separator)) return failWith(T, status);
    }
    uint32_t result = pieces.each([&](_HX3String* piece, bool) -> uint32_t {
        if (piece->curlen < 1 || full) return 0;
        const uint8_t* text = nullptr;
        int64_t length = 0;
        if (options) {
            if (uint32_t status = strip(piece, options, T, &text, &length)) return status;
        } else {
            text = piece->s;
            length = piece->curlen;
        }
        // A piece that was stripped to nothing is skipped before the separator is considered, so
        // it leaves no doubled separator behind.
        if (length < 1) return 0;
        // The test is on what the target holds, not on the piece's position: empty pieces at the
        // front do not cause a leading separator.
        const bool between = sl > 0 && T->curlen > 0;
        if (fast) {
            if (between) full = !append(T, P->s, P->curlen);
            if (!full) full = !append(T, text, length);
            return 0;
        }
        int64_t need = 0;
        if (uint32_t status = estimateInto(T, piece->cei, text, length, &need)) return status;
        if (between) need = saturatedSum(need, separator);
        // The buffer grows by what is already written plus this piece and its separator, capped at
        // the declared size.
        if (T->alloclen < T->maxlen && saturatedSum(T->curlen, need) > T->alloclen) {
            if (uint32_t status = HX3StrReserve(T, capped(saturatedSum(T->curlen, need), T), 0)) return status;
        }
        // Taken after the reservation, which may have enlarged the buffer.
        const int64_t room = roomOf(T);
        // Remembers the length before the separator, so that the separator can be taken back if
        // the piece itself adds no bytes.
        const int64_t before = T->curlen;
        Written written;
        if (between) {
            if (uint32_t status = writeText(T, P->s, P->curlen, P->cei, T->curlen, room - T->curlen, survey.check,
                                            &written))
                return status;
            T->curlen += written.bytes;
            full = written.cut;
            if (full) return 0;
        }
        if (uint32_t status =
                writeText(T, text, length, piece->cei, T->curlen, room - T->curlen, survey.check, &written))
            return status;
        T->curlen += written.bytes;
        full = written.cut;
        // A piece that put nothing in gets no separator either.
        if (written.bytes == 0) T->curlen = before;
        return 0;
    });
    if (result) return failWith(T, result);
    return finish(T);
}

}  // namespace

extern "C" uint32_t HX3StrCatVAList(_HX3String* first, _HX3String* target, _HX3String* separator, uint32_t options,
                                    int32_t count, va_list list) {
    if (!target) return kStatusUnavailable;
    // Refusing an absent first piece here lets build read its encoding and flags without a test.
    if (!first || count < 0) {
        HX3StrCheckStatus(target->ctx, kStatusUnavailable, kName);
        return kStatusUnavailable;
    }
    // Where va_list is an array type, a parameter of that type is really a pointer and its address
    // has the wrong type for Pieces. The local copy has the right type and leaves the caller's
    // list unread.
    va_list copy;
    va_copy(copy, list);
    // The target may also be read: the first piece, the separator or any
    // further piece.
    bool aliased = first == target || separator == target;
    {
        va_list walk;
        va_copy(walk, copy);
        // The search may stop at the first match, because Pieces compares every piece with the
        // target again and swaps in the view wherever it matches.
        for (int32_t i = 0; i < count && !aliased; ++i) aliased = va_arg(walk, _HX3String*) == target;
        va_end(walk);
    }
    Aside aside{};
    uint32_t result = 0;
    if (aliased) result = setAside(target, &aside);
    if (result) {
        failWith(target, result);
    } else {
        Pieces pieces(first, count, &copy, target, aliased ? &aside : nullptr);
        result = build(operand(first, target, aliased ? &aside : nullptr), target,
                       operand(separator, target, aliased ? &aside : nullptr), options, pieces);
    }
    // This also holds after a failed set-aside, which leaves no block to free.
    if (aliased) dropAside(&aside);
    va_end(copy);
    return result;
}

extern "C" uint32_t HX3StrCatVA(_HX3String* first, _HX3String* target, _HX3String* separator, uint32_t options,
                                int32_t count, ...) {
    va_list list;
    va_start(list, count);
    uint32_t result = HX3StrCatVAList(first, target, separator, options, count, list);
    va_end(list);
    return result;
}
