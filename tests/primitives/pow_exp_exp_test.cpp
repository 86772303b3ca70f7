// zrDblExp: its limits, the raised overflow, and its accuracy.
#include <cmath>
#include <cstddef>

#include "pow_exp_fixture.h"

namespace powexptest {
namespace {

struct ExpCase {
    const char* name;
    double x;
    double expected;
};

TEST_F(PowExpTest, ExpLimitsGiveExactResultsWithoutRaising) {
    const ExpCase cases[] = {
        {"zero", 0.0, 1.0},
        {"negative zero", -0.0, 1.0},
        {"tiny positive", 1e-21, 1.0},
        {"tiny negative", -1e-21, 1.0},
        {"just below the tiny bound", 2.7105e-20, 1.0},
        {"below the zero bound", -709.0, 0.0},
        {"just below the zero bound", -708.3964186, 0.0},
        {"minus infinity", -kInf, 0.0},
        {"one", 1.0, std::exp(1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double got = zrDblExp(c.x);
        if (c.expected == 1.0 || c.expected == 0.0)
            EXPECT_EQ(bitsOf(got), bitsOf(c.expected));
        else
            EXPECT_LE(ulpDistance(got, c.expected), 1u);
    }
    expectNothingRaised();
}

TEST_F(PowExpTest, ExpNearTheBoundsStaysInRangeWithoutRaising) {
    // Just above the zero bound the result is small but normal.
    const double low = zrDblExp(-708.39);
    EXPECT_GT(low, 0.0);
    EXPECT_NEAR(low / std::exp(-708.39), 1.0, 1e-12);
    // Just below the ln of the largest double the result is finite.
    const double high = zrDblExp(709.78);
    EXPECT_TRUE(std::isfinite(high));
    EXPECT_NEAR(high / std::exp(709.78), 1.0, 1e-12);
    // The overflow bound itself does not raise.
    EXPECT_FALSE(std::isnan(zrDblExp(709.78271289339)));
    expectNothingRaised();
}

TEST_F(PowExpTest, ExpAboveTheBoundRaisesOverflowAndResumesBeyondTheRange) {
    const double xs[] = {710.0, 709.7827128934, 800.0, 1e300, kInf};
    for (double x : xs) {
        SCOPED_TRACE(x);
        EXPECT_EQ(zrDblExp(x), kInf);
        expectRaisedOnce(ZR_EXC_FLOAT_OVERFLOW);
    }
}

TEST_F(PowExpTest, ExpOfNaNIsNaNWithoutRaising) {
    EXPECT_TRUE(std::isnan(zrDblExp(kNaN)));
    EXPECT_TRUE(std::isnan(zrDblExp(-kNaN)));
    expectNothingRaised();
}

// The rational approximation is close to the library's exponential over the
// whole range; the single-constant reduction loses a little as |k| grows.
TEST_F(PowExpTest, ExpFollowsTheLibraryExponential) {
    for (int i = 0; i <= 20000; ++i) {
        const double x = -708.0 + i * (1417.0 / 20000.0);
        const double want = std::exp(x);
        const double got = zrDblExp(x);
        const double tolerance = std::fabs(x) <= 1.0 ? 4e-16 : 2e-13;
        ASSERT_NEAR(got / want, 1.0, tolerance) << "x = " << x;
    }
    for (int i = -1000; i <= 1000; ++i) {
        const double x = i * 1e-3;
        ASSERT_LE(ulpDistance(zrDblExp(x), std::exp(x)), 2u) << "x = " << x;
    }
    expectNothingRaised();
}

// Without a way to raise, the overflow goes on as after a resumed handler.
TEST_F(PowExpTest, OverflowWithoutARaiseServiceGoesOn) {
    auto* table = kernel.mutableTable();
    auto saved = table->raiseException;
    table->raiseException = nullptr;
    EXPECT_EQ(zrDblExp(710.0), kInf);
    EXPECT_EQ(zrDblPow(2.0, 3e9), kLargest);
    table->raiseException = saved;

    // A kernel table made before the raise slot existed is not read past its size.
    const uint32_t size = table->size;
    table->size = static_cast<uint32_t>(offsetof(zrKernelTable, raiseException));
    EXPECT_EQ(zrDblExp(710.0), kInf);
    EXPECT_EQ(zrDblPow(-8.0, 1.0 / 3.0), kLargest);
    table->size = size;

    hx3::setKernel(nullptr);
    EXPECT_EQ(zrDblExp(710.0), kInf);
    EXPECT_EQ(zrDblPow(-2.0, 3e9), kLargest);
    hx3::setKernel(kernel.table());
    expectNothingRaised();
}

}  // namespace
}  // namespace powexptest
