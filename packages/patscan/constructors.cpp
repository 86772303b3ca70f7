// The find package's constructors and parse.
#include "frame/expression.h"
#include "handlers.h"
#include "patscan_package.h"

extern "C" {

uint32_t PatscanConstruct(PatscanInstance* instance) { return pkg::construct(scan::kPackage, instance); }

uint32_t PatscanConstructExpr(PatscanInstance* instance, _HX3String* expression) {
    return pkg::constructWithExpression(scan::kPackage, instance, expression);
}

// Unlike a failed constructor, a failed parse leaves the instance alive. The caller can parse
// again, and a non-missing expression then clears both compile states before it is copied.
int32_t PatscanParse(PatscanInstance* instance, uint8_t* status, _HX3String* expression) {
    return pkg::parse(scan::kPackage, instance, status, expression);
}

}  // extern "C"
