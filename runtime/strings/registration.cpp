/*
 * Registers and unregisters a package's methods through zrhx2, which is loaded for each call and
 * released whatever the outcome. Only a successful registration installs zrhxPackageUnregister as
 * the extension's terminate handler, so a failed one leaves that handler as it was.
 */
#include "strings/registration.h"

#include "strings/diagnostics.h"

extern "C" uint32_t zrhxPackageRegister(zrExtension* extension, const zrhxMethodEntry* methodTable) {
    zrhx2Extension* zrhx2 = hx3::loadZrhx2();
    if (!zrhx2) return hx3::kStatusUnavailable;
    uint32_t status = zrhx2->vt->registerPackage(extension, methodTable, zrhx2);
    if (status == 0) extension->terminate = zrhxPackageUnregister;
    zrRelease(zrhx2);
    return status;
}

extern "C" uint32_t zrhxPackageUnregister(zrExtension* extension) {
    zrhx2Extension* zrhx2 = hx3::loadZrhx2();
    if (!zrhx2) return hx3::kStatusUnavailable;
    uint32_t status = zrhx2->vt->unregisterPackage(extension, zrhx2);
    zrRelease(zrhx2);
    return status;
}
