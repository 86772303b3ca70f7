/*
 * Checks the in-place ASCII case converters, a generic and an AVX build for each direction,
 * against a byte-by-byte reference. The parameterised tests run every build over all byte values
 * and over random buffers at different offsets and lengths, where guarded memory shows any write
 * outside the range. A last test gives the same bytes to both builds and compares the whole
 * buffers. Tests that need AVX2 are skipped on processors without it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "prim_support.h"
#include "primitives/primitives.h"

namespace {

using primtest::counts;
using primtest::GuardedBytes;
using primtest::kMaxOffset;
using primtest::randomByte;

using Convert = void (*)(void*, int64_t);

struct Build {
    const char* name;
    Convert convert;
    bool upper;
    bool needsAvx2;
};

const Build kBuilds[] = {
    {"UpperGeneric", zrMemUpperAsciiGeneric, true, false},
    {"UpperAvx", zrMemUpperAsciiAvx, true, true},
    {"LowerGeneric", zrMemLowerAsciiGeneric, false, false},
    {"LowerAvx", zrMemLowerAsciiAvx, false, true},
};

// Only the 26 letters of the other case move, by 0x20: 0x61 becomes 0x41 for upper. Bytes from
// 0x80 up stay as they are, so text in a multi-byte encoding isn't damaged.
uint8_t reference(uint8_t c, bool upper) {
    if (upper) return c >= 0x61 && c <= 0x7A ? static_cast<uint8_t>(c - 0x20) : c;
    return c >= 0x41 && c <= 0x5A ? static_cast<uint8_t>(c + 0x20) : c;
}

class PrimAsciiCase : public ::testing::TestWithParam<Build> {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, which would otherwise execute
        // instructions the processor lacks.
        if (GetParam().needsAvx2 && !zrCpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    }
};

TEST_P(PrimAsciiCase, EveryByteValueMapsAsTheReference) {
    std::vector<uint8_t> all(256 * 3);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    GetParam().convert(all.data(), static_cast<int64_t>(all.size()));
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], reference(static_cast<uint8_t>(i), GetParam().upper)) << i;
}

TEST_P(PrimAsciiCase, RandomUnalignedBuffersMatchTheReferenceAndStayInBounds) {
    for (int64_t offset = 0; offset < kMaxOffset; ++offset) {
        for (int64_t n : counts()) {
            GuardedBytes area;
            uint8_t* p = area.at(offset);
            for (int64_t i = 0; i < n; ++i) p[i] = randomByte();
            // A count of zero or less gives an empty expectation, so the iterator range stays
            // valid and the converter must change nothing.
            std::vector<uint8_t> expect(p, p + (n > 0 ? n : 0));
            for (auto& c : expect) c = reference(c, GetParam().upper);
            GetParam().convert(p, n);
            EXPECT_TRUE(area.onlyChanged(offset, n)) << offset << " " << n;
            EXPECT_EQ(std::vector<uint8_t>(p, p + expect.size()), expect) << offset << " " << n;
        }
    }
    // A null pointer with a positive count must return without touching memory.
    GetParam().convert(nullptr, 10);
}

INSTANTIATE_TEST_SUITE_P(Builds, PrimAsciiCase, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrimAsciiCaseBuilds, AvxAndGenericAgreeOnTheSameInput) {
    if (!zrCpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    for (int64_t offset = 0; offset < kMaxOffset; ++offset) {
        for (int64_t n : counts()) {
            GuardedBytes a, b;
            // One random byte goes to both buffers, so they start with equal content in this
            // range.
            for (int64_t i = 0; i < n; ++i) a.at(offset)[i] = b.at(offset)[i] = randomByte();
            zrMemLowerAsciiAvx(a.at(offset), n);
            zrMemLowerAsciiGeneric(b.at(offset), n);
            EXPECT_EQ(a.snapshot(), b.snapshot());
            // Works on the lower-cased result of the step above, so the upper-case builds get no
            // capital letters here; the reference tests cover those.
            zrMemUpperAsciiAvx(a.at(offset), n);
            zrMemUpperAsciiGeneric(b.at(offset), n);
            EXPECT_EQ(a.snapshot(), b.snapshot());
        }
    }
}

}  // namespace
