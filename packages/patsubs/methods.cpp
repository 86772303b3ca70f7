// The method table of the replace package, as it is registered with zrhx2.
#include "frame/method_rows.h"
#include "handlers.h"
#include "patsubs_package.h"

namespace subs {

using namespace pkg;

// Parameter rows belong to the method row before them, so rows cannot be reordered freely. Both
// apply rows mark the subject as in-out because the handlers rewrite it in place. The bound of 12
// is repeated in the header and has to follow any added row.
const zrhxMethodEntry kMethods[12] = {
    packageRow(u"patsubs"),
    methodRow(u"patsubs", 0, reinterpret_cast<const void*>(PatsubsConstruct)),
    methodRow(u"patsubs", 0, reinterpret_cast<const void*>(PatsubsConstructExpr)),
    paramRow(u"expression", ZRRK_HX3STRING),
    methodRow(u"parse", ZRRK_INTEGER, reinterpret_cast<const void*>(PatsubsParse)),
    paramRow(u"expression", ZRRK_HX3STRING),
    methodRow(u"apply", ZRRK_INTEGER, reinterpret_cast<const void*>(PatsubsApply)),
    paramRow(u"subject", ZRRK_HX3STRING, ZRHX_PARAM_INOUT),
    methodRow(u"apply", ZRRK_INTEGER, reinterpret_cast<const void*>(PatsubsApplyTimes)),
    paramRow(u"subject", ZRRK_HX3STRING, ZRHX_PARAM_INOUT),
    paramRow(u"times", ZRRK_INTEGER),
    endRow(u"patsubs"),
};

}  // namespace subs
