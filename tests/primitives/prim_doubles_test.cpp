/*
 * Checks that the scan for missing doubles goes by bit pattern, not by NaN-ness, and that its
 * count bounds what it reads: ordinary NaNs and empty ranges answer 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "primitives/primitives.h"

namespace {

double fromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

TEST(PrimDoubles, AnyMissingFindsTheTopSixteenBitsAllOnesAnywhere) {
    const double missing = fromBits(0xFFFFD20000000000ull);
    for (int at = 0; at < 5; ++at) {
        double values[5] = {1.0, -2.5, 0.0, std::numeric_limits<double>::quiet_NaN(), -0.0};
        EXPECT_EQ(zrDblAnyMissing(values, 5), 0);
        values[at] = missing;
        EXPECT_EQ(zrDblAnyMissing(values, 5), 1) << at;
        // The count stops just before the marked element, so a scan reading one too far would
        // answer 1.
        EXPECT_EQ(zrDblAnyMissing(values, at), 0) << at;
    }
    const double almost = fromBits(0xFFFE000000000000ull);  // a NaN, not a missing value
    EXPECT_EQ(zrDblAnyMissing(&almost, 1), 0);
    EXPECT_EQ(zrDblAnyMissing(&missing, 0), 0);
    EXPECT_EQ(zrDblAnyMissing(&missing, -1), 0);
    EXPECT_EQ(zrDblAnyMissing(nullptr, 3), 0);
}

}  // namespace
