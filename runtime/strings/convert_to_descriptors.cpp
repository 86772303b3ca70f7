// A string value into the string descriptors of generated code. The
// descriptor functions report and raise their own errors, so both answer 0.
#include "strings/convert_values.h"

extern "C" uint32_t HX3StrToCStr(_HX3String* str, ZRHXC_CHARSTRING* target) {
    if (str->s && str->s == target->s) return 0;  // already the descriptor's text
    if (str->curlen < 0) {
        zrhxCStrSetMissing(target->zrhx, target);
        return 0;
    }
    zrhxCStrAssignBytes(target->gcb, target->zrhx, str->s, str->curlen, str->cei, target);
    return 0;
}

extern "C" uint32_t HX3StrToNStr(_HX3String* str, ZRHXC_STRING* target) {
    if (str->s && static_cast<const void*>(str->s) == static_cast<const void*>(target->s)) return 0;
    if (str->curlen < 0) {
        zrhxNStrSetMissing(target->zrhx, target);
        return 0;
    }
    if (str->cei == HX3_CEI_UTF16) {
        zrhxNStrAssignWide(reinterpret_cast<const char16_t*>(str->s), str->curlen / 2, target);
        return 0;
    }
    zrhxNStrAssignBytes(str->ctx->gcb, str->ctx->zrhx, str->s, str->curlen, str->cei, target);
    return 0;
}
