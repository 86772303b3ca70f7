// Loads both package modules through the stand-in kernel and prints their
// versions, version-control records and registered method tables.
#pragma once

#include <string>

namespace zrhost {

int runFrameDemo(const std::string& moduleDir);

}  // namespace zrhost
