// What tells one package of the frame from the other: names, texts, the
// compile operation, the extra row of the engine-code table and two small
// behaviours of the tear-down and of the regex-object creation.
#pragma once

#include <cstdint>

#include "hx3/package.h"

namespace pkg {

struct PackageConfig {
    const char* poolName;             // name of the extension's pool
    const char* packageName;          // the instance descriptor's package name
    const char* instanceDescription;  // the instance descriptor's description
    const char* engineName;           // the name given to zrepcreCreate
    const char16_t* creationFailure;  // text of 0x817FF2B8
    int64_t creationFailureLength;    // in UTF-16 units
    bool presetCreateStatus;          // the status word is set to 0 before zrepcreCreate
    bool substitution;                // compiles substitutions; the engine table has the -220 row
    bool clearExtensionOnTeardown;    // the tear-down clears the instance's extension

    const zrhxMethodEntry* methods;
    const zrVersionRecord* version;

    // The package's own callbacks, stored in the extension and the descriptor.
    zrExtVersionFn versionCallback;
    zrExtVersionFn identCallback;
    zrExtTerminateFn release;
    zrExtCreateInstanceFn createInstance;
    zrhxInstanceDestructorFn destroyInstance;
};

}  // namespace pkg
