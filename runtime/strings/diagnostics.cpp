/*
 * Finds the reporter of a runtime context, passes internal-error keys to zrhx2 and ends the
 * program. Without a reporter, zrhxGetReporter reports a key and goes into zrhxFatalExit, so its
 * callers never receive null. zrhxFatalExit climbs to the root context and jumps to its recovery
 * point only on the task that owns that root; elsewhere the process aborts. raise tests ownership
 * before calling it, so a task that is not the owner gets the status back instead.
 */
#include "strings/diagnostics.h"

#include <unistd.h>

#include <cstdlib>

#include "strings/kernel_global.h"
#include "strings/site_keys.h"
#include "zr/hx2.h"

namespace {

bool allZero(const zrhxRecovery* recovery) {
    auto* bytes = reinterpret_cast<const unsigned char*>(recovery);
    for (size_t i = 0; i < sizeof(zrhxRecovery); ++i)
        if (bytes[i]) return false;
    return true;
}

// The recovery point belongs to the stack of the task that owns the root
// context: a jump to it from any other task would resume the owner's frame
// on this task's stack. The process ends instead, saying why on standard
// error (written straight, nothing allocated).
[[noreturn]] void endOnAnotherTask(uint32_t status) {
    char text[] = "zrhxFatalExit: the program ends with status 0x00000000 on a task that does not own its runtime "
                  "context; the process is aborted\n";
    constexpr char kDigits[] = "0123456789ABCDEF";
    // sizeof counts the closing NUL, so the 1 taken off lands on the first of the eight zeros,
    // which the loop overwrites from the highest digit down.
    char* hex = text + sizeof "zrhxFatalExit: the program ends with status 0x" - 1;
    for (int i = 0; i < 8; ++i) hex[i] = kDigits[(status >> (28 - 4 * i)) & 0xF];
    ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    std::abort();
}

}  // namespace

extern "C" zrhxReporter* zrhxGetReporter(zrhxGcb* gcb) {
    if (gcb && gcb->instance && gcb->instance->environment) {
        zrhxReporter** link = gcb->instance->environment->reporterLink;
        if (link && *link) return *link;
        zrhxReportKey(hx3::keys::kNoReporterLink);
    }
    zrhxReportKey(hx3::keys::kNoReporterContext);
    zrhxFatalExit(gcb, hx3::kStatusNoReporter);
}

extern "C" void zrhxFatalExit(zrhxGcb* gcb, uint32_t status) {
    if (!gcb) std::abort();
    zrhxGcb* root = gcb;
    while (root->parent) root = root->parent;
    if (!hx3::ownsContext(root)) endOnAnotherTask(status);
    root->flags &= ZRHX_GCB_KEPT;
    // An all-zero recovery point counts as never set, since jumping through it would be undefined.
    // The jump runs no cleanup in the frames it skips, so callers release what they hold
    // beforehand.
    if (root->recovery && !allZero(root->recovery))
        longjmp(root->recovery->jump, static_cast<int>(status));
    std::abort();
}

extern "C" uint32_t zrhxReportKey(const char16_t* key) {
    if (zrhx2Extension* zrhx2 = hx3::loadZrhx2()) {
        zrhx2->vt->reportKey(zrhx2, key);
        zrRelease(zrhx2);
    }
    return hx3::kStatusKeyReported;
}

namespace hx3 {

zrhx2Extension* loadZrhx2() {
    const zrKernelTable* table = kernel();
    if (!table) return nullptr;
    return static_cast<zrhx2Extension*>(table->loadExtension(table, u"zrhx2", 5, nullptr));
}

bool ownsContext(const zrhxGcb* gcb) {
    const zrKernelTable* table = kernel();
    // Without a kernel table no task counts as owner, so zrhxFatalExit then aborts rather than
    // jumps.
    return gcb && table && table->currentTask(table) == gcb->ownerTask;
}

uint32_t raise(zrhxGcb* gcb, uint32_t status) {
    if (ownsContext(gcb)) zrhxFatalExit(gcb, status);
    return status;
}

}  // namespace hx3
