// The find package library: its exports and the frame's callbacks under the
// package's own names.
#include "frame/build_info.h"
#include "frame/extension.h"
#include "patscan_package.h"

#define ZR_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
uint32_t PatscanExtVersion(void*, uint64_t* a, uint64_t* b, uint64_t* c) { return pkg::extVersion(a, b, c); }
uint32_t PatscanExtIdent(void*, uint64_t* a, uint64_t* b, uint64_t* c) { return pkg::extIdent(a, b, c); }
uint32_t PatscanExtRelease(zrExtension* extension) { return pkg::extRelease(extension); }
void* PatscanCreateInstance(zrExtension* extension, zrhxInstanceDesc* descriptor) {
    return pkg::createInstance(scan::kPackage, extension, descriptor);
}
uint32_t PatscanDestroyInstance(void* instance) {
    return pkg::destroyInstance(scan::kPackage, static_cast<PatscanInstance*>(instance));
}
}

namespace scan {

const zrVersionRecord kVersionRecord = {
    pkg::kReleaseId, pkg::kBuildPath, pkg::kEmpty, ZR_BUILD_TIME, "zrrklang", "PSC1A7F2", "zrhxpkg",
    "PSCAN-2026.12-A17F2", pkg::kEmpty, "version", "::", pkg::kEmpty, pkg::kHotfix, "PSCAN-BLD-0001A7F",
    pkg::kImageDescription, pkg::kPlatform, pkg::kBuildDate, {},
};

const pkg::PackageConfig kPackage = {
    "HX3 pscan Extension",
    "patscan",
    "HX3 pscan Instance",
    "hxpscan",
    u"Unable to create ZR extension for HX3 package hxpscan",
    53,
    false,
    false,
    true,
    kMethods,
    &kVersionRecord,
    PatscanExtVersion,
    PatscanExtIdent,
    PatscanExtRelease,
    PatscanCreateInstance,
    PatscanDestroyInstance,
};

}  // namespace scan

ZR_EXPORT void* patscan(void*, void* contextHandle) { return pkg::moduleEntry(scan::kPackage, contextHandle); }
ZR_EXPORT uint32_t zrextent(const zrKernelTable* table) { return pkg::setKernelTable(table); }
ZR_EXPORT uint32_t zrextver(const zrKernelTable* table, uint64_t* major, uint64_t* minor) {
    return pkg::answerInterfaceVersion(table, major, minor);
}
ZR_EXPORT uint32_t zrvercn1(void* buffer) { return pkg::copyVersionRecord(scan::kPackage, buffer); }
