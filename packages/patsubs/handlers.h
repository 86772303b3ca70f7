// The method handlers of the replace package.
#pragma once

#include <cstdint>

#include "hx3/package.h"
#include "hx3/string.h"

extern "C" {

uint32_t PatsubsConstruct(PatsubsInstance* instance);
uint32_t PatsubsConstructExpr(PatsubsInstance* instance, _HX3String* expression);
int32_t PatsubsParse(PatsubsInstance* instance, uint8_t* status, _HX3String* expression);
// The subject is both input and output. A return of 0 means that nothing was replaced only if the
// status is done.
int32_t PatsubsApply(PatsubsInstance* instance, uint8_t* status, _HX3String* subject);
// A times value of -1 is refused with a report, as is a negative indicator.
int32_t PatsubsApplyTimes(PatsubsInstance* instance, uint8_t* status, _HX3String* subject, int32_t times,
                          const zrhxIndicator* timesIndicator);

}  // extern "C"
