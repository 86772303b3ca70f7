// Left and right justification of descriptor text.
#include "hx3/descriptor_functions.h"
#include "primitives/join_justify.h"
#include "strings/descriptor_text.h"

namespace {

using namespace hx3::desc;

// The value keeps its length; its leading blanks (searched with the source's
// blank) move to its end (filled with the target's blank).
template <typename Descriptor>
Descriptor* justifyLeft(Descriptor* target, const Descriptor* source) {
    if (settledBySource(target, source)) return target;
    const int64_t length = source->curlen;
    if (target != source) {
        int64_t room = capacity(target, length);
        target->curlen = target->s ? (length < room ? length : room) : 0;
    }
    const int64_t field = target->curlen;
    const int64_t lead = leadingBlanksOf(source, source->s, length);
    // A target smaller than the text keeps its whole characters.
    const int64_t moved = field > 0 ? placeAt(target, 0, source, lead, length - lead, field) : 0;
    fillBlanksOf(target, target->s + moved, field - moved);
    return target;
}

}  // namespace

extern "C" ZRHXC_STRING* zrhxNStrLeft(ZRHXC_STRING* target, const ZRHXC_STRING* source) {
    return justifyLeft(target, source);
}

extern "C" ZRHXC_CHARSTRING* zrhxCStrLeft(ZRHXC_CHARSTRING* target, const ZRHXC_CHARSTRING* source) {
    return justifyLeft(target, source);
}

extern "C" ZRHXC_STRING* zrhxNStrRight(ZRHXC_STRING* target, const ZRHXC_STRING* source) {
    if (settledBySource(target, source)) return target;
    int64_t stored = store(target, source, 0, source->curlen);
    if (stored > kHostLengthLimit) stored = kHostLengthLimit;
    zrWJustify(target->s, static_cast<int32_t>(stored), ZR_JUSTIFY_RIGHT, nullptr, nullptr);
    return target;
}
