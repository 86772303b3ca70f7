// Lower case, upper case and reversal of a value into a target: the value
// is assigned first, then the target's string manager rewrites the bytes in
// place, keeping their length.
#include "strings/compare_edit.h"
#include "strings/string_ops_internal.h"

namespace {

using InPlace = uint32_t (*)(zrnlsSM* sm, void* text, int64_t bytes, uint32_t options);

uint32_t rewrite(_HX3String* source, _HX3String* target, InPlace zrnlsSMVt::*service, uint32_t options,
                 const char* name) {
    if (!source || source->curlen < 0) return hx3::resetToMissing(target);
    if (uint32_t status = target->ops->assign(source, target)) {
        hx3::resetToMissing(target);
        return status;
    }
    if (target->curlen < 1) return 0;
    target->flags &= ~HX3STR_CACHED_FACTS;
    zrnlsSM* sm = target->sm;
    uint32_t status = (sm->vt->*service)(sm, target->s, target->curlen, options);
    if (!status) return 0;
    uint32_t result = HX3StrCheckStatus(target->ctx, status, name);
    if (result) hx3::resetToMissing(target);
    return result;
}

}  // namespace

extern "C" uint32_t HX3StrLower(_HX3String* source, _HX3String* target) {
    return rewrite(source, target, &zrnlsSMVt::lower, ZRNLS_CASE_SIMPLE, "zrnlsLower");
}

extern "C" uint32_t HX3StrUpper(_HX3String* source, _HX3String* target) {
    return rewrite(source, target, &zrnlsSMVt::upper, ZRNLS_CASE_SIMPLE, "zrnlsUpper");
}

extern "C" uint32_t HX3StrReverse(_HX3String* source, _HX3String* target) {
    return rewrite(source, target, &zrnlsSMVt::reverse, 0, "zrnlsReverse");
}
