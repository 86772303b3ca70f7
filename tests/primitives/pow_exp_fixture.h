// A kernel whose raised software exceptions are recorded, handed to the
// runtime for one test; and bit-level helpers for doubles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "exceptions/raise_recorder.h"
#include "kernel/kernel.h"
#include "primitives/pow_exp.h"
#include "strings/kernel_global.h"

namespace powexptest {

inline constexpr double kLargest = std::numeric_limits<double>::max();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Distance in units in the last place of two finite doubles of one sign.
inline uint64_t ulpDistance(double a, double b) {
    const auto ia = static_cast<int64_t>(bitsOf(a));
    const auto ib = static_cast<int64_t>(bitsOf(b));
    return ia > ib ? static_cast<uint64_t>(ia - ib) : static_cast<uint64_t>(ib - ia);
}

class PowExpTest : public ::testing::Test {
protected:
    void SetUp() override { hx3::setKernel(kernel.table()); }
    void TearDown() override { hx3::setKernel(nullptr); }

    // Exactly one exception was raised, with this code, continuable and
    // without arguments; the record is cleared for the next case.
    void expectRaisedOnce(uint32_t code) {
        auto raised = recorder.raised();
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].code, code);
        EXPECT_EQ(raised[0].flags, ZR_EXCEPTION_CONTINUABLE);
        EXPECT_TRUE(raised[0].arguments.empty());
        recorder.clear();
    }
    void expectNothingRaised() { EXPECT_TRUE(recorder.codes().empty()); }

    zrhost::Kernel kernel;
    zrhost::RaiseRecorder recorder{kernel};
};

}  // namespace powexptest
