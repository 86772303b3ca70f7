// Three-way comparison and equality of two string values, in whichever
// encoding the host can read both in: one operand's own, else the common
// encoding through the operands' copies in it.
#include "strings/compare_edit.h"
#include "strings/string_ops_internal.h"

namespace hx3 {

zrnlsSM* commonManager(HX3StringContext* context, uint32_t* status) {
    if (!context) {
        *status = kStatusUnavailable;
        return nullptr;
    }
    const HX3EncodingEntry* entry = ensureEntry(context, HX3_CEI_COMMON, status);
    return entry ? entry->sm : nullptr;
}

}  // namespace hx3

namespace {

// The two texts to compare and the manager that reads them.
struct Texts {
    zrnlsSM* sm;
    const void* a;
    int64_t aBytes;
    const void* b;
    int64_t bBytes;
};

int64_t bytesOf(const _HX3String* s) {
    return hx3::readLength(s);
}

// Chooses where the two operands are compared: a's manager when b's text
// reads in a's encoding as it is, b's when the reverse holds, else the
// common encoding's manager on the two copies in it.
uint32_t chooseTexts(_HX3String* a, _HX3String* b, Texts* out) {
    using namespace hx3;
    *out = Texts{a->sm, a->s, bytesOf(a), b->s, bytesOf(b)};
    if (a->cei == b->cei) return 0;
    if (!a->ctx) return kStatusUnavailable;
    zrNls* nls = a->ctx->nls;
    if (nls->vt->needTP(nls, b->cei, a->cei, 0) == 0) return 0;
    if (nls->vt->needTP(nls, a->cei, b->cei, 0) == 0) {
        out->sm = b->sm;
        return 0;
    }
    if (uint32_t status = ensureAltCopy(a)) return status;
    if (uint32_t status = ensureAltCopy(b)) return status;
    uint32_t status = 0;
    zrnlsSM* common = commonManager(a->ctx, &status);
    if (!common) return status;
    *out = Texts{common, a->altData, a->altLength, b->altData, b->altLength};
    return 0;
}

bool fixedNonAnsi(const _HX3String* s) {
    return (s->flags & HX3STR_NULLABLE) == 0;
}

// The operand has text and every character of it is a blank.
bool blank(const _HX3String* s) {
    const int64_t bytes = hx3::readLength(s);
    return bytes > 0 && s->sm->vt->isBlank(s->sm, s->s, bytes, 0) != 0;
}

enum class Kind { Null, Empty, Text };
Kind kindOf(const _HX3String* s) {
    return s->curlen < 0 ? Kind::Null : s->curlen == 0 ? Kind::Empty : Kind::Text;
}

// The order of two operands of which at least one has no text.
int64_t orderWithoutText(const _HX3String* a, Kind ka, const _HX3String* b, Kind kb) {
    if (ka == Kind::Null) {
        if (kb == Kind::Null) return 0;
        if (kb == Kind::Empty) return fixedNonAnsi(b) ? 0 : -1;
        return fixedNonAnsi(b) && blank(b) ? 0 : -1;
    }
    if (ka == Kind::Empty) {
        if (kb == Kind::Null) return fixedNonAnsi(a) ? 0 : -1;
        if (kb == Kind::Empty) return 0;
        return blank(b) ? 0 : -1;
    }
    if (kb == Kind::Null) return fixedNonAnsi(a) && blank(a) ? 0 : 1;
    return blank(a) ? 0 : 1;
}

}  // namespace

extern "C" uint32_t HX3StrCompare(_HX3String* a, _HX3String* b, int64_t* out, uint32_t options) {
    if (a == b) {
        *out = 0;
        return 0;
    }
    Kind ka = kindOf(a), kb = kindOf(b);
    if (ka != Kind::Text || kb != Kind::Text) {
        *out = orderWithoutText(a, ka, b, kb);
        return 0;
    }
    Texts texts{};
    if (uint32_t status = chooseTexts(a, b, &texts)) {
        *out = 1;
        return status;
    }
    int32_t order = texts.sm->vt->compare(texts.sm, texts.a, texts.aBytes, texts.b, texts.bBytes,
                                          options & hx3::kCompareBlankPad);
    *out = order;
    return 0;
}

// A null value equals only a null value; blanks are not trimmed here but
// in the host's equality, which pads the shorter text.
extern "C" uint32_t HX3StrEqual(_HX3String* a, _HX3String* b, uint8_t* out) {
    if (a == b) {
        *out = 1;
        return 0;
    }
    if (a->curlen < 0 || b->curlen < 0) {
        *out = a->curlen < 0 && b->curlen < 0 ? 1 : 0;
        return 0;
    }
    Texts texts{};
    if (uint32_t status = chooseTexts(a, b, &texts)) {
        *out = 0;
        return status;
    }
    uint32_t equal = texts.sm->vt->equal(texts.sm, texts.a, texts.aBytes, texts.b, texts.bBytes, 1);
    *out = static_cast<uint8_t>(equal & 0xFF);
    return 0;
}
