// Named pools: the pool's name from the runtime context and two texts, its
// cut at the name buffer's end, the size options, and the end of the program
// when no pool can be made.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "codegen/named_pools.h"
#include "fatal_exit.h"
#include "kernel/kernel.h"
#include "program/program.h"
#include "strings/kernel_global.h"

namespace {

using codegentest::caught;

// What the kernel was asked for.
struct PoolRequest {
    int calls = 0;
    zrPoolOptions options{};
    void* contextHandle = reinterpret_cast<void*>(1);
    std::string name;
};
PoolRequest g_request;

zrPool* recordingCreatePool(const zrKernelTable* table, const zrPoolOptions* options, void* contextHandle,
                            const char* name) {
    ++g_request.calls;
    g_request.options = *options;
    g_request.contextHandle = contextHandle;
    g_request.name = name;
    return zrhost::Kernel::of(table).createPool(name);
}

class NamedPools : public ::testing::Test {
protected:
    void SetUp() override {
        g_request = PoolRequest{};
        kernel.mutableTable()->createPool = recordingCreatePool;
        hx3::setKernel(kernel.table());
        pools = kernel.livePools();
    }
    void TearDown() override {
        EXPECT_EQ(kernel.livePools(), pools) << "pools left behind";
        hx3::setKernel(nullptr);
    }

    std::string prefix() {
        char address[32];
        std::snprintf(address, sizeof address, "0x%016" PRIX64,
                      static_cast<uint64_t>(reinterpret_cast<uintptr_t>(program.root())));
        return std::string("HX3|") + address + "|";
    }

    // Makes the pool, checks it is the kernel's, and releases it.
    void makeAndRelease(uint64_t sizeHint, const char* a, const char* b) {
        zrPool* pool = zrhxCreateNamedPool(0xDEADBEEF, program.root(), sizeHint, a, b);
        ASSERT_NE(pool, nullptr);
        EXPECT_TRUE(kernel.ownsPool(pool));
        EXPECT_EQ(g_request.calls, 1);
        EXPECT_EQ(g_request.contextHandle, nullptr);
        zrRelease(pool);
    }

    zrhost::Kernel kernel;
    zrhost::Program program{kernel, 2};
    size_t pools = 0;
};

TEST_F(NamedPools, TheNameIdentifiesTheContextAndBothTexts) {
    makeAndRelease(0, "alpha", "beta");
    EXPECT_EQ(g_request.name, prefix() + "alpha|beta");
    EXPECT_EQ(g_request.name.size(), 4 + 18 + 1 + 5 + 1 + 4);
    EXPECT_TRUE(program.log().messages().empty());
}

TEST_F(NamedPools, EmptyAndMissingTextsLeaveTheirPiecesEmpty) {
    makeAndRelease(0, "", nullptr);
    EXPECT_EQ(g_request.name, prefix() + "|");
}

TEST_F(NamedPools, SizeOptions) {
    const struct {
        uint64_t hint;
        uint32_t flags;
        uint64_t size;
    } cases[] = {
        {0, 0, 0},
        {100, 0x20000, 400},
        {1, 0x20000, 4},
        {UINT64_MAX / 4, 0x20000, (UINT64_MAX / 4) * 4},
        {UINT64_MAX / 4 + 1, 0x20000, UINT64_MAX},  // four times would not fit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        g_request = PoolRequest{};
        makeAndRelease(c.hint, "a", "b");
        EXPECT_EQ(g_request.options.flags, c.flags);
        EXPECT_EQ(g_request.options.reserved0, 0u);
        EXPECT_EQ(g_request.options.reserved1, c.size);  // the size word
        EXPECT_EQ(g_request.options.reserved2, 0u);
    }
}

// A name that would reach 1023 bytes is cut to 1022 ending in four full stops;
// the pieces after the cut are left out. 1022 bytes still fit whole.
TEST_F(NamedPools, LongNamesAreCut) {
    const size_t fixed = prefix().size() + 1;  // and the bar between a and b
    const struct {
        size_t a;
        size_t b;
    } cases[] = {
        {1022 - fixed, 0}, {1022 - fixed - 10, 10}, {1023 - fixed, 0}, {1023 - fixed - 1, 1},
        {1022 - fixed + 1 - 1, 1}, {1000 - fixed, 5000}, {3000, 3}, {1021 - prefix().size(), 3},
        {1022 - prefix().size(), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
        const std::string a(c.a, 'a'), b(c.b, 'b');
        std::string whole = prefix() + a + "|" + b;
        std::string want = whole.size() <= 1022 ? whole : whole.substr(0, 1018) + "....";
        g_request = PoolRequest{};
        makeAndRelease(0, a.c_str(), b.c_str());
        EXPECT_EQ(g_request.name.size(), want.size());
        EXPECT_EQ(g_request.name, want);
    }
}

TEST_F(NamedPools, NoPoolEndsTheProgram) {
    kernel.failPoolCreation(true);
    int status = caught(program.recovery(), [&] {
        zrhxCreateNamedPool(0, program.innermost(), 10, "a", "b");
    });
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(program.log().codes(), std::vector<uint32_t>{0x817FF30A});
    EXPECT_EQ(program.log().messages()[0].via, "reporter");
}

TEST_F(NamedPools, NoPoolAndNoReporterEndsWithTheReporterStatus) {
    kernel.failPoolCreation(true);
    program.dropReporter();
    int status = caught(program.recovery(), [&] { zrhxCreateNamedPool(0, program.root(), 0, "a", "b"); });
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF455u);
    EXPECT_TRUE(program.log().messages().empty());
}

}  // namespace
