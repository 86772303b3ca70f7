// The stand-in host's decimal service zrdecnm: an object that the host puts
// into a program's global block, released through its own release slot.
#pragma once

#include "zr/decimal.h"

namespace zrhost {

// A new service with its default status context; single-byte text is
// trimmed of `blank`.
zrdecnm* createDecimalService(uint32_t blank = 0x20);
// Services made and not yet released.
int liveDecimalServices();

}  // namespace zrhost
