// Decimals as text: the scale handed to the service for a decimal shown
// without a precision, the null indicator, the in-place and local-buffer
// paths into national targets, the character twin, and the messages of a
// failed conversion with the empty text it leaves.
#include <csetjmp>
#include <string>

#include "decimal_fixture.h"

namespace {

using desctest::bytesOf;
using desctest::textOf;
using dectest::DecimalTest;

// The digits run from 1 to 9 and start again, so 11 of them give 12345678912. No zero occurs, so
// there is no leading zero that would make the value shorter than n digits.
std::u16string digits(int n) {
    std::u16string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(u'1' + i % 9));
    return s;
}

// One call seen from both sides: the scale the caller gives, the scale that arrives at the
// service, and the text that results. A passed scale of -1 asks for no padding.
struct ScaleCase {
    const char* name;
    std::u16string value;
    int32_t precision;
    int32_t scale;
    int32_t passed;      // the scale the service gets
    std::u16string text;
};

class DecimalScaleRule : public DecimalTest, public ::testing::WithParamInterface<ScaleCase> {};

// The spy records the arguments of the service call, so a wrong scale shows up even where the text
// would come out right.
TEST_P(DecimalScaleRule, PassesTheScaleAndShowsTheText) {
    const ScaleCase& c = GetParam();
    zrhxDecimal d = dec(c.value);
    dectest::Spy& spy = this->spy();
    char16_t buffer[100];
    int32_t n = zrhxDecToWide(zrhx(), gcb(), c.precision, c.scale, &d, 0, buffer, 100, 0);
    EXPECT_EQ(spy.scale, c.passed);
    EXPECT_EQ(spy.precision, c.precision);
    EXPECT_EQ(spy.capacity, 100);
    EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(n)), c.text);
    EXPECT_TRUE(codes().empty());
}

// Without a precision a positive scale only adds zeros, up to 52 digits in all. A value of 50
// digits, one of them fractional, can gain two, so scale 4 is passed as 3. Where no zero can be
// added, -1 is passed and the digits stay. With a precision the scale goes through unchanged and
// the service rounds to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalScaleRule,
    ::testing::Values(
        ScaleCase{"OneFractionalDigitGainsZeros", u"1.5", 0, 2, 2, u"1.50"},
        ScaleCase{"MoreFractionalDigitsThanTheScaleKeepsThem", u"1.234", 0, 2, -1, u"1.234"},
        ScaleCase{"AsManyFractionalDigitsAsTheScale", u"1.23", 0, 2, -1, u"1.23"},
        ScaleCase{"FiftyOneDigitsGainOneZero", digits(51), 0, 4, 1, digits(51) + u".0"},
        ScaleCase{"FiftyTwoDigitsGainNone", digits(52), 0, 4, -1, digits(52)},
        ScaleCase{"FiftyDigitsWithOneFractionalGainTwo", digits(49) + u".5", 0, 4, 3, digits(49) + u".500"},
        ScaleCase{"ScaleZeroPassesAsGiven", u"2.75", 0, 0, 0, u"2.75"},
        ScaleCase{"NegativeScalePassesAsGiven", u"2.75", 0, -1, -1, u"2.75"},
        ScaleCase{"PrecisionRoundsToTheScale", u"123.456", 5, 2, 2, u"123.46"},
        ScaleCase{"PrecisionPadsToTheScale", u"-7", 4, 2, 2, u"-7.00"},
        ScaleCase{"ZeroWithAScale", u"0", 0, 3, 3, u"0.000"}),
    [](const auto& info) { return std::string(info.param.name); });

// Of the negative indicators tried here, -1 alone means null; the missing indicator and -62 still
// convert the value. This differs from the sum and pick functions, which skip special missing
// items as well. For a null the buffer is left untouched.
TEST_F(DecimalTest, OnlyTheNullIndicatorSkipsTheValue) {
    zrhxDecimal d = dec(u"42.5");
    char16_t buffer[10] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    EXPECT_EQ(zrhxDecToWide(zrhx(), gcb(), 0, 0, &d, -1, buffer, 10, 0), 0);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(zrhxDecToWide(zrhx(), gcb(), 0, 0, &d, ZRHX_IND_MISSING, buffer, 10, 0), 4);
    EXPECT_EQ(std::u16string(buffer, 4), u"42.5");
    EXPECT_EQ(zrhxDecToWide(zrhx(), gcb(), 0, 0, &d, -62, buffer, 10, 0), 4);
    EXPECT_TRUE(codes().empty());
}

