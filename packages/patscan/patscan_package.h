// The find package's configuration of the frame.
#pragma once

#include "frame/package_config.h"

namespace scan {

extern const zrhxMethodEntry kMethods[26];
extern const zrVersionRecord kVersionRecord;
extern const pkg::PackageConfig kPackage;

}  // namespace scan
