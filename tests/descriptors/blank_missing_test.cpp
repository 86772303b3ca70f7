// The blank byte of an encoding and the missing rule of descriptors.
#include "descriptor_fixture.h"

namespace {

using desctest::DescriptorTest;

// Checks which blank belongs to an encoding index and what a descriptor holds once it is set
// missing. A table of indexes drives zrhxCeiBlank and also pins how many host lookups each answer
// costs. The remaining tests set fixed and varying descriptors missing, then look at the length,
// the contents and, for some, the unit just past the end. Null shows as curlen -1, while a
// blank-filled value has its full length.
struct BlankCase {
    int32_t cei;
    uint32_t blank;
    uint64_t hostCalls;  // properties asked of the host
};

// gtest finds this by argument type and names the failing index instead of dumping the struct's
// bytes.
void PrintTo(const BlankCase& c, std::ostream* os) { *os << "cei " << c.cei; }

class BlankTest : public DescriptorTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(BlankTest, ComesFromTheTableOrTheEncodingProperties) {
    const BlankCase& c = GetParam();
    // The counter runs on, so only the difference across the call belongs to this case. Index 77
    // gives 0x40 with no lookup; 94 gives 0x20 after one.
    uint64_t before = nlsHost.calls("zrnlsGetEncodingProperties");
    EXPECT_EQ(zrhxCeiBlank(zrhx()->nls, c.cei), c.blank) << c.cei;
    EXPECT_EQ(nlsHost.calls("zrnlsGetEncodingProperties") - before, c.hostCalls) << c.cei;
}

// The host has no encodings 94, 107, 117 and 248: the runtime's fallback is a space.
INSTANTIATE_TEST_SUITE_P(Borders, BlankTest,
                         ::testing::Values(BlankCase{20, 0x20, 1}, BlankCase{27, 0x20, 1}, BlankCase{28, 0x20, 0},
                                           BlankCase{76, 0x20, 0}, BlankCase{77, 0x40, 0}, BlankCase{93, 0x40, 0},
                                           BlankCase{94, 0x20, 1}, BlankCase{95, 0x40, 0}, BlankCase{106, 0x40, 0},
                                           BlankCase{107, 0x20, 1}, BlankCase{108, 0x40, 0}, BlankCase{113, 0x40, 0},
                                           BlankCase{114, 0x20, 0}, BlankCase{116, 0x20, 0}, BlankCase{117, 0x20, 1},
                                           BlankCase{120, 0x20, 1}, BlankCase{163, 0x20, 0}, BlankCase{164, 0x40, 0},
                                           BlankCase{170, 0x40, 0}, BlankCase{172, 0x20, 1}, BlankCase{247, 0x20, 0},
                                           BlankCase{248, 0x20, 1}, BlankCase{-1, 0x20, 1}));

TEST_F(DescriptorTest, BlankWithoutNationalLanguageServicesFallsBackToASpace) {
    // Index 120 costs a host lookup in the table above, so without services it gets the fallback;
    // 78 still yields 0x40 and so does not depend on them.
    EXPECT_EQ(zrhxCeiBlank(nullptr, 120), 0x20u);
    EXPECT_EQ(zrhxCeiBlank(nullptr, 78), 0x40u);
}

TEST_F(DescriptorTest, MissingFixedNationalIsAllBlanksUnlessAnsi) {
    ZRHXC_STRING& d = national(4, false);
    EXPECT_EQ(zrhxNStrSetMissing(zrhx(), &d), &d);
    EXPECT_EQ(d.curlen, 4);
    // The fifth unit lies past maxlen and has to keep the fill.
    EXPECT_EQ(std::u16string(d.s, 5), u"    #");

    // The option stays set for the rest of the test, so the case without it has to come first.
    zrhx()->options[0] |= ZRHX_OPT0_ANSIMODE;
    ZRHXC_STRING& ansi = national(4, false);
    zrhxNStrSetMissing(zrhx(), &ansi);
    EXPECT_EQ(ansi.curlen, -1);
    // Under the option only the length changes; the four units are not blanked.
    EXPECT_EQ(std::u16string(ansi.s, 4), u"####");
}

TEST_F(DescriptorTest, MissingVaryingIsNullAndLeavesTheBuffer) {
    ZRHXC_CHARSTRING& d = character(29, 10, true, 4);
    std::memcpy(d.s, "abcd", 4);
    d.curlen = 4;
    zrhxCStrSetMissing(zrhx(), &d);
    // Null is told by the length alone, as the old bytes are still in the buffer.
    EXPECT_EQ(d.curlen, -1);
    EXPECT_EQ(std::memcmp(d.s, "abcd", 4), 0);
}

TEST_F(DescriptorTest, MissingFixedCharacterTakesItsEncodingsBlank) {
    struct Case {
        uint32_t cei;
        uint8_t blank;
    };
    for (Case c : {Case{29, 0x20}, Case{77, 0x40}, Case{120, 0x20}}) {
        ZRHXC_CHARSTRING& d = character(c.cei, 3, false);
        zrhxCStrSetMissing(zrhx(), &d);
        EXPECT_EQ(d.curlen, 3);
        EXPECT_EQ(desctest::bytesOf(d), std::string(3, static_cast<char>(c.blank))) << c.cei;
        // The first byte after the three blanks, which the fill must not reach.
        EXPECT_EQ(d.s[3], '#');
    }
}

// Only the program option counts; the runtime context's ANSI bit does not.
TEST_F(DescriptorTest, MissingIgnoresTheContextsAnsiBit) {
    gcb()->flags |= ZRHX_GCB_ANSI;
    ZRHXC_STRING& d = national(2, false);
    zrhxNStrSetMissing(zrhx(), &d);
    // If the context's bit counted like the program option, this would be -1.
    EXPECT_EQ(d.curlen, 2);
}

}  // namespace