// The scale of -1 keeps padding out of the way, so the two texts differ through the flag alone.
TEST_F(DecimalTest, ScientificFlagReachesTheService) {
    zrhxDecimal d = dec(u"1.5E-10");
    char16_t buffer[40];
    int32_t n = zrhxDecToWide(zrhx(), gcb(), 0, -1, &d, 0, buffer, 40, ZRDECNM_TEXT_SCIENTIFIC);
    EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(n)), u"1.5E-10");
    n = zrhxDecToWide(zrhx(), gcb(), 0, -1, &d, 0, buffer, 40, 0);
    EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(n)), u"0.00000000015");
}

// A small varying target converts into the local buffer with the declared
// length as capacity and grows to the text.
TEST_F(DecimalTest, SmallVaryingTargetConvertsLocallyAndGrows) {
    // A buffer of 4 units is below the 62 needed for converting in place. The capacity is
    // therefore the declared 10, not the 4 allocated.
    ZRHXC_STRING& target = national(10, true, 4);
    zrhxDecimal d = dec(u"-12345.67");
    dectest::Spy& spy = this->spy();
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &target);
    EXPECT_EQ(spy.capacity, 10);
    EXPECT_EQ(textOf(target), u"-12345.67");
    // The text has 9 units, so the grown buffer must hold at least those and may not pass the
    // declared length of 10.
    EXPECT_GE(target.alloclen, 9);
    EXPECT_LE(target.alloclen, 10);
    EXPECT_TRUE(codes().empty());
}

// With 80 units allocated the service writes straight into the target. The capacity is the
// allocated 80, since the declared 100 is more than the buffer holds.
TEST_F(DecimalTest, LargeVaryingTargetConvertsInPlace) {
    ZRHXC_STRING& target = national(100, true, 80);
    char16_t* buffer = target.s;
    zrhxDecimal d = dec(u"3.25");
    dectest::Spy& spy = this->spy();
    // The count is taken after the target and the spy are set up, so it covers the assignment
    // alone.
    uint64_t allocations = kernel.allocations();
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &target);
    EXPECT_EQ(spy.capacity, 80);
    EXPECT_EQ(target.s, buffer);
    EXPECT_EQ(textOf(target), u"3.25");
    EXPECT_EQ(kernel.allocations(), allocations);
}

// A fixed target gets its length set to the 4 units of the text, and the other 4 keep their old
// content. Blanks are written to a fixed target for a null value, not behind a number.
TEST_F(DecimalTest, FixedTargetConvertsInPlaceWithoutPadding) {
    ZRHXC_STRING& target = national(8, false);
    zrhxDecimal d = dec(u"9.5");
    dectest::Spy& spy = this->spy();
    zrhxNStrAssignDecimal(zrhx(), gcb(), 4, 2, &d, 0, &target);
    EXPECT_EQ(spy.capacity, 8);
    EXPECT_EQ(textOf(target), u"9.50");
    EXPECT_EQ(untouched(target), u"####");
}

// A varying target whose buffer is larger than 62 units but whose declared
// length is smaller never takes more than the declared length.
TEST_F(DecimalTest, InPlaceConversionStaysWithinTheDeclaredLength) {
    ZRHXC_STRING& target = national(100, true, 80);
    // The length is lowered after the buffer was made, so 80 units are really there. The text
    // needs 6 and the declared length allows 5, so the conversion fails and leaves the target
    // empty.
    target.maxlen = 5;
    zrhxDecimal d = dec(u"1234.5");
    dectest::Spy& spy = this->spy();
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &target);
    EXPECT_EQ(spy.capacity, 5);
    EXPECT_EQ(target.curlen, 0);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF241});
}

