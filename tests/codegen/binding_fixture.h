// A running program with zrstring for the binding lists: frames over test
// scopes, and character descriptors to assign from. At the end every bound
// value, name object and node must be back: the global block's pool holds
// nothing and no host string object is alive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "codegen/binding_list.h"
#include "ext/string_service.h"
#include "fatal_exit.h"
#include "hx3/binding.h"
#include "hx3/vocabulary.h"
#include "kernel/kernel.h"
#include "program/program.h"
#include "strings/kernel_global.h"
#include "symbols_fixture.h"

namespace bindtest {

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx3::setKernel(kernel.table());
        zrstring = kernel.table()->loadExtension(kernel.table(), u"zrstring", 8, nullptr);
        ASSERT_NE(zrstring, nullptr);
        zrhx()->zrstring = zrstring;
        gcb()->frames = frames;
    }

    void TearDown() override {
        kernel.failAllocation(0);
        zrhxBindListFree(zrhx(), gcb(), 1);
        EXPECT_EQ(strings.liveObjects(), 0) << "name objects left behind";
        EXPECT_EQ(kernel.liveBlocks(zrhx()->pool), 0u) << "nodes or values left behind";
        EXPECT_EQ(kernel.refusedPointers(), 0u);
        zrRelease(zrstring);
        hx3::setKernel(nullptr);
    }

    zrhxGlobalBlock* zrhx() { return program.globalBlock(); }
    zrhxGcb* gcb() { return program.root(); }

    // Pushes a frame over the scope.
    zrhxFrame* push(codegentest::Scope& scope) {
        zrhxFrame* frame = &frames[gcb()->frameDepth++];
        *frame = zrhxFrame{};
        frame->symbols = scope.table();
        return frame;
    }

    static std::vector<zrhxBindNode*> nodes(const zrhxFrame* frame) {
        std::vector<zrhxBindNode*> out;
        for (zrhxBindNode* n = frame->bindList; n; n = n->next) out.push_back(n);
        return out;
    }
    static std::u16string nameOf(const zrhxBindNode* node) {
        return std::u16string(node->name->text, static_cast<size_t>(node->name->length));
    }
    static std::string valueOf(const zrhxBindNode* node) {
        if (node->value.curlen < 0) return "<null>";
        return std::string(reinterpret_cast<const char*>(node->value.s), static_cast<size_t>(node->value.curlen));
    }

    // A fixed character descriptor over the bytes, in encoding 0.
    const ZRHXC_CHARSTRING* source(const std::string& bytes) {
        std::string& kept = texts_.emplace_back(bytes);
        ZRHXC_CHARSTRING& d = sources_.emplace_back();
        d.curlen = static_cast<int64_t>(kept.size());
        d.maxlen = d.curlen;
        d.alloclen = d.curlen;
        d.s = reinterpret_cast<uint8_t*>(kept.data());
        d.zrhx = zrhx();
        return &d;
    }

    zrhost::Kernel kernel;
    zrhost::StringService strings{kernel};
    zrhost::Program program{kernel};
    void* zrstring = nullptr;
    zrhxFrame frames[4]{};

private:
    std::deque<std::string> texts_;
    std::deque<ZRHXC_CHARSTRING> sources_;
};

}  // namespace bindtest
