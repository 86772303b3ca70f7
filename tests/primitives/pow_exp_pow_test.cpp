// zrDblPow: its roads by base and exponent, what each raises, and the
// results beyond the double range.
#include <cmath>
#include <string>

#include "pow_exp_fixture.h"

namespace powexptest {
namespace {

// Built from its bit pattern by memcpy, so that results can be compared with it bit for bit.
const double kDot = [] {
    double d;
    std::memcpy(&d, &ZR_DBL_MISSING_DOT_BITS, sizeof d);
    return d;
}();

struct PowCase {
    double x;
    double y;
    double expected;  // compared bit for bit
};

// std::to_string prints six decimals, so a base of -1e-300 shows as -0.000000 and 1.0000001 as
// 1.000000. Look at the case table, not only the message, when such a case fails.
std::string describe(const PowCase& c) {
    return "pow(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

// Compares bits because == would accept -0.0 for 0.0 and would never accept a NaN, even the
// expected one.
void expectExact(const PowCase& c, double got) {
    EXPECT_EQ(bitsOf(got), bitsOf(c.expected)) << describe(c) << " gave " << got;
}

TEST_F(PowExpTest, ZeroBaseGivesOneForZeroExponentAndZeroOtherwise) {
    const PowCase cases[] = {
        {0.0, 0.0, 1.0},    {-0.0, 0.0, 1.0},   {0.0, -0.0, 1.0},  {0.0, -1.0, 0.0},
        {-0.0, 3.0, 0.0},   {-0.0, -3.0, 0.0},  {0.0, 0.5, 0.0},   {0.0, kNaN, 0.0},
        {0.0, -kInf, 0.0},  {0.0, 3e9, 0.0},    {-0.0, -3e9, 0.0},
    };
    for (const auto& c : cases) expectExact(c, zrDblPow(c.x, c.y));
    expectNothingRaised();
}

// Covers integers up to 2147483647 in size, where the sign follows the parity of the exponent. A
// negative exponent gives a reciprocal: (-0.5)^-3 is 1 / -0.125 = -8, and (-inf)^-3 is -0.0. An
// exponent of zero gives 1 even for a NaN base.
TEST_F(PowExpTest, IntegralExponentsMultiplyWithoutRaising) {
    const PowCase cases[] = {
        {2.0, 10.0, 1024.0},
        {2.0, -2.0, 0.25},
        {-2.0, 3.0, -8.0},
        {-2.0, 4.0, 16.0},
        {5.0, 0.0, 1.0},
        {-5.0, -0.0, 1.0},
        {kNaN, 0.0, 1.0},
        {1.5, 3.0, 3.375},
        {-0.5, -3.0, -8.0},
        {1.0, -2147483647.0, 1.0},
        {-1.0, 2147483647.0, -1.0},
        {-1.0, -2147483646.0, 1.0},
        {10.0, 400.0, kInf},            // overflow gives infinity
        {-10.0, 401.0, -kInf},
        {2.0, 2147483647.0, kInf},
        {0.5, -2147483647.0, kInf},
        {10.0, -400.0, 0.0},            // underflow
        {kInf, 2.0, kInf},
        {-kInf, 3.0, -kInf},
        {-kInf, -3.0, -0.0},
        {3.0, 1.0, 3.0},
        {3.0, -1.0, 1.0 / 3.0},
    };
    for (const auto& c : cases) expectExact(c, zrDblPow(c.x, c.y));
    expectNothingRaised();
}

// The limit is on the exponent's size, not on whether it is an integer: 2147483648 is even, yet
// one past the limit, so it raises like 0.5 does. The result after resuming is the positive
// largest double in each case.
TEST_F(PowExpTest, NegativeBaseWithoutASmallIntegralExponentRaises) {
    const PowCase cases[] = {
        {-8.0, 1.0 / 3.0, kLargest},
        {-2.0, 3e9, kLargest},  // an even integer, but beyond 2147483647
        {-2.0, -3e9, kLargest},
        {-2.0, 2147483648.0, kLargest},
        {-1.0, 0.5, kLargest},
        {-kInf, 0.5, kLargest},
        {-2.0, kInf, kLargest},
        {-0.5, -kInf, kLargest},
        {-1e-300, 2.5, kLargest},
    };
    for (const auto& c : cases) {
        expectExact(c, zrDblPow(c.x, c.y));
        // Clears the record after each case, so an exception can't be counted for the next one. If
        // the count is wrong, the helper returns before clearing, and the cases that follow may
        // then fail too.
        expectRaisedOnce(ZR_EXC_NEGATIVE_BASE);
    }
}

TEST_F(PowExpTest, HugeExponentsGoThroughTheExponential) {
    // Overflow raises and gives the largest double.
    const PowCase raising[] = {
        {2.0, 3e9, kLargest},  {0.5, -3e9, kLargest}, {kInf, 3e9, kLargest},
        {2.0, kInf, kLargest}, {0.5, -kInf, kLargest}, {1.0000001, 1e11, kLargest},
    };
    for (const auto& c : raising) {
        expectExact(c, zrDblPow(c.x, c.y));
        expectRaisedOnce(ZR_EXC_FLOAT_OVERFLOW);
    }
    // Underflow and the base 1 raise nothing.
    const PowCase quiet[] = {
        {0.5, 3e9, 0.0},  {2.0, -3e9, 0.0}, {kInf, -3e9, 0.0}, {0.5, kInf, 0.0},
        {2.0, -kInf, 0.0}, {1.0, 3e9, 1.0},  {1.0, kInf, 1.0},  {1.0, -kInf, 1.0},
    };
    for (const auto& c : quiet) expectExact(c, zrDblPow(c.x, c.y));
    // In range: e to the power y * ln x.
    const double x = 1.0 + 1e-10;
    const double y = 3e9;
    EXPECT_EQ(bitsOf(zrDblPow(x, y)), bitsOf(zrDblExp(y * std::log(x))));
    EXPECT_NEAR(zrDblPow(x, y), std::pow(x, y), 1e-12);
    // This exponent has a fraction, but its size is beyond 2147483647, so it must take the
    // exponential road and not the fractional one.
    EXPECT_EQ(bitsOf(zrDblPow(1.0 - 1e-10, -2147483648.5)),
              bitsOf(zrDblExp(-2147483648.5 * std::log(1.0 - 1e-10))));
    expectNothingRaised();
}

// Overflow here gives the missing value and raises nothing, unlike the integral road, which gives
// infinity, and the huge exponents, which raise and give the largest double. Moving the border
// between the roads would therefore change results that callers can see.
TEST_F(PowExpTest, FractionalExponentsOfPositiveBases) {
    const PowCase cases[] = {
        {4.0, 0.5, 2.0},
        {2.0, 0.5, std::sqrt(2.0)},  // correctly rounded
        {1.0, 0.3, 1.0},
        {1.0, -1e9 - 0.5, 1.0},
        {kInf, 0.5, kInf},
        {kInf, 1.5, kInf},
        {kInf, -1.5, 0.0},
        {4.0, 1.5, 8.0},
        {10.0, 400.5, kDot},         // overflow gives the missing value "."
        {2.0, 1024.5, kDot},
        {1e300, 1.5, kDot},
        {0.5, -1024.25, kDot},
        {10.0, -400.5, 0.0},         // underflow
        {2.0, -1075.5, 0.0},
        {1e-300, 3.5, 0.0},
    };
    for (const auto& c : cases) expectExact(c, zrDblPow(c.x, c.y));
    expectNothingRaised();
}

TEST_F(PowExpTest, FractionalPowersNearTheEdgesOfTheRange) {
    // Just inside the top: finite and as the library says.
    const double top[][2] = {{2.0, 1023.5}, {2.0, 1023.99999}, {10.0, 308.25}};
    for (const auto& p : top) {
        const double got = zrDblPow(p[0], p[1]);
        EXPECT_TRUE(std::isfinite(got)) << p[1];
        EXPECT_LE(ulpDistance(got, std::pow(p[0], p[1])), 1u) << p[1];
    }
    EXPECT_EQ(bitsOf(zrDblPow(2.0, 1024.00001)), ZR_DBL_MISSING_DOT_BITS);
    // Into the subnormal range, scaled at the end.
    const double bottom[][2] = {{2.0, -1022.5}, {2.0, -1050.25}, {2.0, -1074.5}, {10.0, -320.5}};
    for (const auto& p : bottom) {
        const double got = zrDblPow(p[0], p[1]);
        const double want = std::pow(p[0], p[1]);
        EXPECT_GT(got, 0.0) << p[1];
        EXPECT_LE(ulpDistance(got, want), 1u) << p[1];
    }
    // Subnormal bases.
    const double tiny = 4.9406564584124654e-324;
    EXPECT_LE(ulpDistance(zrDblPow(tiny, 0.25), std::pow(tiny, 0.25)), 1u);
    EXPECT_LE(ulpDistance(zrDblPow(1e-310, -0.75), std::pow(1e-310, -0.75)), 1u);
    expectNothingRaised();
}

// Leaves out the two pairs where a NaN doesn't win, a zero base and a zero exponent, which are
// tested above. A NaN exponent with base -2 must not raise the negative-base exception.
TEST_F(PowExpTest, NaNArgumentsGiveNaNWithoutRaising) {
    const double pairs[][2] = {{kNaN, 0.5}, {kNaN, 3.0}, {2.0, kNaN}, {-2.0, kNaN},
                               {kNaN, 3e9}, {kNaN, kNaN}};
    for (const auto& p : pairs) EXPECT_TRUE(std::isnan(zrDblPow(p[0], p[1]))) << p[0] << " " << p[1];
    expectNothingRaised();
}

// The extra-precision road agrees with the library's correctly rounded power
// to within one unit in the last place, over bases and exponents spread
// across the range.
TEST_F(PowExpTest, FractionalPowersFollowTheLibraryPower) {
    // A fixed seed makes each run use the same pairs, so a failure can be repeated. It must not be
    // zero, because shifts and exclusive ors would then give zero for ever.
    uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // Keeps the top 53 bits, which a double holds exactly, and scales them into 0 up to but not
    // including 1.
    auto uniform = [&next] { return static_cast<double>(next() >> 11) * 0x1p-53; };
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        const double x = std::exp2(uniform() * 2000.0 - 1000.0) * (1.0 + uniform());
        double y = (uniform() * 2.0 - 1.0) * std::exp2(uniform() * 12.0 - 6.0);
        // Gives multiples of one eighth: 1.3 becomes 10 / 8 + 0.125 = 1.375. It can also land on
        // an integer, as 0.9 becomes 1.0, which the next line drops.
        if (i % 4 == 0) y = std::floor(y * 8.0) / 8.0 + 0.125;  // short exponents
        if (y == std::trunc(y) || y == 0.5) continue;
        const double want = std::pow(x, y);
        // Out-of-range and subnormal results are covered by the edge tests, and ulpDistance needs
        // finite values of one sign.
        if (!std::isfinite(want) || want == 0.0 || std::fabs(want) < 0x1p-1022) continue;
        const double got = zrDblPow(x, y);
        ASSERT_LE(ulpDistance(got, want), 1u) << "pow(" << x << ", " << y << ")";
        ++compared;
    }
    // Makes sure the skips above haven't emptied the test: at least half of the 200000 pairs must
    // have been compared.
    EXPECT_GT(compared, 100000);
    // Bases close to 1, where the logarithm needs its extra precision.
    for (int i = 1; i <= 2000; ++i) {
        // Adding a multiple of 2^-40 to 1 is exact in a double, so the base has no rounding error
        // of its own. Its reciprocal tests the same distance on the other side of 1.
        const double x = 1.0 + i * 0x1p-40;
        const double y = 12345.678 + i;
        ASSERT_LE(ulpDistance(zrDblPow(x, y), std::pow(x, y)), 1u) << x;
        ASSERT_LE(ulpDistance(zrDblPow(1.0 / x, y), std::pow(1.0 / x, y)), 1u) << x;
    }
    expectNothingRaised();
}

}  // namespace
}  // namespace powexptest
