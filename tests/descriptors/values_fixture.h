// A running program whose global block has the host's locale and whose
// program instance has its work national descriptor (varying, from the
// test pool), for the conversions of values into descriptor text.
#pragma once

#include <string>

#include "descriptor_fixture.h"
#include "hx3/values.h"

namespace desctest {

// The character twins of one conversion and the national conversion, for
// running the same case through every build.
class ValuesTest : public DescriptorTest {
protected:
    void SetUp() override {
        DescriptorTest::SetUp();
        zrhx()->locale = zrhx()->nls->vt->getLocale(zrhx()->nls);
        work = &national(1000, true);
        program->instance()->workNStr = work;
    }

    void ansi() { zrhx()->options[0] |= ZRHX_OPT0_ANSIMODE; }

    // The units of a fixed target's buffer from curlen up to maxlen: what the
    // conversion left alone.
    static std::u16string untouched(const ZRHXC_STRING& d) {
        int64_t from = d.curlen < 0 ? 0 : d.curlen;
        return std::u16string(d.s + from, d.s + d.maxlen);
    }

    ZRHXC_STRING* work = nullptr;
};

}  // namespace desctest
