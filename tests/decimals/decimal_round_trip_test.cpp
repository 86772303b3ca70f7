// Every value the decimal service holds goes into text and back through the
// runtime without refusal: the longest texts into national descriptors on
// the in-place and the local path, into character descriptors with and
// without the work descriptor, and every held value of the service's table
// of cases. Character text is read through a descriptor of the runtime's own
// when there is no work descriptor.
#include <string>

#include "decimal_fixture.h"
#include "service_cases.h"

namespace {

using desctest::bytesOf;
using desctest::textOf;
using dectest::DecimalTest;

std::u16string longest(int n, char16_t digit) { return std::u16string(static_cast<size_t>(n), digit); }

struct LongCase {
    const char* name;
    std::u16string value;
    int64_t maxlen;
    int64_t alloclen;  // 0: a fixed target
};

class DecimalLongText : public DecimalTest, public ::testing::WithParamInterface<LongCase> {};

TEST_P(DecimalLongText, GoesIntoTheTargetAndBackWhole) {
    const LongCase& c = GetParam();
    zrhxDecimal d = dec(c.value);
    std::u16string shown = text(d);
    ZRHXC_STRING& target = national(c.maxlen, c.alloclen > 0, c.alloclen);
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &target);
    EXPECT_EQ(textOf(target), shown);
    EXPECT_TRUE(codes().empty());

    zrhxDecimal back = sentinel();
    zrhxIndicator indicator = 0;
    zrhxDecFromNStr(zrhx(), gcb(), &target, &back, &indicator);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(back), shown);

    ZRHXC_CHARSTRING& bytes = character(20, c.maxlen, true, 8);
    zrhxCStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &bytes);
    EXPECT_EQ(bytesOf(bytes), std::string(shown.begin(), shown.end()));
    program->instance()->workNStr = nullptr;
    ZRHXC_CHARSTRING& own = character(20, c.maxlen, true, 8);
    zrhxCStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &own);
    EXPECT_EQ(bytesOf(own), std::string(shown.begin(), shown.end()));
    zrhxDecFromCStr(zrhx(), gcb(), &own, &back, &indicator);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(back), shown);
    EXPECT_TRUE(codes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalLongText,
    ::testing::Values(
        // A buffer of 62 units or more converts in place; a longer text
        // grows the target instead of failing.
        LongCase{"PastAnInPlaceBuffer", u"1.5E-70", 100, 62},
        LongCase{"SmallestExponent", u"-1.5E-99", 200, 62},
        LongCase{"SubnormalOfEveryDigit", u"-1" + longest(63, u'2') + u"E-162", 200, 100},
        LongCase{"LocalPathGrows", u"-1" + longest(63, u'2') + u"E-162", 300, 4},
        LongCase{"LargestValue", u"9" + longest(63, u'9') + u"E+36", 200, 62},
        LongCase{"ZeroOfTheSmallestExponent", u"0E-162", 170, 62},
        LongCase{"FixedTarget", u"-1.5E-99", 120, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A scale without a precision adds zeros to the longest text as well.
TEST_F(DecimalTest, ScaleOnTheLongestTextGoesThrough) {
    zrhxDecimal d = dec(u"1E-162");
    ZRHXC_STRING& target = national(400, true, 62);
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 200, &d, 0, &target);
    EXPECT_EQ(textOf(target), u"0." + longest(161, u'0') + u"1" + longest(38, u'0'));
    zrhxDecimal zero = dec(u"0E-162");
    // Zeros up to the 52 digits of a value shown without a precision.
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 250, &zero, 0, &target);
    EXPECT_EQ(textOf(target), u"0." + longest(213, u'0'));
    EXPECT_TRUE(codes().empty());
}

// Every value of the table that the service holds, through a varying
// national descriptor whose buffer starts at 62 units.
TEST_F(DecimalTest, EveryHeldValueOfTheTableGoesThrough) {
    size_t checked = 0;
    for (const auto& row : dectest::caseRows('P')) {
        zrhxDecimal d = dectest::caseValue(row.fields[3]);
        if (!dectest::held(d) || (dectest::caseStatus(row.fields[4]) & ZRDECNM_ERRORS)) continue;
        SCOPED_TRACE("line " + std::to_string(row.line));
        ZRHXC_STRING& target = national(300, true, 62);
        zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &target);
        ASSERT_GT(target.curlen, 0);
        zrhxDecimal back = sentinel();
        zrhxIndicator indicator = 0;
        zrhxDecFromNStr(zrhx(), gcb(), &target, &back, &indicator);
        ASSERT_EQ(indicator, 24);
        zrhxDecimal order;
        service->vt->compare(&order, &d, &back, service->defaultStatus);
        EXPECT_NE(service->vt->isZero(&order), 0u) << std::string(row.fields[3]);
        zrPoolFree(target.pool, target.s);
        ++checked;
    }
    EXPECT_GT(checked, 500u);
    EXPECT_TRUE(codes().empty());
}

