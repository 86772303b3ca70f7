// The method table of the find package, as it is registered with zrhx2.
#include "frame/method_rows.h"
#include "handlers.h"
#include "patscan_package.h"

namespace scan {

using namespace pkg;

// The order of the rows carries the structure: a package row, then each method row followed
// directly by its parameter rows, then the end row. An overload is a second method row with the
// same name, as for match, and the constructors bear the package's name with type 0. Parameter
// rows follow the handler's argument order; the status byte and the indicators get no rows. The
// casts erase the handler signatures, so the compiler cannot notice a row that disagrees with its
// handler. The bound counts 1 package, 13 method, 11 parameter and 1 end row, and must change
// together with the header.
const zrhxMethodEntry kMethods[26] = {
    packageRow(u"patscan"),
    methodRow(u"patscan", 0, reinterpret_cast<const void*>(PatscanConstruct)),
    methodRow(u"patscan", 0, reinterpret_cast<const void*>(PatscanConstructExpr)),
    paramRow(u"expression", ZRRK_HX3STRING),
    methodRow(u"parse", ZRRK_INTEGER, reinterpret_cast<const void*>(PatscanParse)),
    paramRow(u"expression", ZRRK_HX3STRING),
    methodRow(u"match", ZRRK_BIGINT, reinterpret_cast<const void*>(PatscanMatch)),
    paramRow(u"subject", ZRRK_HX3STRING),
    methodRow(u"match", ZRRK_BIGINT, reinterpret_cast<const void*>(PatscanMatchOffset)),
    paramRow(u"subject", ZRRK_HX3STRING),
    paramRow(u"offset", ZRRK_BIGINT),
    methodRow(u"getGroup", ZRRK_INTEGER, reinterpret_cast<const void*>(PatscanGetGroup)),
    paramRow(u"resultString", ZRRK_HX3STRING, ZRHX_PARAM_INOUT),
    paramRow(u"groupID", ZRRK_INTEGER),
    methodRow(u"getGroupStart", ZRRK_BIGINT, reinterpret_cast<const void*>(PatscanGetGroupStart)),
    paramRow(u"groupID", ZRRK_INTEGER),
    methodRow(u"getGroupEnd", ZRRK_BIGINT, reinterpret_cast<const void*>(PatscanGetGroupEnd)),
    paramRow(u"groupID", ZRRK_INTEGER),
    methodRow(u"getGroupLength", ZRRK_BIGINT, reinterpret_cast<const void*>(PatscanGetGroupLength)),
    paramRow(u"groupID", ZRRK_INTEGER),
    methodRow(u"getMatch", ZRRK_INTEGER, reinterpret_cast<const void*>(PatscanGetMatch)),
    paramRow(u"resultString", ZRRK_HX3STRING, ZRHX_PARAM_INOUT),
    methodRow(u"getMatchStart", ZRRK_INTEGER, reinterpret_cast<const void*>(PatscanGetMatchStart)),
    methodRow(u"getMatchEnd", ZRRK_INTEGER, reinterpret_cast<const void*>(PatscanGetMatchEnd)),
    methodRow(u"getMatchLength", ZRRK_INTEGER, reinterpret_cast<const void*>(PatscanGetMatchLength)),
    endRow(u"patscan"),
};

}  // namespace scan
