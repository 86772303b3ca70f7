// The method handlers of the find package, as the language runtime calls them:
// the instance, the one-byte result status (not for constructors), then the
// arguments in the order of the parameter rows.
#pragma once

#include <cstdint>

#include "hx3/package.h"
#include "hx3/string.h"

extern "C" {

uint32_t PatscanConstruct(PatscanInstance* instance);
uint32_t PatscanConstructExpr(PatscanInstance* instance, _HX3String* expression);
int32_t PatscanParse(PatscanInstance* instance, uint8_t* status, _HX3String* expression);
int64_t PatscanMatch(PatscanInstance* instance, uint8_t* status, _HX3String* subject);
int64_t PatscanMatchOffset(PatscanInstance* instance, uint8_t* status, _HX3String* subject, int64_t offset,
                           const zrhxIndicator* offsetIndicator);
int32_t PatscanGetGroup(PatscanInstance* instance, uint8_t* status, _HX3String* result, int32_t group,
                        const zrhxIndicator* groupIndicator);
int64_t PatscanGetGroupStart(PatscanInstance* instance, uint8_t* status, int32_t group,
                             const zrhxIndicator* groupIndicator);
int64_t PatscanGetGroupEnd(PatscanInstance* instance, uint8_t* status, int32_t group,
                           const zrhxIndicator* groupIndicator);
int64_t PatscanGetGroupLength(PatscanInstance* instance, uint8_t* status, int32_t group,
                              const zrhxIndicator* groupIndicator);
int32_t PatscanGetMatch(PatscanInstance* instance, uint8_t* status, _HX3String* result);
int64_t PatscanGetMatchStart(PatscanInstance* instance, uint8_t* status);
int64_t PatscanGetMatchEnd(PatscanInstance* instance, uint8_t* status);
int64_t PatscanGetMatchLength(PatscanInstance* instance, uint8_t* status);

}  // extern "C"
