// The text and positions of the last match and of its groups.
#include "frame/engine_codes.h"
#include "frame/expression.h"
#include "frame/instance_io.h"
#include "handlers.h"
#include "patscan_package.h"
#include "zr/regex.h"

namespace {

using namespace pkg;

// Returns the engine's non-negative result, or -1 for a group that took no part in the match. A
// failure returns 0, which the engine may also return on success, so callers must look at the
// status.
int32_t groupText(PatscanInstance* instance, uint8_t* status, _HX3String* result, int32_t group,
                  const zrhxIndicator* indicator) {
    _HX3String* scratch = instance->ops->scratch(instance);
    *status = kStatusDone;
    // A null indicator means that the caller has no argument to check. A negative one marks a
    // missing group number, and this is tested before group is used.
    if (indicator && *indicator < 0) {
        report(instance, Via::Report, kMissingArgument);
        return static_cast<int32_t>(fail(instance, status));
    }
    zrRegex* current = instance->current;
    // A match call sets current before it searches, so a non-null value does not prove that
    // anything matched; the engine's own result below tells that.
    if (!current) {
        report(instance, Via::ReportAlt, kNoCurrentMatch);
        return static_cast<int32_t>(fail(instance, status));
    }
    int32_t encoding = encodingOf(instance, current);
    _HX3String* written = result;
    // The engine writes in the encoding of the current expression. When the result has another
    // one, the text goes to the scratch first and is converted by the copy back.
    if (result->cei != encoding) {
        if (scratch->cei != encoding) scratch->ops->changeCei(scratch, encoding);
        written = scratch;
    }
    int32_t rc = current->vt->groupText(current, written, group);
    if (rc >= 0) {
        // Must come before the copy, so that the result receives the fixed-up text.
        fixUp(written);
        if (written == scratch && copyFromScratch(scratch, result) != 0) {
            report(instance, Via::Report, kNotCopied);
            return static_cast<int32_t>(fail(instance, status));
        }
        return rc;
    }
    // An unset group is a regular answer: the result becomes missing while the status stays done.
    if (rc == ZREPCRE_GROUP_UNSET) {
        makeMissing(result);
        return -1;
    }
    // Unlike the early failures above, which leave the result untouched, an engine error also
    // makes it missing.
    reportEngineCode(scan::kPackage, instance, rc);
    makeMissing(result);
    return static_cast<int32_t>(fail(instance, status));
}

enum class Position { Start, End, Length };

// Shared by the group and whole-match queries; the enum picks which engine call is made.
int64_t groupPosition(PatscanInstance* instance, uint8_t* status, int32_t group, const zrhxIndicator* indicator,
                      Position which) {
    *status = kStatusDone;
    if (indicator && *indicator < 0) {
        report(instance, Via::Report, kMissingArgument);
        return fail(instance, status);
    }
    zrRegex* current = instance->current;
    if (!current) {
        report(instance, Via::ReportAlt, kNoCurrentMatch);
        return fail(instance, status);
    }
    int64_t r = which == Position::Start ? current->vt->groupStart(current, group)
                : which == Position::End ? current->vt->groupEnd(current, group)
                                         : current->vt->groupLength(current, group);
    // Tested before the general error path, so that an unset group gives -1 with the done status
    // and no report.
    if (r == ZREPCRE_GROUP_UNSET) return -1;
    // The engine counts positions from 0 and the language from 1: a start of 0 is returned as 1,
    // while a length of 5 stays 5. A failure's 0 is therefore never a valid position, but it can
    // be the length of an empty match, which only the status tells apart.
    if (r >= 0) return which == Position::Length ? r : r + 1;
    reportEngineCode(scan::kPackage, instance, r);
    return fail(instance, status);
}

}  // namespace

extern "C" {

int32_t PatscanGetGroup(PatscanInstance* instance, uint8_t* status, _HX3String* result, int32_t group,
                        const zrhxIndicator* groupIndicator) {
    return groupText(instance, status, result, group, groupIndicator);
}
int32_t PatscanGetMatch(PatscanInstance* instance, uint8_t* status, _HX3String* result) {
    // Group 0 is the whole match, and the null indicator skips the missing-argument test.
    return groupText(instance, status, result, 0, nullptr);
}
int64_t PatscanGetGroupStart(PatscanInstance* instance, uint8_t* status, int32_t group,
                             const zrhxIndicator* groupIndicator) {
    return groupPosition(instance, status, group, groupIndicator, Position::Start);
}
int64_t PatscanGetGroupEnd(PatscanInstance* instance, uint8_t* status, int32_t group,
                           const zrhxIndicator* groupIndicator) {
    return groupPosition(instance, status, group, groupIndicator, Position::End);
}
int64_t PatscanGetGroupLength(PatscanInstance* instance, uint8_t* status, int32_t group,
                              const zrhxIndicator* groupIndicator) {
    return groupPosition(instance, status, group, groupIndicator, Position::Length);
}
int64_t PatscanGetMatchStart(PatscanInstance* instance, uint8_t* status) {
    // As in PatscanGetMatch, group 0 with no indicator stands for the whole match.
    return groupPosition(instance, status, 0, nullptr, Position::Start);
}
int64_t PatscanGetMatchEnd(PatscanInstance* instance, uint8_t* status) {
    return groupPosition(instance, status, 0, nullptr, Position::End);
}
int64_t PatscanGetMatchLength(PatscanInstance* instance, uint8_t* status) {
    return groupPosition(instance, status, 0, nullptr, Position::Length);
}

}  // extern "C"
