// Lower and upper case of national descriptor text.
#include "hx3/descriptor_functions.h"
#include "primitives/char_case.h"
#include "strings/descriptor_text.h"

using namespace hx3::desc;

// Copies the source into the target, then changes case in place over only the units that were
// stored, so a shortened copy is not overrun; when settledBySource returns true, no conversion
// takes place.
extern "C" ZRHXC_STRING* zrhxNStrLower(ZRHXC_STRING* target, const ZRHXC_STRING* source) {
    if (settledBySource(target, source)) return target;
    int64_t stored = store(target, source, 0, source->curlen);
    zrWLower(target->s, stored);
    return target;
}

extern "C" ZRHXC_STRING* zrhxNStrUpper(ZRHXC_STRING* target, const ZRHXC_STRING* source) {
    if (settledBySource(target, source)) return target;
    int64_t stored = store(target, source, 0, source->curlen);
    zrWUpper(target->s, stored);
    return target;
}
