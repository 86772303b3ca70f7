// The replace package's constructors and parse.
#include "frame/expression.h"
#include "handlers.h"
#include "patsubs_package.h"

extern "C" {

// Both constructors return their outcome as a code, having no status byte to set.
uint32_t PatsubsConstruct(PatsubsInstance* instance) { return pkg::construct(subs::kPackage, instance); }

uint32_t PatsubsConstructExpr(PatsubsInstance* instance, _HX3String* expression) {
    return pkg::constructWithExpression(subs::kPackage, instance, expression);
}

// The configuration passed here has its substitution flag set, which makes the frame compile the
// expression as a substitution.
int32_t PatsubsParse(PatsubsInstance* instance, uint8_t* status, _HX3String* expression) {
    return pkg::parse(subs::kPackage, instance, status, expression);
}

}  // extern "C"
