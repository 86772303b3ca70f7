// Releasing a string's memory (slot 1) and reserving room in its buffer
// (slot 24).
#include <cstring>

#include "strings/diagnostics.h"
#include "strings/string_ops_internal.h"

namespace {

constexpr uint32_t kCountAndCopy = 0x0E00;
constexpr int64_t kGrowthStep = 0x7FFF;

// A string that is not varying gets its full maxlen at once. A varying one grows ahead of the
// need: 100 gives 200 and 40000 gives 72767, in both cases capped at maxlen.
int64_t capacityFor(const _HX3String* str, int64_t need) {
    if (!(str->flags & HX3STR_VARYING)) return str->maxlen;
    int64_t capacity = need < kGrowthStep ? need * 2 : need + kGrowthStep;
    return capacity < str->maxlen ? capacity : str->maxlen;
}

// A creator's buffer is never handed to the pool: the value moves into a
// block of the string's own.
void* ownBlock(_HX3String* str, int64_t capacity, uint32_t reallocFlags) {
    if (!(str->flags & HX3STR_EXTBUF)) return zrPoolRealloc(str->pool, str->s, static_cast<uint64_t>(capacity), reallocFlags);
    void* block = zrPoolAlloc(str->pool, static_cast<uint64_t>(capacity), 0);
    if (!block) return nullptr;
    // Copies no more than the value, the old buffer and the new block all hold; a null value, with
    // curlen -1, copies nothing.
    int64_t keep = str->curlen < str->alloclen ? str->curlen : str->alloclen;
    if (keep > capacity) keep = capacity;
    if (str->s && keep > 0) std::memcpy(block, str->s, static_cast<size_t>(keep));
    // From here on the block belongs to the string, so later calls may reallocate or free it
    // through the pool.
    str->flags &= ~HX3STR_EXTBUF;
    return block;
}

}  // namespace

extern "C" uint32_t HX3StrReserve(_HX3String* str, int64_t need, uint32_t reallocFlags) {
    using namespace hx3;
    if (str->alloclen >= need) return 0;
    // A buffer already at maxlen cannot grow, so 0 is returned even when need is larger; callers
    // must check alloclen before writing.
    if (str->alloclen >= str->maxlen) return 0;
    str->flags &= ~kCountAndCopy;
    const int64_t capacity = capacityFor(str, need);
    void* block = str->pool ? ownBlock(str, capacity, reallocFlags) : nullptr;
    if (block) {
        str->s = static_cast<uint8_t*>(block);
        str->alloclen = capacity;
        return 0;
    }
    if (str->ctx && str->ctx->gcb) {
        report(str->ctx->gcb, kStatusNoMemory);
        raise(str->ctx->gcb, kStatusNoMemory);
    }
    // The old block, if any, is still the string's: it goes back to the pool.
    if (str->s && !(str->flags & HX3STR_EXTBUF) && str->pool) zrPoolFree(str->pool, str->s);
    // After a failure the string is null and has no buffer, so the old text is lost.
    str->s = nullptr;
    str->alloclen = 0;
    str->curlen = -1;
    return kStatusNoMemory;
}

// With mark set, freeing the string's own buffer also sets HX3STR_RELEASED, and a second call then
// does nothing. With mark 0, alloclen drops to 0, so a later HX3StrReserve allocates again.
extern "C" uint32_t HX3StrRelease(_HX3String* str, uint32_t mark) {
    if (!str || (str->flags & HX3STR_RELEASED)) return 0;
    str->flags &= ~kCountAndCopy;
    str->curlen = 0;
    uint32_t result = 0;
    // A creator's buffer is neither freed nor detached; only the value's length is reset.
    if (str->s && !(str->flags & HX3STR_EXTBUF)) {
        if (str->pool) result = zrPoolFree(str->pool, str->s);
        str->s = nullptr;
        if (mark)
            str->flags |= HX3STR_RELEASED;
        else
            str->alloclen = 0;
    }
    if (str->altData) {
        uint32_t status = str->pool ? zrPoolFree(str->pool, str->altData) : 0;
        str->altData = nullptr;
        str->altAlloc = 0;
        // The first failure is the one returned, but the alternate copy is given back even if
        // freeing the main buffer failed.
        if (!result) result = status;
    }
    return result;
}
