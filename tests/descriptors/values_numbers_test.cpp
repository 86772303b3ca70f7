// Doubles and 64-bit integers as national and character descriptor text:
// the locale's text, the names of missing values, the missing rule, the cut
// at the capacity, the growth of a varying target and the two builds.
#include <csetjmp>
#include <cmath>
#include <cstring>
#include <limits>

#include "values_fixture.h"

namespace {

using desctest::bytesOf;
using desctest::textOf;
using desctest::ValuesTest;

using NationalDouble = ZRHXC_STRING* (*)(zrhxGlobalBlock*, double, zrhxIndicator, ZRHXC_STRING*);
using NationalInt = ZRHXC_STRING* (*)(zrhxGlobalBlock*, int64_t, zrhxIndicator, ZRHXC_STRING*);
using CharacterDouble = ZRHXC_CHARSTRING* (*)(zrhxGcb*, zrhxGlobalBlock*, double, zrhxIndicator, ZRHXC_CHARSTRING*);
using CharacterInt = ZRHXC_CHARSTRING* (*)(zrhxGcb*, zrhxGlobalBlock*, int64_t, zrhxIndicator, ZRHXC_CHARSTRING*);

// Runs the conversions of doubles and 64-bit integers into descriptor text through their builds,
// with value tables shared between them. An indicator of -1 makes the target missing, other
// negative ones write a one-character name, and the rest write the locale's text, cut at the
// capacity. The character conversions build the same text in the program instance's work
// descriptor and transcode it from there. Several tests change options, flags or the locale
// halfway, so the order of their steps matters.
struct NationalBuild {
    const char* name;
    NationalDouble assignDouble;
    NationalInt assignInt;
};
// Character conversions also take the gcb as their first argument, so they need function types and
// a table of their own.
struct CharacterBuild {
    const char* name;
    CharacterDouble assignDouble;
    CharacterInt assignInt;
};

// The name ends up in the test name, so a failure tells which build it came from. The "picked" row
// runs the plain entry points through the same cases as the two explicit builds.
const NationalBuild kNationalBuilds[] = {
    {"picked", zrhxNStrAssignDouble, zrhxNStrAssignInt64},
    {"avx", zrhxNStrAssignDoubleAvx, zrhxNStrAssignInt64Avx},
    {"generic", zrhxNStrAssignDoubleGeneric, zrhxNStrAssignInt64Generic},
};
const CharacterBuild kCharacterBuilds[] = {
    {"avx", zrhxCStrAssignDoubleAvx, zrhxCStrAssignInt64Avx},
    {"generic", zrhxCStrAssignDoubleGeneric, zrhxCStrAssignInt64Generic},
};

void PrintTo(const NationalBuild& b, std::ostream* os) { *os << b.name; }
void PrintTo(const CharacterBuild& b, std::ostream* os) { *os << b.name; }

double bitsAsDouble(uint64_t bits) {
    double value;
    // Copying the bytes keeps the exact bit pattern, which a numeric conversion from the integer
    // would not.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct DoubleCase {
    double value;
    const char16_t* text;
};
struct IntCase {
    int64_t value;
    const char16_t* text;
};

// The texts fix the format: a capital E without a plus sign, and no trailing zeros or decimal
// point for whole numbers.
const DoubleCase kDoubles[] = {
    {0.0, u"0"},
    {-2.5, u"-2.5"},
    {1e21, u"1E21"},
    {1.0 / 3, u"0.3333333333333333"},
    {-2.2250738585072014e-308, u"-2.2250738585072014E-308"},
    // The conversions look at the indicator alone, never at a missing double's bits.
    {bitsAsDouble(0xFFFFD10000000000ull), u"NaN"},
};
// INT64_MIN is the hard case: its magnitude does not fit an int64_t, so it cannot simply be
// negated. With its sign it is also the longest integer text, 20 units.
const IntCase kInts[] = {
    {0, u"0"},
    {-42, u"-42"},
    {INT64_MAX, u"9223372036854775807"},
    {INT64_MIN, u"-9223372036854775808"},
};

struct NameCase {
    zrhxIndicator indicator;
    const char16_t* name;
};
// Names exist from -89 to -62. The neighbours -90 and -61, and other negative values such as -2
// and -128, fall back to the period; -1 is left out because it means null and has no name.
const NameCase kNames[] = {{-88, u"."}, {-89, u"_"}, {-87, u"A"}, {-62, u"Z"}, {-75, u"M"}, {-2, u"."},
                           {-100, u"."}, {-61, u"."}, {-90, u"."}, {-128, u"."}};

class NationalNumberTest : public ValuesTest, public ::testing::WithParamInterface<NationalBuild> {};

TEST_P(NationalNumberTest, PresentValuesTakeTheLocalesText) {
    for (const DoubleCase& c : kDoubles) {
        ZRHXC_STRING& target = national(100, true);
        EXPECT_EQ(GetParam().assignDouble(zrhx(), c.value, 0, &target), &target);
        EXPECT_EQ(textOf(target), c.text);
    }
    for (const IntCase& c : kInts) {
        ZRHXC_STRING& target = national(100, true);
        // A positive indicator such as 24 counts as present, just like 0.
        EXPECT_EQ(GetParam().assignInt(zrhx(), c.value, 24, &target), &target);
        EXPECT_EQ(textOf(target), c.text);
    }
    EXPECT_TRUE(codes().empty());
}

// A varying target without a buffer grows to two units for a name.
TEST_P(NationalNumberTest, MissingValuesOtherThanNullAreNamed) {
    for (const NameCase& c : kNames) {
        ZRHXC_STRING& d = national(100, true);
        // The value 1.5 must not show up in the result: once the indicator names a missing kind,
        // the number is ignored.
        GetParam().assignDouble(zrhx(), 1.5, c.indicator, &d);
        EXPECT_EQ(textOf(d), c.name) << int{c.indicator};
        EXPECT_EQ(d.alloclen, 2);
        ZRHXC_STRING& i = national(100, true);
        GetParam().assignInt(zrhx(), 15, c.indicator, &i);
        EXPECT_EQ(textOf(i), c.name) << int{c.indicator};
    }
}

TEST_P(NationalNumberTest, NullFollowsTheMissingRule) {
    ZRHXC_STRING& fixed = national(6, false);
    GetParam().assignDouble(zrhx(), 1.5, -1, &fixed);
    EXPECT_EQ(fixed.curlen, 6);
    // Seven units are read though maxlen is 6: the last one shows that the blank filling stopped
    // at the capacity.
    EXPECT_EQ(std::u16string(fixed.s, 7), u"      #");
    ZRHXC_STRING& varying = national(6, true, 4);
    GetParam().assignInt(zrhx(), 15, -1, &varying);
    EXPECT_EQ(varying.curlen, -1);

    // Set only now because the mode stays on; the checks above need the default rule, under which
    // a fixed target is blanked.
    ansi();
    ZRHXC_STRING& ansiFixed = national(6, false);
    GetParam().assignInt(zrhx(), 15, -1, &ansiFixed);
    EXPECT_EQ(ansiFixed.curlen, -1);
    // Under ANSIMODE only the length says null, and the buffer is left alone.
    EXPECT_EQ(std::u16string(ansiFixed.s, 6), u"######");
}

// A fixed target is not padded: the units after the text stay as they were.
TEST_P(NationalNumberTest, FixedTargetTakesTheTextWithoutPadding) {
    ZRHXC_STRING& name = national(8, false);
    GetParam().assignDouble(zrhx(), 0, -87, &name);
    EXPECT_EQ(name.curlen, 1);
    EXPECT_EQ(std::u16string(name.s, 8), u"A#######");

    // With no capacity even a one-character name is cut to nothing; the '#' shows that not a
    // single unit was written.
    ZRHXC_STRING& empty = national(0, false);
    GetParam().assignInt(zrhx(), 0, -88, &empty);
    EXPECT_EQ(empty.curlen, 0);
    EXPECT_EQ(empty.s[0], u'#');

    ZRHXC_STRING& number = national(8, false);
    GetParam().assignInt(zrhx(), -42, 0, &number);
    EXPECT_EQ(number.curlen, 3);
    EXPECT_EQ(std::u16string(number.s, 8), u"-42#####");
}

TEST_P(NationalNumberTest, TextIsCutAtTheCapacity) {
    ZRHXC_STRING& fixed = national(3, false);
    // The text has six units and the target takes three. The fourth, still '#', shows that the cut
    // happens before the write.
    GetParam().assignInt(zrhx(), -12345, 0, &fixed);
    EXPECT_EQ(std::u16string(fixed.s, 4), u"-12#");
    EXPECT_EQ(fixed.curlen, 3);

    // The text "123.456" has seven units but maxlen is 5, so the buffer grows from 2 to 5 and no
    // further.
    ZRHXC_STRING& varying = national(5, true, 2);
    GetParam().assignDouble(zrhx(), 123.456, 0, &varying);
    EXPECT_EQ(textOf(varying), u"123.4");
    EXPECT_EQ(varying.alloclen, 5);

    ZRHXC_STRING& full = national(4, true, 4);
    char16_t* buffer = full.s;
    // Taken before the call: a varying buffer that is already at maxlen must be reused, with the
    // same address and no new allocation, even though the 20 units of text do not fit.
    uint64_t allocations = kernel.allocations();
    GetParam().assignInt(zrhx(), INT64_MIN, 0, &full);
    EXPECT_EQ(textOf(full), u"-922");
    EXPECT_EQ(full.s, buffer);
    EXPECT_EQ(kernel.allocations(), allocations);
    // Cutting at a national target is silent, unlike the cut at a character target, which is a cut
    // transcoding and warns.
    EXPECT_TRUE(codes().empty());
}

TEST_P(NationalNumberTest, GrowthOutOfMemoryEndsTheProgram) {
    ZRHXC_STRING& target = national(100, true);
    kernel.failAllocation(1);
    // The first return is 0 and starts the assignment. The failed growth jumps back with the
    // program's end status, so the code after the call is reached only through the jump.
    int status = setjmp(program->recovery()->jump);
    if (status == 0) GetParam().assignInt(zrhx(), 1234, 0, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    // The target had no buffer before, and the failed growth must not leave a pointer in it.
    EXPECT_EQ(target.s, nullptr);
}

// The locale's status is the one thing that tells a text from no text: a
// number it could not format is left missing.
TEST_P(NationalNumberTest, NumberTheLocaleCannotFormatIsMissing) {
    // Both formatters are set to fail on their first call, one for the double and one for the
    // integer below.
    nlsHost.failAt("zrnlsLocaleDoubleFormat", 1, 0x803FE806);
    nlsHost.failAt("zrnlsLocaleIntmaxFormat", 1, 0x803FE806);
    ZRHXC_STRING& d = national(4, false);
    GetParam().assignDouble(zrhx(), 1.5, 0, &d);
    // Missing here follows the same rule as a null value: the fixed target is filled with blanks,
    // and the varying one below gets length -1.
    EXPECT_EQ(std::u16string(d.s, 4), u"    ");
    ZRHXC_STRING& i = national(4, true);
    GetParam().assignInt(zrhx(), 15, 0, &i);
    EXPECT_EQ(i.curlen, -1);

    // A global block without a locale has to end like a failed format, not in a call through a
    // null pointer.
    zrhx()->locale = nullptr;
    ZRHXC_STRING& none = national(4, true);
    GetParam().assignDouble(zrhx(), 1.5, 0, &none);
    EXPECT_EQ(none.curlen, -1);
    // The names need no locale.
    GetParam().assignInt(zrhx(), 1, -62, &none);
    // The target was null from the step before, so this also shows that a later assignment makes
    // it present again.
    EXPECT_EQ(textOf(none), u"Z");
    EXPECT_TRUE(codes().empty());
}

TEST_P(NationalNumberTest, AsksTheLocaleForItsFields) {
    ZRHXC_STRING& d = national(100, true);
    GetParam().assignDouble(zrhx(), 2.0, 0, &d);
    GetParam().assignDouble(zrhx(), 2.0, -88, &d);
    GetParam().assignInt(zrhx(), 2, 0, &d);
    EXPECT_EQ(nlsHost.calls("zrnlsLocaleDoubleFormat"), 1u);
    EXPECT_EQ(nlsHost.calls("zrnlsLocaleIntmaxFormat"), 1u);
}

// The generator gives the tests readable suffixes in place of numbers; they have to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Builds, NationalNumberTest, ::testing::ValuesIn(kNationalBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

// Every case through both builds, into targets whose capacities fall on
// either side of the vector blocks: the targets end alike.
TEST_F(ValuesTest, AvxAndGenericBuildsGiveIdenticalTargets) {
    struct Target {
        int64_t maxlen;
        bool varying;
    };
    // The longest texts have 24 units for a double and 20 for an integer, so the smaller
    // capacities cut them and 40 and 100 do not. Varying targets start without a buffer and take
    // the growth path too.
    const Target targets[] = {{40, false}, {17, false}, {16, false}, {8, false}, {3, false},
                              {100, true}, {20, true},  {9, true},   {1, true}};
    auto same = [](const ZRHXC_STRING& a, const ZRHXC_STRING& b) {
        // Lengths and allocation must agree before the contents are compared, so both buffers are
        // known to hold the units compared.
        if (a.curlen != b.curlen || a.alloclen != b.alloclen) return false;
        // Past curlen a grown buffer holds what the pool gave.
        int64_t units = a.pool ? a.curlen : a.maxlen;
        // A null target has length -1, which would turn into a huge size for memcmp, so nothing is
        // compared then. Fixed targets are compared over their whole maxlen, which catches a build
        // that writes a full vector block past the end of its text.
        return units <= 0 || std::memcmp(a.s, b.s, static_cast<size_t>(units) * 2) == 0;
    };
    for (const Target& t : targets) {
        for (const DoubleCase& c : kDoubles) {
            ZRHXC_STRING& avx = national(t.maxlen, t.varying);
            ZRHXC_STRING& generic = national(t.maxlen, t.varying);
            zrhxNStrAssignDoubleAvx(zrhx(), c.value, 0, &avx);
            zrhxNStrAssignDoubleGeneric(zrhx(), c.value, 0, &generic);
            EXPECT_TRUE(same(avx, generic)) << t.maxlen << " " << c.value;
        }
        for (const IntCase& c : kInts) {
            ZRHXC_STRING& avx = national(t.maxlen, t.varying);
            ZRHXC_STRING& generic = national(t.maxlen, t.varying);
            zrhxNStrAssignInt64Avx(zrhx(), c.value, 0, &avx);
            zrhxNStrAssignInt64Generic(zrhx(), c.value, 0, &generic);
            EXPECT_TRUE(same(avx, generic)) << t.maxlen << " " << c.value;
        }
        // One indicator for each way around the number: null, the period and a letter.
        for (int indicator : {-1, -88, -62}) {
            ZRHXC_STRING& avx = national(t.maxlen, t.varying);
            ZRHXC_STRING& generic = national(t.maxlen, t.varying);
            zrhxNStrAssignInt64Avx(zrhx(), 5, static_cast<zrhxIndicator>(indicator), &avx);
            zrhxNStrAssignInt64Generic(zrhx(), 5, static_cast<zrhxIndicator>(indicator), &generic);
            EXPECT_TRUE(same(avx, generic)) << t.maxlen << " " << indicator;
        }
    }
    // The character builds are held against ICU's bytes instead of against each other, which makes
    // them equal by way of a common expectation.
    for (const CharacterBuild& build : kCharacterBuilds) {
        for (const IntCase& c : kInts) {
            ZRHXC_CHARSTRING& target = character(77, 40, true);
            build.assignInt(gcb(), zrhx(), c.value, 0, &target);
            EXPECT_EQ(bytesOf(target), desctest::icuEncode("ibm-37", c.text)) << build.name;
        }
    }
}

class CharacterNumberTest : public ValuesTest, public ::testing::WithParamInterface<CharacterBuild> {};

// The text is built in the work descriptor, then transcoded; a fixed
// target after a transcoding keeps the bytes written, unpadded.
TEST_P(CharacterNumberTest, TextGoesThroughTheWorkDescriptor) {
    struct Case {
        uint32_t cei;
        const char* icuName;
    };
    for (Case c : {Case{20, "UTF-8"}, Case{29, "ISO-8859-1"}, Case{77, "ibm-37"}}) {
        ZRHXC_CHARSTRING& d = character(c.cei, 8, false);
        EXPECT_EQ(GetParam().assignDouble(gcb(), zrhx(), -2.5, 0, &d), &d);
        EXPECT_EQ(bytesOf(d), desctest::icuEncode(c.icuName, u"-2.5")) << c.cei;
        // The text takes four bytes in each of the three encodings, so byte 4 is the first one
        // behind it and must still be the fixture's fill.
        EXPECT_EQ(d.s[4], '#');
        // The national text stays behind in the work descriptor after the transcoding, so its
        // content is overwritten by the next conversion.
        EXPECT_EQ(textOf(*work), u"-2.5");

        ZRHXC_CHARSTRING& v = character(c.cei, 100, true);
        GetParam().assignInt(gcb(), zrhx(), INT64_MIN, 0, &v);
        EXPECT_EQ(bytesOf(v), desctest::icuEncode(c.icuName, u"-9223372036854775808")) << c.cei;
    }
    EXPECT_TRUE(codes().empty());
}

TEST_P(CharacterNumberTest, MissingValuesAndNames) {
    ZRHXC_CHARSTRING& fixed = character(77, 3, false);
    GetParam().assignDouble(gcb(), zrhx(), 1.5, -1, &fixed);
    // The blanks are those of the target's encoding, 0x40 in encoding 77.
    EXPECT_EQ(bytesOf(fixed), "\x40\x40\x40");
    // Null travels through the work descriptor as well: it is set missing first and the target
    // follows from it.
    EXPECT_EQ(work->curlen, -1);

    ZRHXC_CHARSTRING& varying = character(29, 10, true, 2);
    GetParam().assignInt(gcb(), zrhx(), 15, -1, &varying);
    EXPECT_EQ(varying.curlen, -1);

    ZRHXC_CHARSTRING& name = character(29, 10, true);
    GetParam().assignInt(gcb(), zrhx(), 15, -89, &name);
    EXPECT_EQ(bytesOf(name), "_");

    ansi();
    ZRHXC_CHARSTRING& ansiFixed = character(29, 3, false);
    GetParam().assignDouble(gcb(), zrhx(), 1.5, -1, &ansiFixed);
    EXPECT_EQ(ansiFixed.curlen, -1);
    EXPECT_TRUE(codes().empty());
}

// Cutting the text at a character target's capacity is a transcoding that
// was cut, and warns unless warnings are off.
TEST_P(CharacterNumberTest, CutAtTheTargetWarns) {
    ZRHXC_CHARSTRING& d = character(29, 3, false);
    GetParam().assignInt(gcb(), zrhx(), -12345, 0, &d);
    EXPECT_EQ(bytesOf(d), "-12");
    // The national step fits into the work descriptor's 1000 units, so the single code comes from
    // transcoding six characters into three bytes.
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF1A4});

