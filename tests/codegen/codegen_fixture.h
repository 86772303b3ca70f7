// The runtime's kernel for one test, with a pool and host string objects of
// zrstring. The kernel's national-language services are off unless a test
// asks for them. At the end nothing may be left: no string object and no
// pool block.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ext/string_service.h"
#include "kernel/kernel.h"
#include "nls/nls_host.h"
#include "strings/kernel_global.h"
#include "zr/zrstring.h"

namespace codegentest {

class CodegenTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx3::setKernel(kernel.table());
        pool = kernel.createPool("codegen under test");
    }

    void TearDown() override {
        kernel.failAllocation(0);
        for (zrStringObject* o : objects) zrRelease(o);
        objects.clear();
        EXPECT_EQ(strings.liveObjects(), 0) << "host string objects left behind";
        EXPECT_EQ(kernel.liveBlocks(pool), 0u) << "pool blocks left behind";
        zrRelease(pool);
        kernel.mutableTable()->nls = nullptr;
        hx3::setKernel(nullptr);
    }

    // Case mapping of units above U+007F by the host's services.
    void withServices() { nls.install(kernel); }

    // A host string object that the fixture releases at the end (unless the
    // test hands it over with release()).
    zrStringObject* object(const std::u16string& text = u"") {
        zrStringObject* o = strings.create(pool, text.data(), static_cast<int64_t>(text.size()));
        EXPECT_NE(o, nullptr);
        objects.push_back(o);
        return o;
    }
    // The object is gone (released by the code under test): forget it.
    void forget(zrStringObject* o) { std::erase(objects, o); }

    static std::u16string textOf(const zrStringObject* o) {
        return std::u16string(o->text, static_cast<size_t>(o->length));
    }

    zrhost::Kernel kernel;
    zrhost::NlsHost nls;
    zrhost::StringService strings{kernel};
    zrPool* pool = nullptr;
    std::vector<zrStringObject*> objects;
};

// UTF-16 texts print as UTF-8 in failure messages.
inline std::string show(const std::u16string& text) { return zrhost::toUtf8(text.data(), text.size()); }

}  // namespace codegentest
