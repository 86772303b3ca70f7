// The expression of a package instance: its two variants and their compile
// states, the constructors, parse, the choice of a variant for a subject, and
// what a method does to a string after the engine has written it.
#pragma once

#include <cstdint>

#include "frame/package_config.h"
#include "hx3/package.h"
#include "hx3/string.h"

namespace pkg {

uint32_t construct(const PackageConfig& config, PatscanInstance* instance);
uint32_t constructWithExpression(const PackageConfig& config, PatscanInstance* instance, _HX3String* expression);
int32_t parse(const PackageConfig& config, PatscanInstance* instance, uint8_t* status, _HX3String* expression);

// The variant that serves the subject, compiling it on first use; null after
// reporting that no expression is usable (current is then null too).
zrRegex* chooseExpressionToCompile(const PackageConfig& config, PatscanInstance* instance,
                                   const _HX3String* subject);
inline zrRegex* chooseExpression(const PackageConfig& config, PatscanInstance* instance, const _HX3String* subject) {
    // Without a call when the variant is compiled already.
    if (instance->expression20->curlen >= 0) {
        if (subject->cei != HX3_CEI_LATIN1) {
            if (instance->state20 == 1) return instance->regex20;
        } else if (instance->state29 == 1) {
            return instance->regex29;
        }
    }
    return chooseExpressionToCompile(config, instance, subject);
}
// The encoding the variant searches and writes.
inline int32_t encodingOf(const PatscanInstance* instance, const zrRegex* regex) {
    return regex == instance->regex29 ? HX3_CEI_LATIN1 : HX3_CEI_COMMON;
}

// Copies what the engine wrote into the scratch string into target, in the
// target's own encoding: an adaptive target keeps its encoding too.
inline uint32_t copyFromScratch(_HX3String* scratch, _HX3String* target) {
    return target->ops->transcode(scratch, target->cei, target);
}

// Brings a string the engine wrote back into a valid state.
void fixUp(_HX3String* str);
// Null when varying or in ANSI mode, otherwise blank.
void makeMissing(_HX3String* str);

}  // namespace pkg
