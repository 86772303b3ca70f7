// Growth of a varying descriptor's buffer and the missing rule.
#include "hx3/descriptor.h"
#include "primitives/mem.h"
#include "primitives/wide.h"
#include "strings/descriptor_core.h"
#include "strings/diagnostics.h"

namespace hx3::desc {
namespace {

constexpr int64_t kGrowthStep = 0x7FFF;

// Twice the need below the step, else the need plus the step; never more
// than maxlen.
int64_t grownUnits(int64_t need, int64_t maxlen) {
    // The result can be smaller than the need, so callers must cut their text to the units
    // returned.
    if (need >= maxlen) return maxlen;
    // With maxlen 1000, a need of 100 gives 200, and 600 gives 1200, cut to 1000. With maxlen
    // 50000, a need of 40000 has only 10000 left, less than the step, and gives 50000. Comparing
    // the remainder keeps the sum from overflowing.
    int64_t units = need < kGrowthStep ? 2 * need : (maxlen - need > kGrowthStep ? need + kGrowthStep : maxlen);
    return units > maxlen ? maxlen : units;
}

template <typename Descriptor>
int64_t growBuffer(Descriptor* target, int64_t need) {
    constexpr uint64_t kUnitBytes = sizeof(*target->s);
    int64_t units = grownUnits(need, target->maxlen);
    void* block = nullptr;
    // A negative count, or one whose byte size would wrap, skips the allocation and is handled as
    // out of memory.
    if (units >= 0 && static_cast<uint64_t>(units) <= UINT64_MAX / kUnitBytes)
        block = zrPoolRealloc(target->pool, target->s, static_cast<uint64_t>(units) * kUnitBytes, 0);
    if (!block) {
        if (target->gcb) {
            report(target->gcb, kStatusNoMemory);
            if (ownsContext(target->gcb)) zrhxFatalExit(target->gcb, kMsgCacheNoMemory);
        }
        // No context this task may end: the descriptor goes on without a buffer.
        if (target->s) zrPoolFree(target->pool, target->s);
        // Pointer and length are cleared together, and the 0 returned tells the caller there is no
        // room.
        target->s = nullptr;
        target->alloclen = 0;
        return 0;
    }
    target->s = static_cast<decltype(target->s)>(block);
    target->alloclen = units;
    return units;
}

}  // namespace

int64_t growNational(ZRHXC_STRING* target, int64_t need) { return growBuffer(target, need); }
int64_t growCharacter(ZRHXC_CHARSTRING* target, int64_t need) { return growBuffer(target, need); }

// A pool marks a varying target, which just takes the new length. A fixed one is padded to maxlen:
// 4 units in a maxlen of 10 get six blanks and curlen 10.
void finishNational(ZRHXC_STRING* target, int64_t units) {
    if (target->pool) {
        target->curlen = units;
        return;
    }
    if (target->maxlen > units && target->s) zrWFill(target->s + units, kWideBlank, target->maxlen - units);
    target->curlen = target->maxlen;
}

// Same rule as finishNational, but the blank depends on the target's encoding, hence the nls
// argument.
void finishCharacter(zrNls* nls, ZRHXC_CHARSTRING* target, int64_t bytes) {
    if (target->pool) {
        target->curlen = bytes;
        return;
    }
    if (target->maxlen > bytes && target->s)
        fillBlankChars(target->s + bytes, target->maxlen - bytes, blankChar(nls, static_cast<int32_t>(target->cei)));
    target->curlen = target->maxlen;
}

}  // namespace hx3::desc

extern "C" int64_t zrhxNStrGrow(ZRHXC_STRING* target, int64_t units) {
    if (units <= target->alloclen) return target->alloclen;  // a buffer never shrinks
    // May still return less than asked: maxlen at most, or 0 when memory ran out.
    return hx3::desc::growNational(target, units);
}

// Only a varying target or ANSI mode can hold a null, shown by curlen -1 with the buffer
// untouched. Otherwise a missing value becomes blanks at full length.
extern "C" ZRHXC_STRING* zrhxNStrSetMissing(zrhxGlobalBlock* zrhx, ZRHXC_STRING* target) {
    if (target->pool || hx3::desc::ansiMode(zrhx)) {
        target->curlen = -1;
        return target;
    }
    target->curlen = target->maxlen;
    if (target->s && target->alloclen > 0) zrWFill(target->s, hx3::desc::kWideBlank, target->alloclen);
    return target;
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrSetMissing(zrhxGlobalBlock* zrhx, ZRHXC_CHARSTRING* target) {
    if (target->pool || hx3::desc::ansiMode(zrhx)) {
        target->curlen = -1;
        return target;
    }
    target->curlen = target->maxlen;
    if (target->s && target->alloclen > 0)
        hx3::desc::fillBlankChars(target->s, target->alloclen,
                                  hx3::desc::blankChar(hx3::desc::nlsOf(zrhx), static_cast<int32_t>(target->cei)));
    return target;
}
