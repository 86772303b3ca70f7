// The replace package library: its configuration of the frame and its exports.
#include "frame/build_info.h"
#include "frame/package_glue.h"
#include "patsubs_package.h"

extern "C" {
// These prototypes let kPackage refer to the callbacks before the macro defines them; a changed
// signature in the macro has to be repeated here.
uint32_t PatsubsExtVersion(void*, uint64_t* a, uint64_t* b, uint64_t* c);
uint32_t PatsubsExtIdent(void*, uint64_t* a, uint64_t* b, uint64_t* c);
uint32_t PatsubsExtRelease(zrExtension* extension);
void* PatsubsCreateInstance(zrExtension* extension, zrhxInstanceDesc* descriptor);
uint32_t PatsubsDestroyInstance(void* instance);
}

namespace subs {

// Also filled by position; zrvercn1 reaches this record through the configuration.
const zrVersionRecord kVersionRecord = {
    pkg::kReleaseId, pkg::kBuildPath, pkg::kEmpty, ZR_BUILD_TIME, "zrrklang", "PSB2C4E9", "zrhxpkg",
    "PSCAN-2026.12-A17F2", pkg::kEmpty, "version", "::", pkg::kEmpty, pkg::kHotfix, pkg::kEmpty,
    pkg::kImageDescription, pkg::kPlatform, pkg::kBuildDate, {},
};

// The flags are the reverse of the find package's: the create status is preset to 0, substitutions
// are compiled, and tear-down leaves the instance's extension alone. The 53 must equal the length
// of the failure text.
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

// Comes last because its wrappers name subs::kPackage.
ZR_PACKAGE_GLUE(Patsubs, patsubs, subs::kPackage)
