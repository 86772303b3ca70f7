// Turning the engine's codes into the packages' messages.
#pragma once

#include <cstdint>

#include "frame/instance_io.h"
#include "frame/package_config.h"

namespace pkg {

struct EngineMessage {
    uint32_t code;
    Via via;
    bool withText;
};

// The message for a negative engine code; the replace package knows -220 too.
EngineMessage engineMessage(int64_t engineCode, bool substitution);

// Makes the message text when the message takes it, reports, releases it.
void reportEngineCode(const PackageConfig& config, PatscanInstance* instance, int64_t engineCode);

}  // namespace pkg
