// Handlers of the find package that are not built yet.
#include "frame/pending.h"
#include "handlers.h"

using pkg::pendingFail;

extern "C" {
// Constructors have no status byte, so they pass null and signal the failure through a nonzero
// return code.
uint32_t PatscanConstruct(PatscanInstance* i) { pendingFail(i, nullptr); return 0x803FC003; }
uint32_t PatscanConstructExpr(PatscanInstance* i, _HX3String*) { pendingFail(i, nullptr); return 0x803FC003; }
// Returns -1 where the other status-carrying handlers here return 0; the status byte is set in the
// same way.
int32_t PatscanParse(PatscanInstance* i, uint8_t* s, _HX3String*) { pendingFail(i, s); return -1; }
int64_t PatscanMatch(PatscanInstance* i, uint8_t* s, _HX3String*) { pendingFail(i, s); return 0; }
// The offset and its indicator are not read, so a missing offset ends in this same failure.
int64_t PatscanMatchOffset(PatscanInstance* i, uint8_t* s, _HX3String*, int64_t, const zrhxIndicator*) { pendingFail(i, s); return 0; }
// The result string is left as the caller passed it, not made missing.
int32_t PatscanGetGroup(PatscanInstance* i, uint8_t* s, _HX3String*, int32_t, const zrhxIndicator*) { pendingFail(i, s); return 0; }
int64_t PatscanGetGroupStart(PatscanInstance* i, uint8_t* s, int32_t, const zrhxIndicator*) { pendingFail(i, s); return 0; }
int64_t PatscanGetGroupEnd(PatscanInstance* i, uint8_t* s, int32_t, const zrhxIndicator*) { pendingFail(i, s); return 0; }
int64_t PatscanGetGroupLength(PatscanInstance* i, uint8_t* s, int32_t, const zrhxIndicator*) { pendingFail(i, s); return 0; }
int32_t PatscanGetMatch(PatscanInstance* i, uint8_t* s, _HX3String*) { pendingFail(i, s); return 0; }
// Real positions start at 1, so 0 cannot be taken for one.
int64_t PatscanGetMatchStart(PatscanInstance* i, uint8_t* s) { pendingFail(i, s); return 0; }
int64_t PatscanGetMatchEnd(PatscanInstance* i, uint8_t* s) { pendingFail(i, s); return 0; }
// Here 0 could also be the length of an empty match, so the status has to be checked.
int64_t PatscanGetMatchLength(PatscanInstance* i, uint8_t* s) { pendingFail(i, s); return 0; }
}
