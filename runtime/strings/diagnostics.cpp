#include "strings/diagnostics.h"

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
    root->flags &= ZRHX_GCB_KEPT;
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
    return gcb && table && table->currentTask(table) == gcb->ownerTask;
}

uint32_t raise(zrhxGcb* gcb, uint32_t status) {
    if (ownsContext(gcb)) zrhxFatalExit(gcb, status);
    return status;
}

}  // namespace hx3
