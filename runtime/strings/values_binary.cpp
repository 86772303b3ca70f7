// Binary bytes as national text: the bytes become UTF-16 units in memory
// order, two to a unit, without transcoding.
#include "hx3/values.h"
#include "primitives/mem.h"
#include "strings/descriptor_core.h"

extern "C" ZRHXC_STRING* zrhxNStrAssignBinary(zrhxGlobalBlock* zrhx, const ZRHXC_CHARSTRING* source,
                                              ZRHXC_STRING* target) {
    if (source->curlen < 0) return zrhxNStrSetMissing(zrhx, target);
    int64_t bytes = source->s ? source->curlen : 0;
    int64_t units = bytes / 2 + bytes % 2;
    int64_t room = hx3::desc::capacity(target, units);
    int64_t n = units < room ? units : room;
    if (!target->s || n < 0) n = 0;
    if (n > 0) {
        // Copied first, so that a source sharing the buffer is read whole; an
        // odd last byte gets a zero partner.
        int64_t copied = bytes < 2 * n ? bytes : 2 * n;
        zrMemMove(source->s, target->s, copied);
        if (copied < 2 * n) zrMemFill(reinterpret_cast<uint8_t*>(target->s) + copied, 0, 2 * n - copied);
    }
    target->curlen = n;
    return target;
}