// What missing looks like depends on the target: a varying one gets length -1, a fixed one is
// filled with blanks. After ansi() a fixed target gets -1 too, so the blank case has to come
// before that call.
TEST_F(DecimalTest, NullValueSetsTheTargetMissing) {
    zrhxDecimal d = dec(u"1");
    ZRHXC_STRING& varying = national(10, true, 4);
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, -1, &varying);
    EXPECT_EQ(varying.curlen, -1);
    ZRHXC_STRING& fixed = national(3, false);
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, -1, &fixed);
    EXPECT_EQ(std::u16string(fixed.s, 3), u"   ");
    ansi();
    ZRHXC_STRING& ansiFixed = national(3, false);
    zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, -1, &ansiFixed);
    EXPECT_EQ(ansiFixed.curlen, -1);
}

// The forced bits are added to the status by the spy, for errors the value itself would not cause.
// The capacity serves both as the room in the plain buffer and as the size of the national target.
struct FailureCase {
    const char* name;
    std::u16string value;
    int32_t precision;
    int32_t scale;
    int64_t capacity;
    uint32_t forced;
    uint32_t code;
    std::vector<int64_t> args;
};

class DecimalToTextFailure : public DecimalTest, public ::testing::WithParamInterface<FailureCase> {};

// The same failure is run twice, into a plain buffer and into a descriptor. Each must report once,
// so a message from both layers for one failure would be caught.
TEST_P(DecimalToTextFailure, ReportsOneMessageAndLeavesAnEmptyText) {
    const FailureCase& c = GetParam();
    zrhxDecimal d = dec(c.value);
    spy().forced = c.forced;
    char16_t buffer[100];
    EXPECT_EQ(zrhxDecToWide(zrhx(), gcb(), c.precision, c.scale, &d, 0, buffer, c.capacity, 0), 0);
    auto reported = messages();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, c.code);
    std::vector<int64_t> args;
    for (const auto& a : reported[0].args) args.push_back(std::get<int64_t>(a));
    EXPECT_EQ(args, c.args);

    // Without this the message of the first run would be counted with that of the second.
    program->log().clear();
    ZRHXC_STRING& target = national(c.capacity, true, c.capacity);
    zrhxNStrAssignDecimal(zrhx(), gcb(), c.precision, c.scale, &d, 0, &target);
    EXPECT_EQ(target.curlen, 0);
    EXPECT_EQ(codes(), std::vector<uint32_t>{c.code});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalToTextFailure,
    ::testing::Values(
        FailureCase{"TooManyIntegerDigitsForThePrecision", u"1234.5", 4, 1, 50, 0, 0x817FF23E, {4, 1}},
        FailureCase{"RangeWithoutPrecision", u"1.5", 0, 0, 50, ZRDECNM_UNDERFLOW, 0x817FF23F, {}},
        FailureCase{"ScaleAbovePrecision", u"1.5", 3, 5, 50, 0, 0x817FF240, {3, 5}},
        FailureCase{"NoRoomWithoutPrecision", u"123456", 0, 0, 5, 0, 0x817FF241, {}},
        // Units were written but the status holds an error: still a failure.
        FailureCase{"WrittenButFlagged", u"1.5", 0, 0, 50, ZRDECNM_INVALID_OPERATION, 0x817FF241, {}},
        FailureCase{"WrittenButFlaggedWithPrecision", u"1.5", 2, 1, 50, ZRDECNM_DIVISION_BY_ZERO, 0x817FF240,
                    {2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// These bits describe how a result was reached and leave it valid, so the 4 units of 1.25 are
// returned and nothing is reported.
TEST_F(DecimalTest, InexactAndRoundedAreNoFailures) {
    zrhxDecimal d = dec(u"1.25");
    spy().forced = ZRDECNM_INEXACT | ZRDECNM_ROUNDED | ZRDECNM_SUBNORMAL;
    char16_t buffer[10];
    EXPECT_EQ(zrhxDecToWide(zrhx(), gcb(), 0, 0, &d, 0, buffer, 10, 0), 4);
    EXPECT_TRUE(codes().empty());
}

// The program instance's status context with a runtime context, the
// service's default one without; each conversion clears it first.
TEST_F(DecimalTest, StatusContextFollowsTheRuntimeContext) {
    zrhxDecimal d = dec(u"123.5");
    dectest::Spy& spy = this->spy();
    // A leftover error would turn this good conversion into a failure if the status were not
    // cleared first.
    instanceStatus()->status = ZRDECNM_OVERFLOW;
    char16_t buffer[10];
    EXPECT_EQ(zrhxDecToWide(zrhx(), gcb(), 0, 0, &d, 0, buffer, 10, 0), 5);
    EXPECT_EQ(spy.lastStatus, instanceStatus());
    EXPECT_EQ(instanceStatus()->status, 0u);
    EXPECT_EQ(zrhxDecToWide(zrhx(), nullptr, 0, 0, &d, 0, buffer, 10, 0), 5);
    EXPECT_EQ(spy.lastStatus, service->defaultStatus);
}

// Without a runtime context a failure has no reporter to go to: the text is
// empty and nothing is reported.
TEST_F(DecimalTest, FailureWithoutRuntimeContextIsQuiet) {
    zrhxDecimal d = dec(u"123456");
    char16_t buffer[4];
    EXPECT_EQ(zrhxDecToWide(zrhx(), nullptr, 0, 0, &d, 0, buffer, 4, 0), 0);
    ZRHXC_STRING& target = national(3, false);
    // The target holds a context pointer of its own, so it is nulled along with the argument to
    // leave no context at all.
    target.gcb = nullptr;
    zrhxNStrAssignDecimal(zrhx(), nullptr, 0, 0, &d, 0, &target);
    EXPECT_EQ(target.curlen, 0);
    EXPECT_TRUE(codes().empty());
    // The status bit is the one trace of the failure that a caller without a context can read.
    EXPECT_NE(service->defaultStatus->status & ZRDECNM_INSUFFICIENT_STORAGE, 0u);
}

// The text is first built as wide characters in the work descriptor and then converted to the
// target's bytes, so both hold it afterwards.
TEST_F(DecimalTest, CharacterTargetGetsTheTextThroughTheWorkDescriptor) {
    zrhxDecimal d = dec(u"-0.5");
    ZRHXC_CHARSTRING& target = character(20, 10, true);
    zrhxCStrAssignDecimal(zrhx(), gcb(), 0, 3, &d, 0, &target);
    EXPECT_EQ(bytesOf(target), "-0.500");
    EXPECT_EQ(textOf(*work), u"-0.500");

    ZRHXC_CHARSTRING& fixed = character(20, 4, false);
    zrhxCStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &fixed);
    EXPECT_EQ(bytesOf(fixed), "-0.5");
    zrhxCStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, -1, &fixed);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fixed.s), 4), "    ");
    EXPECT_TRUE(codes().empty());
}

