// apply(subject) and apply(subject, times): the subject is rewritten in place.
#include "frame/engine_codes.h"
#include "frame/expression.h"
#include "frame/instance_io.h"
#include "handlers.h"
#include "patsubs_package.h"
#include "strings/diagnostics.h"
#include "strings/string_context.h"
#include "zr/regex.h"

namespace {

using namespace pkg;

// Where a failure comes back rather than ending the program (on a task that
// does not own the runtime context, or for a value without one), the subject
// may be left damaged by it: a failed growth of its buffer, in place or in
// the copy back, makes it null. There its value is kept aside first and given
// back after any failure. On the owner task nothing is kept: the fatal exit
// would jump past it. False when the copy aside cannot be made.
bool keepAside(PatsubsInstance* instance, _HX3String* subject, _HX3String* kept) {
    if (HX3StrInit(instance->zrhx, instance->gcb, subject->cei, instance->allocator, nullptr, 0, subject->maxlen, 0,
                   HX3STR_VARYING, HX3STRINIT_SETMISSING, kept) == 0 &&
        kept->ops->assign(subject, kept) == 0)
        return true;
    kept->ops->release(kept, 0);
    return false;
}

void giveBack(_HX3String* kept, _HX3String* subject) {
    if (kept->curlen >= 0) subject->ops->assign(kept, subject);
}

// limited: apply(subject, times); otherwise as the expression's flags say.
int32_t apply(PatsubsInstance* instance, uint8_t* status, _HX3String* subject, _HX3String* scratch,
              bool limited, int32_t times) {
    zrRegex* regex = chooseExpression(subs::kPackage, instance, subject);
    if (!regex) return static_cast<int32_t>(fail(instance, status));
    instance->current = regex;
    _HX3String* text = subject;
    if (regex != instance->regex29 && subject->cei != HX3_CEI_COMMON) {
        if (scratch->cei != HX3_CEI_COMMON) scratch->ops->changeCei(scratch, HX3_CEI_COMMON);
        if (scratch->ops->transcode(subject, HX3_CEI_COMMON, scratch) != 0) {
            report(instance, Via::Report, kNotTranscodable);
            return static_cast<int32_t>(fail(instance, status));
        }
        text = scratch;
    }
    _HX3String kept;
    bool keeping = !hx3::ownsContext(subject->ctx ? subject->ctx->gcb : nullptr);
    if (keeping && !keepAside(instance, subject, &kept)) {
        report(instance, Via::Report, kNotCopied);
        return static_cast<int32_t>(fail(instance, status));
    }
    int32_t r = limited ? regex->vt->applyTimes(regex, text, times) : regex->vt->apply(regex, text, 0);
    if (r >= 0) {
        fixUp(text);
        // Nothing replaced: the subject stays as it is.
        if (text == scratch && r > 0 && copyFromScratch(scratch, subject) != 0) {
            if (keeping) {
                giveBack(&kept, subject);
                kept.ops->release(&kept, 0);
            }
            report(instance, Via::Report, kNotCopied);
            return static_cast<int32_t>(fail(instance, status));
        }
        if (keeping) kept.ops->release(&kept, 0);
        return r;
    }
    // The engine writes the subject only when it succeeds; a failed growth
    // of its buffer on the way is the one change it can leave behind.
    if (keeping) {
        if (subject->curlen < 0) giveBack(&kept, subject);
        kept.ops->release(&kept, 0);
    }
    reportEngineCode(subs::kPackage, instance, r);
    return static_cast<int32_t>(fail(instance, status));
}

}  // namespace

extern "C" {

int32_t PatsubsApply(PatsubsInstance* instance, uint8_t* status, _HX3String* subject) {
    _HX3String* scratch = instance->ops->scratch(instance);
    *status = kStatusDone;
    if (subject->curlen < 0) {
        report(instance, Via::Report, kMissingArgument);
        return static_cast<int32_t>(fail(instance, status));
    }
    return apply(instance, status, subject, scratch, false, 0);
}

int32_t PatsubsApplyTimes(PatsubsInstance* instance, uint8_t* status, _HX3String* subject, int32_t times,
                          const zrhxIndicator* timesIndicator) {
    _HX3String* scratch = instance->ops->scratch(instance);
    *status = kStatusDone;
    if (*timesIndicator < 0 || subject->curlen < 0) {
        report(instance, Via::Report, kMissingArgument);
        return static_cast<int32_t>(fail(instance, status));
    }
    if (times == -1) {
        report(instance, Via::Report, kTimesMinusOne);
        return static_cast<int32_t>(fail(instance, status));
    }
    return apply(instance, status, subject, scratch, true, times);
}

}  // extern "C"
