/*
 * Turns host statuses into runtime messages, or into counts kept on the variable, and sorts
 * SQLSTATE texts into classes. One option bit selects deferred mode: zrhxReportVariableStatus then
 * raises warningCount for argument and value warnings instead of sending a message, and
 * zrhxReportDeferredWarnings later walks the table to report the counts. More serious statuses are
 * reported at once in both modes, and some also mark the program instance as stopped. The SQLSTATE
 * part stands apart and shares no state with the rest.
 */
#include "diagnostics/status_diagnostics.h"

#include "hx3/vocabulary.h"
#include "strings/diagnostics.h"
#include "zr/zrstring.h"

// The first matching row wins, so "01998" must stand before "01"; otherwise it would get class 3
// instead of 2. The row of length 0 ends the search.
extern "C" const zrhxSqlStateClassRow zrhxSqlStateClasses[5] = {
    {5, u"01998", 2, 0},
    {2, u"01", 3, 0},
    {2, u"02", 2, 0},
    {2, u"00", 0, 0},
    {0, nullptr, 0, 0},
};

namespace {

constexpr uint32_t kMsgDeferred = 0x817FF14D;
constexpr uint32_t kMsgDeferredIn = 0x817FF14E;
constexpr uint32_t kMsgChanged = 0x817FF14F;
constexpr uint32_t kMsgValueInvalid = 0x817FF26E;
constexpr uint32_t kMsgArgumentInvalid = 0x817FF26F;
constexpr uint32_t kMsgNotSet = 0x817FF270;
constexpr uint32_t kMsgHostFailure = 0x817FF273;
constexpr uint32_t kMsgUnexpected = 0x817FF27A;
constexpr uint32_t kMsgRefused = 0x817FF3D0;
constexpr uint32_t kMsgIncomplete = 0x817FF3D9;

// The program instance's state once a status has stopped it.
constexpr uint32_t kStateStopped = 2;

constexpr char16_t kPackage[] = u"package";
constexpr char16_t kThread[] = u"thread";

// The name as reported: without a last "#".
struct ReportedName {
    int64_t length;
    const char16_t* text;
};

ReportedName reportedName(const zrhxStatusVariable* variable) {
    // A null variable or an empty name gives length 0, so reporting can go on without a name.
    if (!variable || !variable->name || variable->nameLength <= 0) return {0, variable ? variable->name : nullptr};
    int64_t n = variable->nameLength;
    // Only one '#' is dropped: "AB#" is reported with length 2, "AB##" with length 3. The variable
    // itself is not changed.
    if (variable->name[n - 1] == u'#') --n;
    return {n, variable->name};
}

bool deferredMode(const zrhxGlobalBlock* zrhx) {
    // Without a global block the mode is immediate, so warnings become messages.
    return zrhx && (zrhx->options[7] & ZRHX_OPT7_DEFER_WARN);
}

void countWarning(zrhxStatusVariable* variable) {
    if (variable) ++variable->warningCount;
}

// Statuses 1 and 0x1D804: the flagged arguments, each flag cleared; a
// message (or a deferred warning) for each, or one for the value when no
// argument is flagged.
void reportArguments(zrhxGcb* gcb, bool deferred, zrhxStatusVariable* variable, zrhxArgFlags* argFlags,
                     ReportedName name) {
    bool flagged = false;
    if (argFlags && argFlags->count > 0) {
        zrhxArgFlagEntry* entries = zrhxArgFlagEntries(argFlags);
        for (int32_t k = 1; k <= argFlags->count; ++k) {
            // A reference into the caller's entry, so clearing the bit below changes the caller's
            // flags and the same error is not reported again by a later call.
            uint8_t& bits = entries[k - 1].bytes[1];
            if (!(bits & ZRHX_ARGFLAG_IN_ERROR)) continue;
            bits = static_cast<uint8_t>(bits & ~ZRHX_ARGFLAG_IN_ERROR);
            flagged = true;
            // With arguments 1 and 3 flagged, deferred mode adds 2 to the count, and immediate
            // mode sends two messages numbered 1 and 3.
            if (deferred)
                countWarning(variable);
            else
                hx3::report(gcb, kMsgArgumentInvalid, int64_t{k}, name.length, name.text);
        }
    }
    if (flagged) return;
    if (deferred)
        countWarning(variable);
    else
        hx3::report(gcb, kMsgValueInvalid, name.length, name.text);
}

void stop(zrhxGcb* gcb) {
    // Only records the state; control returns to the caller, which still gets the status.
    if (gcb && gcb->instance) gcb->instance->state = kStateStopped;
}

bool beginsWith(const char16_t* text, const char16_t* prefix, int64_t length) {
    for (int64_t i = 0; i < length; ++i)
        if (text[i] != prefix[i]) return false;  // a text's NUL ends it before a longer prefix
    return true;
}

}  // namespace

