// Writing a value a number of times in a row (slot 23).
#include "primitives/mem.h"
#include "strings/concat.h"
#include "strings/concat_internal.h"

namespace {

using namespace hx3;
using namespace hx3::concat;

// Fills a target with a run of copies of a source, stopping early when the target is full. The
// entry point checks its arguments and, when both are the same object, reads from a view set aside
// first. The worker settles missing and empty sources, then either moves whole copies as bytes or
// sends each one through writeText, counting progress in the target's curlen.
constexpr char kName[] = "HX3StrRepeat";

// n × copies, or -1 when the product leaves the range.
int64_t times(int64_t n, int64_t copies) {
    // The worker reads -1 as too large: it rules out the direct move, and later turns need into
    // the full maxlen.
    int64_t product = 0;
    return __builtin_mul_overflow(n, copies, &product) ? -1 : product;
}

uint32_t repeat(_HX3String* S, int64_t m, _HX3String* T) {
    if ((T->flags & HX3STR_ADAPTIVE) && S->cei != T->cei) {
        if (uint32_t status = adopt(T, S->cei)) return status;
    }
    const int32_t check = (S->flags & HX3STR_VARYING) && (T->flags & HX3STR_VARYING) ? 0 : 1;
    if (S->curlen < 0) {
        if (T->flags & HX3STR_NULLABLE) {
            T->flags &= ~HX3STR_CACHED_FACTS;
            T->curlen = -1;
            return 0;
        }
        if (uint32_t status = T->ops->setMissing(T)) return failWith(T, status);
        return 0;
    }
    T->flags &= ~HX3STR_CACHED_FACTS;
    // An empty source must leave here: the direct loop below would never advance, yet could turn
    // INT64_MAX times.
    if (S->curlen == 0) {
        T->curlen = 0;
        return finish(T);
    }
    // m + 1 copies; a count at the top of the range is as good as endless.
    const int64_t copies = m < INT64_MAX ? m + 1 : INT64_MAX;
    const int64_t declared = times(S->maxlen, copies);
    // The test takes the source's maxlen, not its curlen. With maxlen 10 and m = 2 there are 3
    // copies and declared is 30: a target maxlen of 30 moves bytes, 29 goes through writeText.
    if (S->cei == T->cei && declared >= 0 && declared <= T->maxlen) {
        const int64_t need = times(S->curlen, copies);
        if (T->alloclen < T->maxlen && need > T->alloclen) {
            if (uint32_t status = HX3StrReserve(T, capped(need, T), kReserveFlags)) return failWith(T, status);
        }
        T->curlen = 0;
        const int64_t room = roomOf(T);
        for (int64_t i = 0; i < copies && T->curlen + S->curlen <= room; ++i) {
            zrMemMove(S->s, T->s + T->curlen, S->curlen);
            T->curlen += S->curlen;
        }
        return finish(T);
    }
    int64_t estimate = 0;
    if (uint32_t status = S->ops->byteEstimate(S, T->cei, &estimate)) return failWith(T, status);
    estimate = knownOr(estimate, S->curlen, T);
    const int64_t product = times(estimate, copies);
    const int64_t need = product < 0 ? T->maxlen : capped(product, T);
    if (T->alloclen < T->maxlen && need > T->alloclen) {
        if (uint32_t status = HX3StrReserve(T, need, kReserveFlags)) return failWith(T, status);
    }
    T->curlen = 0;
    const int64_t room = roomOf(T);
    for (int64_t i = 0; i < copies; ++i) {
        Written written;
        if (uint32_t status = writeText(T, S->s, S->curlen, S->cei, T->curlen, room - T->curlen, check, &written))
            return failWith(T, status);
        T->curlen += written.bytes;
        // A full target, or a text that writes nothing, takes no more copies.
        if (written.cut || written.bytes == 0) break;
    }
    return finish(T);
}

}  // namespace

// count is the copies beyond the first: 0 writes the source once.
extern "C" uint32_t HX3StrRepeat(_HX3String* source, int64_t count, _HX3String* target) {
    if (!target) return kStatusUnavailable;
    if (!source || count < 0) {
        HX3StrCheckStatus(target->ctx, kStatusUnavailable, kName);
        return kStatusUnavailable;
    }
    // repeat sets T->curlen to 0 before its loops read S, so one object in both roles would lose
    // its own length.
    if (source != target) return repeat(source, count, target);
    Aside aside{};
    if (uint32_t status = setAside(target, &aside)) return failWith(target, status);
    uint32_t result = repeat(&aside.view, count, target);
    dropAside(&aside);
    return result;
}
