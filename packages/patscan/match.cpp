// match(subject) and match(subject, offset).
#include <cstdint>

#include "frame/engine_codes.h"
#include "frame/expression.h"
#include "frame/instance_io.h"
#include "handlers.h"
#include "patscan_package.h"
#include "zr/regex.h"

namespace {

using namespace pkg;

// A value in a single-byte encoding has a character a byte, and its text in
// the scratch has as many characters when nothing was cut from it, which a
// scratch of at least four bytes a character rules out, and nothing was added
// to it, which only a varying scratch rules out (a fixed one is padded with
// blanks). The count is noted there as a cached fact, so that the engine need
// not walk the whole text to tell where a match lies.
void noteSingleByteCount(const _HX3String* subject, _HX3String* scratch) {
    if (!(subject->flags & HX3STR_SBCS) || !(scratch->flags & HX3STR_VARYING) ||
        subject->curlen > scratch->maxlen / 4 || scratch->curlen < subject->curlen)
        return;
    scratch->charCount = subject->curlen;
    scratch->flags |= HX3STR_CHARCNT;
}

int64_t match(PatscanInstance* instance, uint8_t* status, _HX3String* subject, int64_t start) {
    zrRegex* regex = chooseExpression(scan::kPackage, instance, subject);
    if (!regex) return fail(instance, status);
    *status = kStatusDone;
    instance->current = regex;
    const _HX3String* text = subject;
    if (regex != instance->regex29 && subject->cei != HX3_CEI_COMMON) {
        _HX3String* scratch = instance->ops->scratch(instance);
        if (scratch->cei != HX3_CEI_COMMON) scratch->ops->changeCei(scratch, HX3_CEI_COMMON);
        if (scratch->ops->transcode(subject, HX3_CEI_COMMON, scratch) != 0) {
            report(instance, Via::Report, kNotTranscodable);
            return fail(instance, status);
        }
        noteSingleByteCount(subject, scratch);
        text = scratch;
    }
    int64_t r = regex->vt->find(regex, text, start);
    if (r >= 0) return r + 1;
    if (r == ZREPCRE_NO_MATCH || r == ZREPCRE_OFFSET_PAST_END) return r;
    reportEngineCode(scan::kPackage, instance, r);
    return fail(instance, status);
}

}  // namespace

extern "C" {

int64_t PatscanMatch(PatscanInstance* instance, uint8_t* status, _HX3String* subject) {
    if (subject->curlen < 0) {
        report(instance, Via::Report, kMissingArgument);
        return fail(instance, status);
    }
    return match(instance, status, subject, 0);
}

int64_t PatscanMatchOffset(PatscanInstance* instance, uint8_t* status, _HX3String* subject, int64_t offset,
                           const zrhxIndicator* offsetIndicator) {
    if (subject->curlen < 0 || *offsetIndicator < 0) {
        report(instance, Via::Report, kMissingArgument);
        return fail(instance, status);
    }
    // The lowest offset has no predecessor; the engine refuses it as it
    // refuses any negative start.
    return match(instance, status, subject, offset == INT64_MIN ? INT64_MIN : offset - 1);
}

}  // extern "C"
