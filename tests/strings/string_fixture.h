// A running program with the host's national-language services and
// associative arrays, its string context, and helpers to make string values
// in any encoding and kind. At the end of every test each string is
// released, and nothing may be left: no pool block (beyond those counted
// in blocksAtStart; a test that makes its context later counts again),
// string manager, profile, array, iterator or lock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "eaa/eaa_host.h"
#include "kernel/kernel.h"
#include "nls/nls_host.h"
#include "program/program.h"
#include "program/string_setup.h"
#include "strings/kernel_global.h"
#include "strings/string_context.h"

namespace strtest {

// Encodings of the host used by the tests.
inline constexpr int32_t kUtf8 = 20;
inline constexpr int32_t kUtf16 = 25;
inline constexpr int32_t kUtf32 = 27;
inline constexpr int32_t kLatin1 = 29;
inline constexpr int32_t kWindows1252 = 30;
inline constexpr int32_t kEbcdic = 77;
inline constexpr int32_t kEucJp = 121;  // one to three bytes a character

inline int64_t sx(uint32_t status) {
    return static_cast<int64_t>(static_cast<int32_t>(status));
}

class StringTest : public ::testing::Test {
protected:
    void SetUp() override {
        nls.install(kernel);
        hx3::setKernel(kernel.table());
        program = std::make_unique<zrhost::Program>(kernel);
        if (makeContext) {
            setup = std::make_unique<zrhost::StringSetup>(*program, kernel.table()->nls, eaa);
            ASSERT_NE(setup->context(), nullptr);
        }
        pool = kernel.createPool("strings under test");
        blocksAtStart = kernel.liveBlocks();
    }

    void TearDown() override {
        nls.clearFaults();
        eaa.clearFaults();
        kernel.failAllocation(0);
        kernel.actAsOtherTask(false);
        for (auto& s : strings) HX3StrRelease(s.get(), 0);
        strings.clear();
        EXPECT_EQ(kernel.liveBlocks(), blocksAtStart) << "pool blocks left behind";
        zrRelease(pool);
        setup.reset();
        EXPECT_EQ(nls.liveObjects(), 0);
        EXPECT_EQ(eaa.liveHashes(), 0);
        EXPECT_EQ(eaa.liveIterators(), 0);
        EXPECT_EQ(kernel.liveLocks(), 0u);
        EXPECT_EQ(kernel.refusedPointers(), 0u) << "a block was handed to a pool that does not own it";
        program.reset();
        hx3::setKernel(nullptr);
    }

    HX3StringContext* ctx() { return program->instance()->stringContext; }
    zrhxGcb* gcb() { return program->root(); }

    // A string taken into use by HX3StrInit with the test's pool and no buffer.
    _HX3String* make(int32_t cei, int64_t maxlen, uint32_t typeFlags = HX3STR_VARYING,
                     uint32_t mode = HX3STRINIT_SETMISSING) {
        strings.push_back(std::make_unique<_HX3String>());
        _HX3String* s = strings.back().get();
        EXPECT_EQ(HX3StrInit(program->globalBlock(), gcb(), cei, pool, nullptr, 0, maxlen, 0, typeFlags, mode, s),
                  0u);
        return s;
    }

    // Writes bytes as the value, directly into the buffer, as a writer that
    // is about to normalise or pad would.
    void put(_HX3String* s, const std::string& bytes) {
        int64_t need = static_cast<int64_t>(bytes.size());
        ASSERT_EQ(HX3StrReserve(s, need > 0 ? need : 1, 0x40000000), 0u);
        ASSERT_GE(s->alloclen, need);
        if (need) std::memcpy(s->s, bytes.data(), bytes.size());
        s->curlen = need;
        s->flags &= ~HX3STR_CACHED_FACTS;
    }

    _HX3String* holding(int32_t cei, int64_t maxlen, uint32_t typeFlags, const std::string& bytes) {
        _HX3String* s = make(cei, maxlen, typeFlags);
        put(s, bytes);
        return s;
    }

    static std::string value(const _HX3String* s) {
        if (s->curlen < 0) return "<null>";
        return std::string(reinterpret_cast<const char*>(s->s), static_cast<size_t>(s->curlen));
    }

    // Slot 0 holds: valid, and nothing reported while checking.
    void expectValid(_HX3String* s) {
        size_t before = program->log().messages().size();
        EXPECT_EQ(s->ops->validate(s), 1) << "flags " << std::hex << s->flags;
        EXPECT_EQ(program->log().messages().size(), before);
    }

    std::vector<uint32_t> codes() { return program->log().codes(); }
    std::vector<zrhost::Message> messages() { return program->log().messages(); }
    void clearLog() { program->log().clear(); }

    static zrhost::MessageArg t(const std::u16string& text) { return zrhost::MessageArg{text}; }
    static zrhost::MessageArg i(int64_t value) { return zrhost::MessageArg{value}; }

    // Set before SetUp to start without a context (tests that create their own).
    bool makeContext = true;

    zrhost::Kernel kernel;
    zrhost::NlsHost nls;
    zrhost::EaaHost eaa;
    std::unique_ptr<zrhost::Program> program;
    std::unique_ptr<zrhost::StringSetup> setup;
    zrPool* pool = nullptr;
    size_t blocksAtStart = 0;
    std::vector<std::unique_ptr<_HX3String>> strings;
};

}  // namespace strtest
