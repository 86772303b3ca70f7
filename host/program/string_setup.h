// The program set-up that generated code does before any string is used:
// the global block learns the national-language services and the factories
// of associative arrays and iterators, and the program instance receives its
// string context, its cache of descriptor profiles and its work descriptor,
// and the global block its locale. They are destroyed with this object.
#pragma once

#include <cstdint>

#include "eaa/eaa_host.h"
#include "hx3/descriptor.h"
#include "program/program.h"
#include "strings/string_context.h"

namespace zrhost {

class StringSetup {
public:
    // preloadMap: null or 265 bytes; options: HX3STRCTX_LOCKFREE or 0.
    StringSetup(Program& program, zrNls* nls, EaaHost& eaa, const uint8_t* preloadMap = nullptr,
                uint32_t options = 0);
    ~StringSetup();
    StringSetup(const StringSetup&) = delete;
    StringSetup& operator=(const StringSetup&) = delete;

    HX3StringContext* context() const { return context_; }

private:
    Program& program_;
    EaaHost& eaa_;
    HX3StringContext* context_ = nullptr;
    zreaaHash* descriptorProfiles_ = nullptr;
    ZRHXC_STRING work_{};
};

}  // namespace zrhost
