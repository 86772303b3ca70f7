// The kernel's national-language services as the character functions use them.
#pragma once

#include "zr/nls.h"

namespace hx3::chars {

// The kernel's national-language object, or null when it has none.
zrNls* kernelNls();

// Makes sure that the object holds a handle of the Unicode-database extension
// zrnlsudb, which its class test needs. A failed load is tried again on the
// next call. Threads that race here each load it; one handle is published and
// the others are released.
void ensureUnicodeDatabase(zrNls* nls);

}  // namespace hx3::chars
