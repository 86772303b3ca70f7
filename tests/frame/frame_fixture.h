// A stand-in kernel with the extensions a package library loads, and the two
// real modules opened as the kernel opens them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ext/hx2_service.h"
#include "ext/string_service.h"
#include "instances/instance_service.h"
#include "kernel/kernel.h"
#include "kernel/module.h"
#include "program/program.h"

namespace zrtest {

struct ModuleCase {
    const char* name;
    const char* path;
};

inline void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }

inline const ModuleCase kModules[] = {{"patscan", ZR_PATSCAN_PATH}, {"patsubs", ZR_PATSUBS_PATH}};

// A minimal zrepcre for the frame: objects that only count their releases.
class FakeEngine {
public:
    explicit FakeEngine(zrhost::Kernel& kernel);
    int live() const { return live_; }

private:
    struct Ext {
        zrObject base;
        FakeEngine* self;
    };
    zrhost::Kernel& kernel_;
    int live_ = 0;
};

class FrameTest : public ::testing::TestWithParam<ModuleCase> {
public:
    void SetUp() override {
        module = std::make_unique<zrhost::Module>(GetParam().path, GetParam().name);
        ASSERT_TRUE(module->loaded()) << module->error();
        uint64_t major = 0, minor = 0;
        ASSERT_EQ(module->zrextver()(kernel.table(), &major, &minor), 0u);
    }

    // Nothing the module made is left behind.
    void expectNothingLeft() {
        EXPECT_EQ(kernel.livePools(), baselinePools);
        EXPECT_EQ(kernel.liveExtensions(), 0);
        EXPECT_EQ(kernel.refusedPointers(), 0u);
        EXPECT_EQ(instances.leakedAtEnd(), 0u);
    }

    zrExtension* startExtension() {
        return static_cast<zrExtension*>(module->entry()(nullptr, nullptr));
    }

    // The kernel's end of a registered extension: termination (which only
    // unregisters), then what the kernel itself frees.
    void stopExtension(zrExtension* extension) {
        EXPECT_EQ(extension->terminate(extension), 0u);
        zrRelease(extension->zrstring);
        zrRelease(extension->pool);
    }

    zrhost::Kernel kernel;
    zrhost::Hx2Service hx2{kernel};
    zrhost::StringService strings{kernel};
    FakeEngine engine{kernel};
    zrhost::Program program{kernel};
    zrhost::InstanceService instances{kernel, program};
    size_t baselinePools = kernel.livePools();
    std::unique_ptr<zrhost::Module> module;
};

}  // namespace zrtest
