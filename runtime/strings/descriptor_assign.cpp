// Assignment between descriptors of the same kind, and from raw UTF-16 text,
// cut on a character boundary.
#include "hx3/descriptor.h"
#include "primitives/mem.h"
#include "strings/descriptor_core.h"
#include "strings/string_ops_internal.h"
#include "zr/object.h"

namespace {

using namespace hx3::desc;

// Copies `units` units of text into the target, cut at its capacity, then
// finishes it (length, or blanks up to maxlen).
void copyNational(const char16_t* text, int64_t units, ZRHXC_STRING* target) {
    int64_t room = capacity(target, units);
    finishNational(target, placeWhole(text, units, target->s, room));
}

bool highSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool lowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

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

int64_t placeWhole(const char16_t* text, int64_t units, char16_t* buffer, int64_t room) {
    int64_t n = units < room ? units : room;
    if (n <= 0 || !buffer) return 0;
    if (n < units && highSurrogate(text[n - 1]) && lowSurrogate(text[n])) --n;
    if (n > 0) zrMemMove(text, buffer, n * 2);
    return n;
}

int64_t placeWhole(zrNls* nls, int32_t cei, const uint8_t* text, int64_t bytes, uint8_t* buffer, int64_t room) {
    if (bytes <= 0 || room <= 0 || !buffer) return 0;
    if (bytes <= room) {
        zrMemMove(text, buffer, bytes);
        return bytes;
    }
    const zrnlsEncodingProps* props = nullptr;
    if (nls) nls->vt->getEncodingProperties(nls, cei, &props);
    // The encoding's string manager moves whole characters; without one,
    // whole units at least.
    zrnlsSM* sm = nullptr;
    if (props && props->maxBytesPerChar != 1 && nls->vt->smCreate(nls, cei, 0, &sm) != 0) sm = nullptr;
    if (sm) {
        int64_t moved = 0;
        const int64_t n = bytes > kHostLengthLimit ? kHostLengthLimit : bytes;
        const uint32_t status = sm->vt->move(sm, text, n, buffer, room, &moved, 0);
        zrRelease(sm);
        if ((status == 0 || status == kStatusCut) && moved >= 0 && moved <= room) return moved;
    }
    const int64_t n = room - room % hx3::blankWidth(props);
    zrMemMove(text, buffer, n);
    return n;
}

// The copy path of the character assignments: bytes cut at the capacity on
// a character boundary.
void copyCharacter(zrNls* nls, const void* bytes, int64_t count, ZRHXC_CHARSTRING* target) {
    int64_t room = capacity(target, count);
    finishCharacter(nls, target,
                    placeWhole(nls, static_cast<int32_t>(target->cei), static_cast<const uint8_t*>(bytes), count,
                               target->s, room));
}

}  // namespace hx3::desc