// Without a work descriptor a character descriptor is read through one of
// the runtime's own: the value is converted, whatever its length, and its
// buffer is given back.
TEST_F(DecimalTest, FromACharacterDescriptorWithoutTheWorkDescriptor) {
    program->instance()->workNStr = nullptr;
    size_t blocks = kernel.liveBlocks();
    const struct {
        std::string bytes;
        std::u16string value;
    } cases[] = {{"  -8.5 ", u"-8.5"}, {std::string(300, '0') + "7.25", u"7.25"}, {"1E+2", u"100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        zrhxDecimal d = sentinel();
        zrhxIndicator indicator = 0;
        ZRHXC_CHARSTRING& source = characterOf(20, c.bytes);
        EXPECT_EQ(zrhxDecFromCStr(zrhx(), gcb(), &source, &d, &indicator), &d);
        EXPECT_EQ(indicator, 24);
        EXPECT_EQ(text(d), c.value);
    }
    EXPECT_EQ(kernel.liveBlocks(), blocks);

    ZRHXC_CHARSTRING& blank = characterOf(20, "   ");
    zrhxDecimal n = sentinel();
    zrhxIndicator indicator = 0;
    zrhxDecFromCStr(zrhx(), gcb(), &blank, &n, &indicator);
    EXPECT_EQ(indicator, -1);
    EXPECT_TRUE(same(n, sentinel()));
    blank.curlen = -1;
    zrhxDecFromCStr(zrhx(), gcb(), &blank, &n, &indicator);
    EXPECT_EQ(indicator, -1);
    EXPECT_TRUE(same(n, sentinel()));
    EXPECT_TRUE(codes().empty());
}

// Character text as long as the work descriptor or longer would be cut
// into another number there: it is read whole instead, with the work
// descriptor and without it, and no buffer is left behind.
TEST_F(DecimalTest, CharacterTextPastTheWorkDescriptorKeepsItsValue) {
    ASSERT_EQ(work->maxlen, 1000);
    const struct {
        std::string bytes;
        std::u16string value;
    } cases[] = {{std::string(1200, '0') + "5", u"5"},
                 {std::string("5").append(1199, ' '), u"5"},
                 {std::string(999, '0') + "7", u"7"},
                 {std::string("-").append(998, '0').append("7"), u"-7"},
                 {std::string(998, ' ') + "12", u"12"},
                 {std::string(40000, '0') + "1.5E+1", u"15"},
                 {std::string("  0.").append(3000, '0').append("25E+3002  "), u"25"}};
    for (bool withWork : {true, false}) {
        program->instance()->workNStr = withWork ? work : nullptr;
        for (uint32_t cei : {20u, 121u}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "work " << withWork << " cei " << cei << " bytes " << c.bytes.size());
                size_t blocks = kernel.liveBlocks();
                ZRHXC_CHARSTRING& source = characterOf(cei, c.bytes);
                zrhxDecimal d = sentinel();
                zrhxIndicator indicator = 0;
                zrhxDecFromCStr(zrhx(), gcb(), &source, &d, &indicator);
                EXPECT_EQ(indicator, 24);
                EXPECT_EQ(text(d), c.value);
                if (!withWork) {
                    EXPECT_EQ(kernel.liveBlocks(), blocks);
                }
            }
        }
    }
    EXPECT_EQ(codes(), std::vector<uint32_t>{});
}

}  // namespace