// Without the work descriptor the value and the null must arrive just the same.
TEST_F(DecimalTest, CharacterTargetWithoutWorkDescriptor) {
    program->instance()->workNStr = nullptr;
    zrhxDecimal d = dec(u"77.125");
    ZRHXC_CHARSTRING& target = character(20, 10, true);
    zrhxCStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &target);
    EXPECT_EQ(bytesOf(target), "77.125");
    zrhxCStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, -1, &target);
    EXPECT_EQ(target.curlen, -1);
}

TEST_F(DecimalTest, GrowthOutOfMemoryEndsTheProgram) {
    ZRHXC_STRING& target = national(20, true, 2);
    zrhxDecimal d = dec(u"1234.5");
    // The next allocation fails. The target already has its buffer by then, so the one that fails
    // is its growth from 2 units to the 6 of the text.
    kernel.failAllocation(1);
    // Ending the program is a jump back to this point. The first pass returns 0 and starts the
    // assignment; the second brings the termination status. Had the assignment returned normally,
    // the status would still be 0 and the check would fail.
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxNStrAssignDecimal(zrhx(), gcb(), 0, 0, &d, 0, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
}

// A failure to report with a broken reporter chain ends the program at the
// root, from a nested context too.
TEST_F(DecimalTest, BrokenReporterChainEndsTheProgram) {
    // A program of its own is used because its reporter gets broken. It shares the kernel and the
    // decimal service with the fixture but has its own recovery point, which the jump must reach.
    zrhost::Program nested(kernel, 3);
    nested.globalBlock()->decimal = service;
    nested.dropReporter();
    zrhxDecimal d = dec(u"123456");
    char16_t buffer[4];
    int status = setjmp(nested.recovery()->jump);
    // Six digits do not fit 4 units, which gives the failure to report. With no reporter to take
    // it nothing is logged, and the program ends with a different status instead.
    if (status == 0) zrhxDecToWide(nested.globalBlock(), nested.innermost(), 0, 0, &d, 0, buffer, 4, 0);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF455u);
    EXPECT_TRUE(nested.log().codes().empty());
}

}  // namespace

