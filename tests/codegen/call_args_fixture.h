// A running program with zrstring for the argument lists of native calls,
// and helpers to read a list's signature and class nodes. At the end every
// list must be gone: the context's pool holds nothing, no host string object
// is alive and no foreign block was handed to the pool.
#pragma once

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/call_args.h"
#include "ext/string_service.h"
#include "kernel/kernel.h"
#include "program/program.h"
#include "strings/kernel_global.h"
#include "zr/zrstring.h"

namespace callargstest {

class CallArgsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx3::setKernel(kernel.table());
        zrstring = kernel.table()->loadExtension(kernel.table(), u"zrstring", 8, nullptr);
        ASSERT_NE(zrstring, nullptr);
        program.globalBlock()->zrstring = zrstring;
    }

    void TearDown() override {
        kernel.failAllocation(0);
        EXPECT_EQ(strings.liveObjects(), 0) << "signature objects left behind";
        EXPECT_EQ(kernel.liveBlocks(gcb()->allocator), 0u) << "list blocks left behind";
        EXPECT_EQ(kernel.refusedPointers(), 0u);
        zrRelease(zrstring);
        hx3::setKernel(nullptr);
    }

    zrhxGcb* gcb() { return program.root(); }

    static std::u16string signatureOf(const zrhxCallArgs* list) {
        const zrStringObject* text = list->signature->text;
        return std::u16string(text->text, static_cast<size_t>(text->length));
    }
    static std::vector<zrhxClassInfo*> classesOf(const zrhxCallArgs* list) {
        std::vector<zrhxClassInfo*> out;
        for (const zrhxClassNode* node = list->signature->firstClass; node; node = node->next) out.push_back(node->classInfo);
        return out;
    }

    // 0 when f returned, else the status of the fatal exit; the recovery
    // point is unset again afterwards.
    template <typename F>
    int caught(F f) {
        zrhxRecovery* recovery = program.recovery();
        int status = setjmp(recovery->jump);
        if (status == 0) f();
        std::memset(static_cast<void*>(recovery), 0, sizeof *recovery);
        return status;
    }

    zrhost::Kernel kernel;
    zrhost::StringService strings{kernel};
    zrhost::Program program{kernel};
    void* zrstring = nullptr;
};

inline std::string show(const std::u16string& text) { return zrhost::toUtf8(text.data(), text.size()); }

}  // namespace callargstest
