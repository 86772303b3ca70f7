// Two-operand joins of descriptors: a || b, and the strip-and-join.
#include "hx3/descriptor_functions.h"
#include "primitives/wide_trim.h"
#include "strings/descriptor_text.h"

namespace {

using namespace hx3::desc;

// Writes a's first `first` units and b's first `second` units to the start
// of the target. b goes first, to its place after a, so that a target that
// is b itself is read before a overwrites it; a target that is a keeps a's
// units where they are.
template <typename Descriptor>
void placePair(const Descriptor* a, int64_t first, const Descriptor* b, int64_t second, Descriptor* target) {
    moveUnits(b, 0, target, first, second);
    moveUnits(a, 0, target, 0, first);
}

template <typename Descriptor>
Descriptor* join(const Descriptor* a, const Descriptor* b, Descriptor* target) {
    const int64_t lengthA = lengthOf(a);
    const int64_t lengthB = lengthOf(b);
    const int64_t total = lengthA + lengthB;
    int64_t room = capacity(target, total);
    int64_t count = target->s ? (total < room ? total : room) : 0;
    int64_t first = lengthA < count ? lengthA : count;
    placePair(a, first, b, count - first, target);
    target->curlen = count;
    return target;
}

int64_t strippedLength(const ZRHXC_STRING* a) {
    return zrWTrimLen(a->s, lengthOf(a), ZR_TRIM_WHITESPACE);
}
int64_t strippedLength(const ZRHXC_CHARSTRING* a) {
    return trimmedLengthOf(a, a->s, lengthOf(a), BlankSource::Properties);
}

void justify(ZRHXC_STRING* d) { zrhxNStrLeft(d, d); }
void justify(ZRHXC_CHARSTRING* d) { zrhxCStrLeft(d, d); }

// The target's C units take the blank, a (left-justified, stripped of its
// trailing blanks) and b (left-justified) are put at its start, and the
// value is cut at the joined length of the operands.
template <typename Descriptor>
Descriptor* stripJoin(Descriptor* a, Descriptor* b, Descriptor* target) {
    const int64_t lengthA = lengthOf(a);
    const int64_t lengthB = lengthOf(b);
    const int64_t total = lengthA + lengthB;
    int64_t room = capacity(target, total);
    if (!target->s) room = 0;
    const int64_t count = total < room ? total : room;
    justify(a);
    justify(b);
    int64_t first = strippedLength(a);
    if (first > count) first = count;
    int64_t second = lengthOf(b) < count - first ? lengthOf(b) : count - first;
    placePair(a, first, b, second, target);
    fillBlanksOf(target, target->s + first + second, room - first - second);
    target->curlen = count;
    return target;
}

}  // namespace

extern "C" ZRHXC_STRING* zrhxNStrCat(const ZRHXC_STRING* a, const ZRHXC_STRING* b, ZRHXC_STRING* target) {
    return join(a, b, target);
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrCat(const ZRHXC_CHARSTRING* a, const ZRHXC_CHARSTRING* b,
                                         ZRHXC_CHARSTRING* target) {
    return join(a, b, target);
}

extern "C" ZRHXC_STRING* zrhxNStrCatLeft(ZRHXC_STRING* a, ZRHXC_STRING* b, ZRHXC_STRING* target) {
    return stripJoin(a, b, target);
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrCatLeft(ZRHXC_CHARSTRING* a, ZRHXC_CHARSTRING* b,
                                             ZRHXC_CHARSTRING* target) {
    return stripJoin(a, b, target);
}
