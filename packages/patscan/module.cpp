// The find package library: its configuration of the frame and its exports.
#include "frame/build_info.h"
#include "frame/package_glue.h"
#include "patscan_package.h"

extern "C" {
// Declared ahead because kPackage takes the addresses of these functions, while their definitions
// at the end of the file use kPackage. Signatures and linkage must match the macro's.
uint32_t PatscanExtVersion(void*, uint64_t* a, uint64_t* b, uint64_t* c);
uint32_t PatscanExtIdent(void*, uint64_t* a, uint64_t* b, uint64_t* c);
uint32_t PatscanExtRelease(zrExtension* extension);
void* PatscanCreateInstance(zrExtension* extension, zrhxInstanceDesc* descriptor);
uint32_t PatscanDestroyInstance(void* instance);
}

namespace scan {

const zrVersionRecord kVersionRecord = {
    pkg::kReleaseId, pkg::kBuildPath, pkg::kEmpty, ZR_BUILD_TIME, "zrrklang", "PSC1A7F2", "zrhxpkg",
    "PSCAN-2026.12-A17F2", pkg::kEmpty, "version", "::", pkg::kEmpty, pkg::kHotfix, "PSCAN-BLD-0001A7F",
    pkg::kImageDescription, pkg::kPlatform, pkg::kBuildDate, {},
};

// Initialized by position, so the order must follow PackageConfig. The 53 is the length of the
// failure text above it and changes with that text. Of the three flags, only the clearing of the
// extension at tear-down is on.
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

// Must stay outside the namespace, where the declarations above expect the definitions.
ZR_PACKAGE_GLUE(Patscan, patscan, scan::kPackage)
