#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel.h"
#include "primitives/primitives.h"
#include "strings/kernel_global.h"

namespace {

// Without national-language services zrWLower uses its built-in table.
class PrimEqualNoCase : public ::testing::Test {
protected:
    void SetUp() override { hx3::setKernel(kernel.table()); }
    void TearDown() override { hx3::setKernel(nullptr); }
    zrhost::Kernel kernel;
};

int32_t equalNoCase(const std::u16string& a, const std::u16string& b) {
    return zrWEqualNoCase(a.data(), static_cast<int64_t>(a.size()), b.data(),
                          static_cast<int64_t>(b.size()));
}

TEST_F(PrimEqualNoCase, ShortTextsAreComparedAfterLowerCasing) {
    EXPECT_EQ(equalNoCase(u"ABC", u"abc"), 1);
    EXPECT_EQ(equalNoCase(u"\u00c0x", u"\u00e0X"), 1);
    EXPECT_EQ(equalNoCase(u"\u10a0", u"\u10d0"), 1);  // Georgian capital and small letter
    EXPECT_EQ(equalNoCase(u"abc", u"abd"), 0);
    EXPECT_EQ(equalNoCase(u"abc", u"abcd"), 0);
    EXPECT_EQ(equalNoCase(u"", u""), 1);
    EXPECT_EQ(zrWEqualNoCase(u"a", -1, u"b", 0), 1);  // a negative length is 0
    EXPECT_EQ(zrWEqualNoCase(nullptr, 0, nullptr, 0), 1);
}

// From 256 units on the texts are lower-cased unit by unit; both paths must
// give the same answers and leave the inputs as they were.
TEST_F(PrimEqualNoCase, LongAndShortPathsAgreeAndInputsStay) {
    for (size_t n : {size_t{255}, size_t{256}, size_t{600}}) {
        std::u16string upper(n, u'Q');
        std::u16string lower(n, u'q');
        upper[n / 2] = u'\u00c9';
        lower[n / 2] = u'\u00e9';
        const std::u16string upperCopy = upper, lowerCopy = lower;
        EXPECT_EQ(equalNoCase(upper, lower), 1) << n;
        EXPECT_EQ(upper, upperCopy);
        EXPECT_EQ(lower, lowerCopy);
        lower[n - 1] = u'r';
        EXPECT_EQ(equalNoCase(upper, lower), 0) << n;
    }
}

}  // namespace
