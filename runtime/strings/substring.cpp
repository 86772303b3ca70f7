// A run of characters of a string value into a target (slot 39).
#include "strings/assign.h"
#include "strings/char_runs.h"
#include "strings/substring.h"
#include "strings/string_ops_internal.h"

// Checks the request, finds the bytes that the wanted characters occupy, and hands that run to the
// byte assignment, which fills the target. Positions count from 1, and a bad position or length
// leaves the target as it was. A start past the text makes the target missing and also returns a
// status.
extern "C" uint32_t HX3SubStr(_HX3String* S, int64_t position, int64_t length, _HX3String* T) {
    using namespace hx3;
    if (!T) return kStatusUnavailable;
    if (position < 1 || length < 0) {
        HX3StrCheckStatus(T->ctx, kStatusUnavailable, "HX3SubStr");
        return kStatusUnavailable;
    }
    if (S->curlen < 0) {
        if (T->flags & HX3STR_NULLABLE) {
            T->flags &= ~HX3STR_CACHED_FACTS;
            T->curlen = -1;
            return 0;
        }
        return T->ops->setMissing(T);
    }
    const int32_t check = (S->flags & HX3STR_VARYING) && (T->flags & HX3STR_VARYING) ? 0 : 1;
    const int64_t sourceBytes = readLength(S);
    // Holds for multi-byte text too: a character takes at least one byte, so fewer bytes than
    // position means fewer characters.
    if (sourceBytes < position) {
        resetToMissing(T);
        return kStatusBeyondText;
    }
    if (S->flags & HX3STR_SBCS) {
        const int64_t rest = sourceBytes - (position - 1);
        // Cut to what is left: 10 bytes, position 8 and length 5 leave rest 3, so 3 bytes are
        // taken.
        const int64_t k = rest < length ? rest : length;
        return HX3StrAssignBytesEx(S->s + position - 1, k, S->cei, k, check, T, 0);
    }
    CharRun run{};
    if (findCharRun(S->sm, S->s, sourceBytes, position - 1, length, &run)) {
        resetToMissing(T);
        return kStatusBeyondText;
    }
    return HX3StrAssignBytesEx(S->s + run.start, run.bytes, S->cei, run.bytes, check, T, 0);
}