    gcb()->flags |= ZRHX_GCB_NOWARN;
    ZRHXC_CHARSTRING& quiet = character(29, 3, false);
    GetParam().assignDouble(gcb(), zrhx(), 0.125, 0, &quiet);
    EXPECT_EQ(bytesOf(quiet), "0.1");
    // The log is not cleared in between: the list still holding one code proves that the second
    // cut added none.
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF1A4});
}

// Without a work descriptor (or a runtime context) the result is the same.
TEST_P(CharacterNumberTest, WithoutAWorkDescriptor) {
    // Only the instance loses its pointer; the fixture's own stays valid, so the test can still
    // look at the descriptor at the end.
    program->instance()->workNStr = nullptr;
    ZRHXC_CHARSTRING& d = character(77, 8, true);
    GetParam().assignInt(gcb(), zrhx(), -42, 0, &d);
    EXPECT_EQ(bytesOf(d), desctest::icuEncode("ibm-37", u"-42"));
    ZRHXC_CHARSTRING& name = character(29, 8, true);
    // A null gcb leaves no way to the program instance, so the conversion has to manage without
    // the work descriptor here too, for names as well as for null.
    GetParam().assignDouble(nullptr, zrhx(), 1.5, -62, &name);
    EXPECT_EQ(bytesOf(name), "Z");
    ZRHXC_CHARSTRING& null = character(29, 2, false);
    GetParam().assignDouble(nullptr, zrhx(), 1.5, -1, &null);
    EXPECT_EQ(bytesOf(null), "  ");
    EXPECT_EQ(work->curlen, -1);  // never touched
    EXPECT_TRUE(codes().empty());
}

INSTANTIATE_TEST_SUITE_P(Builds, CharacterNumberTest, ::testing::ValuesIn(kCharacterBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