extern "C" void zrhxReportDeferredWarnings(zrhxGlobalBlock* zrhx, zrhxGcb* gcb) {
    if (!deferredMode(zrhx) || !zrhx->deferredWarnings) return;
    auto* table = static_cast<const zrhxDeferredTable*>(zrhx->deferredWarnings);
    // Checked before the walk, so a table that was never filled needs no buckets.
    if (table->entryCount == 0 || !table->buckets) return;
    // A null kind selects the shorter message below, which has no place for a program name.
    const char16_t* kind = zrhx->tableType == ZRHX_TableType_Package  ? kPackage
                           : zrhx->tableType == ZRHX_TableType_Thread ? kThread
                                                                      : nullptr;
    int64_t programLength = zrhx->name && zrhx->name->text ? zrhx->name->length : 0;
    const char16_t* programName = zrhx->name ? zrhx->name->text : nullptr;
    for (int32_t b = 0; b < table->bucketCount; ++b) {
        for (const zrhxDeferredEntry* entry = table->buckets[b]; entry; entry = entry->next) {
            const zrhxStatusVariable* variable = entry->variable;
            if (!variable) continue;
            ReportedName name = reportedName(variable);
            // The count is only read, not reset, so a second call would report it again.
            int64_t count = variable->warningCount;
            if (kind)
                hx3::report(gcb, kMsgDeferredIn, count, name.length, name.text, kind, programLength, programName);
            else
                hx3::report(gcb, kMsgDeferred, count, name.length, name.text);
        }
    }
}

extern "C" uint32_t zrhxReportVariableStatus(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, uint32_t status,
                                             zrhxStatusVariable* variable, zrhxArgFlags* argFlags) {
    const bool deferred = deferredMode(zrhx);
    const ReportedName name = reportedName(variable);
    // Statuses with their own treatment come first; the range test after the switch relies on
    // 0x1D804 having been handled here.
    switch (status) {
    case 0:  // success: nothing to tell
    case 0x1D801:
    case 2:
    case 0x8001D803:
        return status;
    case 1:
    case 0x1D804:
        reportArguments(gcb, deferred, variable, argFlags, name);
        return status;
    case 0x1D812:
        hx3::report(gcb, kMsgChanged, name.length, name.text);
        return status;
    case 0x8001D802:
        hx3::report(gcb, kMsgNotSet, name.length, name.text);
        stop(gcb);
        return status;
    case 0x8001D80F:
    case 0x8001D810:
    case 0x8001D811:
        hx3::report(gcb, kMsgHostFailure, name.length, name.text);
        stop(gcb);
        return status;
    case 0x8001D813:
        hx3::report(gcb, kMsgRefused, name.length, name.text);
        return status;
    case 0x8001D855:
        hx3::report(gcb, kMsgIncomplete, name.length, name.text);
        return status;
    // The one status that is replaced: the caller sees success and no message is sent.
    case 0x8001D84A:
        return 0;
    default:
        break;
    }
    if (status >= 0x1D805 && status <= 0x1D80E) {
        if (deferred)
            countWarning(variable);
        else
            hx3::report(gcb, kMsgArgumentInvalid, static_cast<int64_t>(status - 0x1D804), name.length, name.text);
        return status;
    }
    hx3::report(gcb, kMsgUnexpected, name.length, name.text);
    return status;
}

extern "C" int32_t zrhxSqlStateClass(zrhxGlobalBlock* zrhx, const char16_t* sqlState, uint32_t code,
                                     uint32_t flags) {
    // Null and empty texts count as success and reach class 0 through the "00" row.
    const char16_t* text = sqlState && sqlState[0] ? sqlState : u"00000";
    // This state gets class 3 only under one of these conditions. Otherwise it goes on to the
    // table, matches no row and ends as class 4.
    if (beginsWith(text, u"22021", 5) &&
        (code == 0x817FF1A5 || (flags & 1) || (zrhx && zrhx->transcodePolicy == ZRHX_POLICY_WARN)))
        return 3;
    for (const zrhxSqlStateClassRow* row = zrhxSqlStateClasses; row->length > 0; ++row)
        if (beginsWith(text, row->prefix, row->length)) return row->sqlClass;
    return 4;
}
