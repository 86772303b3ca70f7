// The replace package's configuration of the frame.
#pragma once

#include "frame/package_config.h"

namespace subs {

extern const zrhxMethodEntry kMethods[12];
extern const zrVersionRecord kVersionRecord;
extern const pkg::PackageConfig kPackage;

}  // namespace subs
