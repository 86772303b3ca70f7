// The kernel's national-language object (zrNls) and its services: encoding
// properties, string managers, the need for and making of transcoding
// profiles, byte estimates, the locale, and the case and class of units.
#pragma once

#include "nls/nls_state.h"
#include "zr/nls.h"

namespace zrhost {

struct NlsObject {
    zrNls base;  // first: the object's address is the record's
    zrnlsLocale locale;
    NlsState* state;
};

void initNlsObject(NlsObject& object, NlsState& state, const zrKernelTable* kernel);

}  // namespace zrhost
