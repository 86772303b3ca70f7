/*
 * Keeps one expression in two encodings, each with its own engine object, and compiles whichever a
 * subject needs. The constructors create all four parts, and parse fills the strings and compiles
 * one variant at once. The other waits until chooseExpressionToCompile meets a subject for it.
 * state20 is 1 once regex20 is compiled, otherwise 0. state29 also takes -1, which sends Latin-1
 * subjects to regex20. After the engine has written a string, fixUp or makeMissing restores its
 * length and flags.
 */
#include "frame/expression.h"

#include "frame/engine_codes.h"
#include "frame/extension.h"
#include "frame/instance_io.h"
#include "strings/string_context.h"
#include "zr/regex.h"

namespace pkg {
namespace {

constexpr int64_t kExpressionMax = 0x7FFFFFFF;

// Both branches share one result convention: 0 is success, and callers record the state themselves
// because nothing is stored here.
int32_t compile(const PackageConfig& config, zrRegex* regex, const _HX3String* expression) {
    return config.substitution ? regex->vt->compileSubst(regex, expression)
                               : regex->vt->compile(regex, expression, 0);
}

zrRegex* createRegex(const PackageConfig& config, PatscanInstance* instance, uint32_t* statusWord) {
    auto* engine = static_cast<zrepcreExtension*>(instance->zrepcre);
    return engine->vt->create(engine, statusWord, instance->contextHandle, config.engineName);
}

_HX3String* allocateString(PatscanInstance* instance) {
    return static_cast<_HX3String*>(zrPoolAlloc(instance->allocator, sizeof(_HX3String), ZR_POOL_ZERO));
}

// Both strings are varying with no initial text, so parse can later give them an expression of any
// length up to kExpressionMax.
uint32_t initExpression(PatscanInstance* instance, int32_t cei, _HX3String* str) {
    return HX3StrInit(instance->zrhx, instance->gcb, cei, instance->allocator, nullptr, 0, kExpressionMax, 0,
                      HX3STR_VARYING, HX3STRINIT_SETMISSING, str);
}

// Creates the two engine objects and the two expression strings. False after
// reporting the failure and tearing the instance down.
bool createParts(const PackageConfig& config, PatscanInstance* instance, uint32_t* initStatus) {
    uint32_t statusWord;
    if (config.presetCreateStatus) statusWord = 0;
    // The chain stops at the first null. destroyInstance then tests each pointer, so it can clean
    // up after a failure at any of the four steps.
    bool made = (instance->regex20 = createRegex(config, instance, &statusWord)) != nullptr &&
                (instance->regex29 = createRegex(config, instance, &statusWord)) != nullptr &&
                (instance->expression20 = allocateString(instance)) != nullptr &&
                (instance->expression29 = allocateString(instance)) != nullptr;
    if (!made) {
        report(instance, Via::ReportAlt, kCannotCreate, config.creationFailureLength, config.creationFailure);
        destroyInstance(config, instance);
        return false;
    }
    initExpression(instance, HX3_CEI_COMMON, instance->expression20);
    *initStatus = initExpression(instance, HX3_CEI_LATIN1, instance->expression29);
    return true;
}

// Steps of parse shared with the constructor. *reported tells a failure that
// was reported (the result is then -1).
int32_t parseSteps(const PackageConfig& config, PatscanInstance* instance, _HX3String* expression, bool* reported) {
    *reported = true;
    // A negative curlen marks a missing value. This test precedes every change to the instance, so
    // a missing argument leaves the previous expression and its compiled variants usable.
    if (expression->curlen < 0) {
        report(instance, Via::Report, kMissingArgument);
        return -1;
    }
    // Cleared before the strings change, so that a failure further down cannot leave a state of 1
    // beside an engine object compiled from the former expression.
    instance->state20 = 0;
    instance->state29 = 0;
    _HX3String* e20 = instance->expression20;
    _HX3String* e29 = instance->expression29;
    // The common-encoding copy is made for every expression, as it serves the subjects that are
    // not Latin-1. The target string makes the copy and takes the source as its first argument.
    if (expression->cei == HX3_CEI_COMMON) {
        if (e20->ops->assign(expression, e20) != 0) {
            report(instance, Via::Report, kNotCopied);
            return -1;
        }
    } else if (e20->ops->transcode(expression, HX3_CEI_COMMON, e20) != 0) {
        report(instance, Via::Report, kNotTranscodable);
        return -1;
    }
    bool latin1 = expression->cei == HX3_CEI_LATIN1;
    if (latin1) {
        if (e29->ops->assign(expression, e29) != 0) {
            report(instance, Via::Report, kNotCopied);
            return -1;
        }
    } else {
        // With no Latin-1 copy, -1 keeps chooseExpressionToCompile from trying regex29, and
        // Latin-1 subjects are matched with regex20.
        instance->state29 = -1;
    }
    // This code stands when the copy turns out missing and nothing is compiled; it is reported as
    // kNoExpression.
    int32_t code = ZREPCRE_NOT_COMPILED;
    if (e20->curlen >= 0) {
        if (latin1) {
            if (compile(config, instance->regex29, e29) == 0) {
                // regex20 is not compiled here. state20 stays 0, and the first subject in another
                // encoding compiles it from expression20.
                instance->state29 = 1;
                *reported = false;
                return 0;
            }
            // A failed Latin-1 compile is not yet an error: the common variant is tried next, and
            // only its code can be reported.
            instance->state29 = -1;
        }
        int32_t rc = compile(config, instance->regex20, e20);
        // A positive result goes back unreported with state20 still 0, so a later search compiles
        // again.
        if (rc >= 0) {
            if (rc == 0) instance->state20 = 1;
            *reported = false;
            return rc;
        }
        code = rc;
    }
    reportEngineCode(config, instance, code);
    return -1;
}

}  // namespace

// A failed constructor answers the code of the message it reported, never the
// status of the tear-down: the instance is gone, and a 0 would let the
// caller go on using it.
uint32_t construct(const PackageConfig& config, PatscanInstance* instance) {
    uint32_t status = 0;
    if (!createParts(config, instance, &status)) return kCannotCreate;
    return status;
}

uint32_t constructWithExpression(const PackageConfig& config, PatscanInstance* instance, _HX3String* expression) {
    uint32_t status = 0;
    if (!createParts(config, instance, &status)) return kCannotCreate;
    bool reported = false;
    // Any non-zero result ends construction, including a positive one that parseSteps did not
    // report. For that reason failStatus depends on reported, while the tear-down does not.
    if (parseSteps(config, instance, expression, &reported) == 0) return 0;
    if (reported) instance->ops->failStatus(instance, kStatusDone);
    bool taken = false;
    MessageText text = makeMessageText(instance, &taken);
    if (text.object && taken)
        report(instance, Via::ReportAlt, kBadExpression, text.length, text.text);
    else
        report(instance, Via::ReportAlt, kBadExpression, kNoExpressionLength, kNoExpressionText);
    // The text was made from the instance, so it is released before the instance is destroyed.
    releaseMessageText(text);
    destroyInstance(config, instance);
    return kBadExpression;
}

int32_t parse(const PackageConfig& config, PatscanInstance* instance, uint8_t* status, _HX3String* expression) {
    *status = kStatusDone;
    bool reported = false;
    int32_t rc = parseSteps(config, instance, expression, &reported);
    if (reported) {
        // The caller's status was preset to kStatusDone, so fail runs only for a failure that was
        // reported.
        fail(instance, status);
        return -1;
    }
    return rc;
}

zrRegex* chooseExpressionToCompile(const PackageConfig& config, PatscanInstance* instance,
                                   const _HX3String* subject) {
    if (instance->expression20->curlen >= 0) {
        if (subject->cei == HX3_CEI_LATIN1 && instance->state29 != -1) {
            if (instance->state29 == 1) return instance->regex29;
            // Reached only with state29 at 0. A failure is stored as -1, so later Latin-1 subjects
            // skip this attempt until the next parse.
            if (compile(config, instance->regex29, instance->expression29) == 0) {
                instance->state29 = 1;
                return instance->regex29;
            }
            instance->state29 = -1;
            // When regex20 is already compiled (after a parse that failed
            // while copying), the match goes on with it, as a failed
            // encoding-29 compile does when regex20 still has to be compiled.
        }
        if (instance->state20 == 1) return instance->regex20;
        // A failure here is not remembered: state20 stays 0 and the next call compiles again.
        if (compile(config, instance->regex20, instance->expression20) == 0) {
            instance->state20 = 1;
            return instance->regex20;
        }
    }
    report(instance, Via::ReportAlt, kNoExpression);
    instance->current = nullptr;
    return nullptr;
}

void fixUp(_HX3String* str) {
    if (str->flags & HX3STR_ADAPTIVE) {
        // The engine has changed the text, so facts cached about the old content no longer hold.
        str->flags &= ~HX3STR_CACHED_FACTS;
        if (str->flags & HX3STR_SBCS) {
            // For example, with maxlen and alloclen 10, a curlen of 5 is valid for a varying
            // string and returns at once. A fixed string of that length is not, and goes on to
            // normalizeLength.
            bool valid;
            if (str->flags & HX3STR_VARYING)
                valid = str->curlen == -1 ||
                        (str->curlen >= 0 && str->curlen <= str->maxlen && str->curlen <= str->alloclen);
            else
                valid = (str->curlen == -1 && (str->flags & HX3STR_ANSI)) ||
                        (str->curlen == str->maxlen && str->curlen <= str->alloclen);
            if (valid) return;
        }
    }
    // Finished as every value the engine wrote is, adaptive or not: padded
    // when fixed, cut to the characters it declares when varying.
    str->ops->normalizeLength(str);
}

void makeMissing(_HX3String* str) {
    if (str->flags & HX3STR_NULLABLE) {
        str->flags &= ~HX3STR_CACHED_FACTS;
        // The length is set directly here, so the cached facts have to be dropped by hand first.
        str->curlen = -1;
    } else {
        str->ops->setMissing(str);
    }
}

}  // namespace pkg
