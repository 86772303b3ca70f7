// Registration of a package's method table with zrhx2.
#pragma once

#include <cstdint>

#include "hx3/package.h"

extern "C" {

uint32_t zrhxPackageRegister(zrExtension* extension, const zrhxMethodEntry* methodTable);
uint32_t zrhxPackageUnregister(zrExtension* extension);

}  // extern "C"
