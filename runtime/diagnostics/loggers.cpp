/*
 * Obtains a fixed set of loggers from the kernel's logging service and decides whether a logger
 * takes a given level. zrhxInitLoggers walks the name table and stores each result at its row's
 * slot, and zrhxGetLogger reads the same slot numbers back through the holder on the global block.
 * A missing service, holder or logger shows up as a null pointer, which zrhxLogLevelEnabled
 * answers with 0, so callers need no separate test before asking.
 */
#include "diagnostics/loggers.h"

#include <dlfcn.h>

#include "strings/kernel_global.h"

extern "C" {

// constexpr alone would give the table internal linkage; the extern declaration in the header,
// seen first, keeps it visible to other sources.
constexpr zrhxLoggerNameEntry zrhxLoggerNames[ZRHX_LOGGER_COUNT] = {
    {0, 0, u""},
    {1, 0, u"App.Rowkeep.HX3.Config.Options"},
    {2, 0, u"App.Rowkeep.HX3.Config.Source"},
    {3, 0, u"App.Rowkeep.HX3.Config.Version"},
    {4, 0, u"App.Rowkeep.HX3.Runtime.Calls"},
    {5, 0, u"App.Rowkeep.HX3.Runtime.Codegen"},
    {6, 0, u"App.Rowkeep.HX3.Runtime.SQL"},
    {7, 0, u"App.Rowkeep.HX3.Runtime.Timing"},
    {8, 0, u"App.Rowkeep.HX3.Runtime.Memory"},
    {9, 0, u"App.Rowkeep.HX3.Runtime.Put"},
    {10, 0, u"App.Rowkeep.HX3.Runtime.Log"},
    {11, 0, u"App.Rowkeep.zrhx.defuse.any"},
    {12, 0, u"App.Rowkeep.zrhx.defuse.def"},
    {13, 0, u"App.Rowkeep.zrhx.defuse.use"},
    {14, 0, u"App.Rowkeep.zrhx.hlir.consfold"},
    {15, 0, u"App.Rowkeep.zrhx.hlir.consprop"},
    {16, 0, u"App.Rowkeep.zrhx.hlir.cse"},
    {17, 0, u"App.Rowkeep.zrhx.hlir.lower"},
    {18, 0, u"App.Rowkeep.zrhx.hlir.norm"},
    {19, 0, u"App.Rowkeep.zrhx.marshal.any"},
    {20, 0, u"App.Rowkeep.zrhx.marshal.read"},
    {21, 0, u"App.Rowkeep.zrhx.marshal.write"},
    {22, 0, u"App.Rowkeep.zrhx.misc.any"},
    {23, 0, u"App.Rowkeep.zrhx.misc.cfg"},
    {24, 0, u"App.Rowkeep.zrhx.misc.iter"},
    {25, 0, u"App.Rowkeep.zrhx.misc.walk"},
    {26, 0, u"App.Rowkeep.zrhx.misc.xml"},
    {27, 0, u"App.Rowkeep.zrhx.package.any"},
    {28, 0, u"App.Rowkeep.zrhx.parse.any"},
    {29, 0, u"App.Rowkeep.zrhx.parse.bison"},
    {30, 0, u"App.Rowkeep.zrhx.parse.error"},
    {31, 0, u"App.Rowkeep.zrhx.parse.flex"},
    {32, 0, u"App.Rowkeep.zrhx.stmt.any"},
    {33, 0, u"App.Rowkeep.zrhx.stmt.dcl"},
    {34, 0, u"App.Rowkeep.zrhx.hx3ip.any"},
    {35, 0, u"App.Rowkeep.zrhx.hx3ip.sql"},
    {36, 0, u"App.Rowkeep.zrhx.bind.any"},
    {37, 0, u"App.Rowkeep.zrhx.bind.native"},
    {38, 0, u"App.Rowkeep.zrhx.bind.moves"},
    {39, 0, u"App.Rowkeep.zrhx.zrhxet.any"},
};

}  // extern "C"

namespace {

constexpr bool slotsArePositions() {
    // Slots are used as array indexes, so a row out of place must stop the build. A forgotten row
    // is caught too: the last element would be zero-filled, and its slot 0 differs from 39.
    for (int32_t i = 0; i < ZRHX_LOGGER_COUNT; ++i)
        if (zrhxLoggerNames[i].slot != i) return false;
    return true;
}
static_assert(slotsArePositions());

// The load address of this library: the base of the object that holds this
// function.
const void* moduleHandle() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&zrhxInitLoggers), &info) == 0) return nullptr;
    return info.dli_fbase;
}

}  // namespace

extern "C" {

void zrhxInitLoggers(zrLogger** loggers, void*, uint64_t a, uint64_t b) {
    if (!loggers) return;
    const zrKernelTable* table = hx3::kernel();
    auto* service = table ? static_cast<zrLogService*>(table->logService) : nullptr;
    if (!service) {
        // Every slot is cleared, so that zrhxGetLogger never hands out an uninitialised pointer.
        for (int32_t i = 0; i < ZRHX_LOGGER_COUNT; ++i) loggers[i] = nullptr;
        return;
    }
    // The root has no name to look up, which is why the loop below starts at 1.
    loggers[ZRHX_LOGGER_ROOT] = zrLogRoot(service, moduleHandle(), a, b);
    for (int32_t i = 1; i < ZRHX_LOGGER_COUNT; ++i)
        loggers[zrhxLoggerNames[i].slot] = zrLogGetLogger(service, zrhxLoggerNames[i].name);
}

zrLogger* zrhxGetLogger(zrhxGlobalBlock* zrhx, int32_t slot) {
    if (!zrhx || !zrhx->loggerHolder) return nullptr;
    if (slot < 0 || slot >= ZRHX_LOGGER_COUNT) return nullptr;
    return static_cast<zrhxLoggerHolder*>(zrhx->loggerHolder)->loggers[slot];
}

uint8_t zrhxLogLevelEnabled(zrLogger* logger, int32_t level) {
    if (!logger) return 0;
    int32_t threshold = logger->threshold;
    // The second threshold counts only when the first is 0. With thresholds 0 and 3, level 4 gives
    // 1 and level 2 gives 0; with a first threshold of 5, level 4 gives 0 whatever the second
    // holds.
    if (threshold == 0) threshold = logger->secondThreshold;
    if (threshold != 0) return level >= threshold ? 1 : 0;
    return zrLogIsEnabled(logger, level) ? 1 : 0;
}

}  // extern "C"
