/*
 * Loads two package modules in turn and prints what each reports about itself. For each one it
 * asks for the interface version, runs the module entry to get an extension, reads the version
 * data, walks the method table that the HX2 service holds for that extension and finally
 * terminates it. The result is 0, or 2 once a module cannot be loaded or started.
 */
#include "driver/frame_demo.h"

#include <cstdio>

#include "ext/hx2_service.h"
#include "ext/string_service.h"
#include "kernel/kernel.h"
#include "kernel/module.h"

namespace zrhost {
namespace {

const char* kindName(uint64_t kind) {
    switch (kind) {
        case ZRHX_ENTRY_END: return "end";
        case ZRHX_ENTRY_PACKAGE: return "package";
        case ZRHX_ENTRY_METHOD: return "method";
        case ZRHX_ENTRY_PARAM: return "param";
    }
    return "?";
}

int showModule(Kernel& kernel, Hx2Service& hx2, const std::string& dir, const std::string& name) {
    Module module(modulePath(dir, name), name);
    if (!module.loaded()) {
        std::fprintf(stderr, "zrhost: cannot load %s: %s\n", name.c_str(), module.error().c_str());
        return 2;
    }
    uint64_t major = 0, minor = 0;
    module.zrextver()(kernel.table(), &major, &minor);
    zrExtension* extension = static_cast<zrExtension*>(module.entry()(nullptr, nullptr));
    // No extension exists on this path, so there is nothing to terminate.
    if (!extension) {
        std::fprintf(stderr, "zrhost: the module entry of %s failed\n", name.c_str());
        return 2;
    }
    uint64_t a, b, c;
    extension->versionCallback(nullptr, &a, &b, &c);
    zrVersionRecord record{};
    module.zrvercn1()(&record);
    std::printf("%s: interface %llu.%llu, version %llu.%llu.%llu, release %s, built %s\n", name.c_str(),
                static_cast<unsigned long long>(major), static_cast<unsigned long long>(minor),
                static_cast<unsigned long long>(a), static_cast<unsigned long long>(b),
                static_cast<unsigned long long>(c), record.release, record.buildDate);
    const zrhxMethodEntry* row = hx2.tableOf(extension);
    // The table carries no length: the loop relies on an end row, printed before the break. A null
    // table prints no rows.
    for (int i = 0; row; ++i, ++row) {
        std::printf("  %2d %-7s %-16s type %4d flags %llu%s\n", i, kindName(row->kind),
                    toUtf8(row->name, row->nameLength).c_str(), row->typeCode,
                    static_cast<unsigned long long>(row->paramFlags), row->handler ? " handler" : "");
        if (row->kind == ZRHX_ENTRY_END) break;
    }
    extension->terminate(extension);
    return 0;
}

}  // namespace

int runFrameDemo(const std::string& moduleDir) {
    Kernel kernel;
    // Both services are built on the kernel and declared after it, so they are destroyed before
    // it.
    Hx2Service hx2(kernel);
    StringService strings(kernel);
    int rc = showModule(kernel, hx2, moduleDir, "patscan");
    if (rc == 0) rc = showModule(kernel, hx2, moduleDir, "patsubs");
    return rc;
}

}  // namespace zrhost
