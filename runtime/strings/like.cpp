// The LIKE match of a string value against a pattern, with an optional
// escape: in the text's own encoding when all three share it and its
// manager has the service, else in the common encoding on the copies.
#include "strings/compare_edit.h"
#include "strings/string_ops_internal.h"

namespace {

constexpr char kLike[] = "HX3StrLike";
constexpr char kService[] = "zrnlsStringLike";

struct Operand {
    const void* data = nullptr;
    int64_t bytes = 0;
};

// An operand without text (absent, null or empty) passes no bytes.
Operand own(const _HX3String* s) {
    if (!s || s->curlen <= 0) return {};
    return {s->s, hx3::readLength(s)};
}

uint32_t common(_HX3String* s, Operand* out) {
    *out = {};
    if (!s || s->curlen <= 0) return 0;
    if (uint32_t status = hx3::ensureAltCopy(s)) return status;
    *out = {s->altData, s->altLength};
    return 0;
}

}  // namespace

extern "C" uint32_t HX3StrLike(_HX3String* text, _HX3String* pattern, _HX3String* escape, uint8_t* match) {
    using namespace hx3;
    if (!text) return kStatusUnavailable;
    if (!pattern || !match) {
        HX3StrCheckStatus(text->ctx, kStatusUnavailable, kLike);
        return kStatusUnavailable;
    }
    *match = 0;
    zrnlsSM* sm = text->sm;
    Operand t = own(text), p = own(pattern), e = own(escape);
    bool direct = pattern->cei == text->cei && (!escape || escape->cei == text->cei) && sm->vt->stringLike;
    if (!direct) {
        uint32_t status = 0;
        sm = commonManager(text->ctx, &status);
        if (!sm) return status;
        if ((status = common(text, &t)) || (status = common(pattern, &p)) || (status = common(escape, &e)))
            return status;
        // A host whose every manager lacks the service cannot answer.
        if (!sm->vt->stringLike) return HX3StrCheckStatus(text->ctx, kStatusUnavailable, kService);
    }
    uint8_t verdict = 0;
    uint32_t status =
        sm->vt->stringLike(sm, t.data, t.bytes, p.data, p.bytes, 0, 0, 0, e.data, e.bytes, &verdict);
    if (status) {
        uint32_t result = HX3StrCheckStatus(text->ctx, status, kService);
        if (result) return result;
    }
    *match = verdict;
    return 0;
}
