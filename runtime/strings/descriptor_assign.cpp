// Assignment between descriptors of the same kind, and from raw UTF-16 text.
#include "hx3/descriptor.h"
#include "primitives/mem.h"
#include "strings/descriptor_core.h"

namespace {

using namespace hx3::desc;

// Copies `units` units of text into the target, cut at its capacity, then
// finishes it (length, or blanks up to maxlen).
void copyNational(const char16_t* text, int64_t units, ZRHXC_STRING* target) {
    int64_t room = capacity(target, units);
    int64_t n = units < room ? units : room;
    if (n > 0) zrMemMove(text, target->s, n * 2);
    finishNational(target, n < 0 ? 0 : n);
}

}  // namespace

extern "C" void zrhxNStrAssign(const ZRHXC_STRING* source, ZRHXC_STRING* target) {
    if (source == target) return;
    if (source->curlen < 0) {
        zrhxNStrSetMissing(target->zrhx, target);
        return;
    }
    copyNational(source->s, source->curlen, target);
}

extern "C" ZRHXC_STRING* zrhxNStrAssignRet(const ZRHXC_STRING* source, ZRHXC_STRING* target) {
    zrhxNStrAssign(source, target);
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrAssignWide(const char16_t* text, int64_t units, ZRHXC_STRING* target) {
    if (text == target->s && text) return target;
    if (units < 0) return zrhxNStrSetMissing(target->zrhx, target);
    if (!text) units = 0;
    copyNational(text, units, target);
    return target;
}

namespace hx3::desc {

// The copy path of the character assignments: bytes cut at the capacity
// without regard to character boundaries.
void copyCharacter(zrNls* nls, const void* bytes, int64_t count, ZRHXC_CHARSTRING* target) {
    int64_t room = capacity(target, count);
    int64_t n = count < room ? count : room;
    if (n > 0) zrMemMove(bytes, target->s, n);
    finishCharacter(nls, target, n < 0 ? 0 : n);
}

}  // namespace hx3::desc
