// Handlers of the replace package that are not built yet.
#include "frame/pending.h"
#include "handlers.h"

using pkg::pendingFail;

extern "C" {
// The null status is allowed: pendingFail then just reports, and the nonzero code tells the
// caller.
uint32_t PatsubsConstruct(PatsubsInstance* i) { pendingFail(i, nullptr); return 0x803FC003; }
uint32_t PatsubsConstructExpr(PatsubsInstance* i, _HX3String*) { pendingFail(i, nullptr); return 0x803FC003; }
int32_t PatsubsParse(PatsubsInstance* i, uint8_t* s, _HX3String*) { pendingFail(i, s); return -1; }
// The subject is not touched, and the 0 returned differs from "nothing replaced" by the status
// alone.
int32_t PatsubsApply(PatsubsInstance* i, uint8_t* s, _HX3String*) { pendingFail(i, s); return 0; }
int32_t PatsubsApplyTimes(PatsubsInstance* i, uint8_t* s, _HX3String*, int32_t, const zrhxIndicator*) { pendingFail(i, s); return 0; }
}