namespace {

// A decimal's text goes into a character descriptor whole or not at all: a
// cut would leave another number in the target.
struct CharacterFitCase {
    const char* name;
    // For this text 20 and 30 take one byte a character and 25 takes two.
    uint32_t cei;
    int64_t maxlen;
    bool varying;
    bool withWork;
    int32_t precision;
    int32_t scale;
    std::string bytes;  // empty: the target is missing
    std::vector<uint32_t> codes;
};

class DecimalIntoCharacter : public DecimalTest, public ::testing::WithParamInterface<CharacterFitCase> {};

// The value shows as seven characters in every case. A target that is too small becomes missing,
// with length -1 or all blanks. A failed conversion into a national target differs: it leaves an
// empty text of length 0.
TEST_P(DecimalIntoCharacter, TextIsNeverCutIntoAnotherNumber) {
    const CharacterFitCase& c = GetParam();
    if (!c.withWork) program->instance()->workNStr = nullptr;
    zrhxDecimal d = dec(u"12345.5");
    ZRHXC_CHARSTRING& target = character(c.cei, c.maxlen, c.varying);
    zrhxCStrAssignDecimal(zrhx(), gcb(), c.precision, c.scale, &d, 0, &target);
    if (c.bytes.empty()) {
        if (c.varying)
            EXPECT_EQ(target.curlen, -1);
        else
            EXPECT_EQ(bytesOf(target), std::string(static_cast<size_t>(c.maxlen), ' '));
    } else {
        EXPECT_EQ(bytesOf(target), c.bytes);
    }
    EXPECT_EQ(codes(), c.codes);
}

// The limit counts bytes, not characters: with two bytes each, 13 bytes are one short and 14 fit.
// The message again depends on whether a precision was given. The expected UTF-16 bytes are
// written in pieces because a digit right after \0 would be read as part of the octal escape, and
// the explicit 14 keeps the zero bytes in the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalIntoCharacter,
    ::testing::Values(
        CharacterFitCase{"FitsExactly", 20, 7, true, true, 0, 0, "12345.5", {}},
        CharacterFitCase{"OneByteShort", 20, 6, true, true, 0, 0, "", {0x817FF241}},
        CharacterFitCase{"OneByteShortWithPrecision", 20, 6, true, true, 7, 1, "", {0x817FF240}},
        CharacterFitCase{"OneByteShortWithoutWork", 20, 6, true, false, 0, 0, "", {0x817FF241}},
        CharacterFitCase{"FixedOneByteShort", 30, 6, false, true, 0, 0, "", {0x817FF241}},
        CharacterFitCase{"FixedRoomToSpare", 30, 9, false, true, 0, 0, "12345.5", {}},
        CharacterFitCase{"Utf16TwoBytesEach", 25, 13, true, true, 0, 0, "", {0x817FF241}},
        CharacterFitCase{"Utf16Fits", 25, 14, true, true, 0, 0,
                         std::string("1\0" "2\0" "3\0" "4\0" "5\0" ".\0" "5\0", 14), {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
