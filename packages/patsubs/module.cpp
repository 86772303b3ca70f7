// The replace package library: its exports and the frame's callbacks under the
// package's own names.
#include "frame/build_info.h"
#include "frame/extension.h"
#include "patsubs_package.h"

#define ZR_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
uint32_t PatsubsExtVersion(void*, uint64_t* a, uint64_t* b, uint64_t* c) { return pkg::extVersion(a, b, c); }
uint32_t PatsubsExtIdent(void*, uint64_t* a, uint64_t* b, uint64_t* c) { return pkg::extIdent(a, b, c); }
uint32_t PatsubsExtRelease(zrExtension* extension) { return pkg::extRelease(extension); }
void* PatsubsCreateInstance(zrExtension* extension, zrhxInstanceDesc* descriptor) {
    return pkg::createInstance(subs::kPackage, extension, descriptor);
}
uint32_t PatsubsDestroyInstance(void* instance) {
    return pkg::destroyInstance(subs::kPackage, static_cast<PatsubsInstance*>(instance));
}
}

namespace subs {

const zrVersionRecord kVersionRecord = {
    pkg::kReleaseId, pkg::kBuildPath, pkg::kEmpty, ZR_BUILD_TIME, "zrrklang", "PSB2C4E9", "zrhxpkg",
    "PSCAN-2026.12-A17F2", pkg::kEmpty, "version", "::", pkg::kEmpty, pkg::kHotfix, pkg::kEmpty,
    pkg::kImageDescription, pkg::kPlatform, pkg::kBuildDate, {},
};

const pkg::PackageConfig kPackage = {
    "HX3 psubs Extension",
    "patsubs",
    "HX3 psubs Instance",
    "hxpsubs",
    u"Unable to create ZR extension for HX3 package hxpsubs",
    53,
    true,
    true,
    false,
    kMethods,
    &kVersionRecord,
    PatsubsExtVersion,
    PatsubsExtIdent,
    PatsubsExtRelease,
    PatsubsCreateInstance,
    PatsubsDestroyInstance,
};

}  // namespace subs

ZR_EXPORT void* patsubs(void*, void* contextHandle) { return pkg::moduleEntry(subs::kPackage, contextHandle); }
ZR_EXPORT uint32_t zrextent(const zrKernelTable* table) { return pkg::setKernelTable(table); }
ZR_EXPORT uint32_t zrextver(const zrKernelTable* table, uint64_t* major, uint64_t* minor) {
    return pkg::answerInterfaceVersion(table, major, minor);
}
ZR_EXPORT uint32_t zrvercn1(void* buffer) { return pkg::copyVersionRecord(subs::kPackage, buffer); }
