// The character functions on the stand-in host's own national-language
// services: every unit against ICU, whose answers those services pass on.
#include "chars_fixture.h"
#include "nls/nls_host.h"

namespace charstest {
namespace {

class CharsOnHostNls : public ::testing::Test {
protected:
    // The runtime finds its services only through the kernel table set here, and TearDown clears
    // that pointer before the members are destroyed, so no later test can reach a dead kernel
    // through it.
    void SetUp() override {
        host.install(kernel);
        hx3::setKernel(kernel.table());
    }
    void TearDown() override { hx3::setKernel(nullptr); }

    zrhost::Kernel kernel;
    zrhost::NlsHost host;  // destroyed first: it releases the zrnlsudb handle
};

// Expected value for one unit. A surrogate is half of a pair and has no case of its own, so it
// comes back as it is, and a mapping above U+FFFF would be cut by the cast, so the unit is kept
// instead.
char16_t icuUnit(UChar32 (*map)(UChar32), char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
    const UChar32 mapped = map(unit);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

TEST_F(CharsOnHostNls, CaseMappingOfEveryUnit) {
    for (uint32_t c = 0x80; c < 0x10000; ++c) {
        const auto u = static_cast<char16_t>(c);
        ASSERT_EQ(mapped(zrWLower, u), icuUnit(u_tolower, u)) << "U+" << std::hex << c;
        ASSERT_EQ(mapped(zrWUpper, u), icuUnit(u_toupper, u)) << "U+" << std::hex << c;
    }
    // One service call for each of the 65408 units from U+0080 up. The ASCII letter Q is then
    // mapped without moving the count, so ASCII must be answered without the services.
    EXPECT_EQ(host.calls("zrnlsCharLower"), 0x10000u - 0x80);
    EXPECT_EQ(mapped(zrWLower, u'Q'), u'q');
    EXPECT_EQ(host.calls("zrnlsCharLower"), 0x10000u - 0x80);
}

TEST_F(CharsOnHostNls, ClassesOfEveryUnitNeedTheLoadedDatabase) {
    const struct {
        int32_t (*function)(uint32_t);
        uint32_t mask;
    } classifiers[] = {{zrWIsDigit, 0x40},        {zrWIsLower, 0x2},       {zrWIsUpper, 0x1},
                       {zrWIsAlpha, 0x60007},     {zrWIsAlnum, 0x60047},   {zrWIsPrint, 0x3ffe03ff},
                       {zrWIsPunct, 0x3f80000},   {zrWIsGraph, 0xfffe81ff}, {zrWIsCntrl, 0x3c00}};
    for (const auto& f : classifiers) {
        for (uint32_t c = 0x80; c < 0x10000; ++c)
            ASSERT_EQ(f.function(c), (icuClassBit(c) & f.mask) != 0 ? 1 : 0)
                << std::hex << f.mask << " U+" << c;
    }
    // Nine classifiers over 65408 units each still load the database just once.
    EXPECT_EQ(kernel.loads("zrnlsudb"), 1);
    EXPECT_EQ(zrWIsXDigit(0xFF26), 1);
    // U+0967 is a Devanagari digit, so any decimal digit counts as hexadecimal, not only the ASCII
    // and fullwidth ones.
    EXPECT_EQ(zrWIsXDigit(0x0967), 1);
    EXPECT_EQ(zrWIsXDigit(0x00C0), 0);
}

}  // namespace
}  // namespace charstest
