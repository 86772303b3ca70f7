// SUBSTR of national descriptors with arguments given as doubles.
#include <limits>

#include "functions_support.h"

namespace {

using desctest::missingDouble;
using desctest::textOf;

// Checks the substring functions on national descriptors, whose position and length arrive as
// doubles that may be missing, fractional, negative or out of range. Two tables run the form with
// a length and the form without one over u"abcdef", comparing the result with the messages left in
// the program's log. The other tests cover a source that is its own target, null and bufferless
// sources, cuts at the capacity, and which descriptor's context receives the messages. The
// fixture's helper reduces the log to pairs, so a test can compare reports as plain values.
class SubstrTest : public desctest::FunctionsTest {
protected:
    // The arguments of the messages, as (argument number, function name).
    std::vector<std::pair<int64_t, std::u16string>> badArguments() {
        std::vector<std::pair<int64_t, std::u16string>> out;
        for (const auto& m : program->log().messages()) {
            EXPECT_EQ(m.code, 0x817FF1A1u);
            EXPECT_EQ(m.args.size(), 2u);
            // The expectations above do not end the loop, so a message of another shape is skipped
            // here before its arguments are indexed.
            if (m.code != 0x817FF1A1u || m.args.size() != 2) continue;
            out.emplace_back(std::get<int64_t>(m.args[0]), std::get<std::u16string>(m.args[1]));
        }
        return out;
    }
};

using Reports = std::vector<std::pair<int64_t, std::u16string>>;
const Reports kNone{};
const Reports kPosition{{2, u"SUBSTR"}};
const Reports kLength{{3, u"SUBSTR"}};

struct SubstrCase {
    const char* name;
    double position;
    double length;
    // Kept apart from the text because a null and an empty result both read back as no text.
    int64_t curlen;  // -1 null, 0 empty
    std::u16string_view text;
    // Points at one of the constants at namespace scope, which outlive the test parameters; the
    // address of a temporary would dangle by the time a case runs.
    const Reports* reports;
};

// GoogleTest finds this overload by argument-dependent lookup and names the case in a failure
// instead of dumping the bytes of the struct.
void PrintTo(const SubstrCase& c, std::ostream* os) { *os << c.name; }

class SubstrCaseTest : public SubstrTest, public ::testing::WithParamInterface<SubstrCase> {};

TEST_P(SubstrCaseTest, OfAbcdef) {
    const SubstrCase& c = GetParam();
    // The old value makes a call that leaves the target untouched show up, even where the expected
    // result is empty.
    ZRHXC_STRING& target = nationalIn(10, false, u"old");
    EXPECT_EQ(zrhxNStrSubstr(&target, &nationalOf(u"abcdef"), c.position, c.length), &target);
    EXPECT_EQ(target.curlen, c.curlen);
    EXPECT_EQ(textOf(target), c.text);
    EXPECT_EQ(badArguments(), *c.reports);
}

// Vectors compare in order, so the position has to be reported before the length.
const Reports kBoth{{2, u"SUBSTR"}, {3, u"SUBSTR"}};
const double kMissing = desctest::missingDouble();
const double kMissingA = desctest::missingDouble(0xFFFFBE0000000000ull);
// The two missing values above are NaNs as well, yet this one is expected to give an empty result
// without a report. A plain NaN test in the functions would therefore be too wide; the bit pattern
// decides.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A length reaching past the end is cut silently: position 5 leaves 6 - 5 + 1 = 2 units. A missing
// or negative length is reported and replaced by the rest of the text, 6 - 2 + 1 = 5 units from
// position 2. Truncation comes before the sign test, so -0.5 becomes 0 and gives an empty result
// without a report, while -1 is reported. A position outside the text gives an empty result
// silently; only a missing one is reported.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SubstrCaseTest,
    ::testing::Values(SubstrCase{"middle", 2, 3, 3, u"bcd", &kNone},
                      SubstrCase{"past the end is cut", 5, 10, 2, u"ef", &kNone},
                      SubstrCase{"negative length", 2, -1, 5, u"bcdef", &kLength},
                      SubstrCase{"position zero", 0, 2, 0, u"", &kNone},
                      SubstrCase{"negative position", -3, 2, 0, u"", &kNone},
                      SubstrCase{"position beyond", 7, 1, 0, u"", &kNone},
                      SubstrCase{"last unit", 6, 1, 1, u"f", &kNone},
                      SubstrCase{"missing position", kMissing, 2, 0, u"", &kPosition},
                      SubstrCase{"missing position of kind A", kMissingA, 2, 0, u"", &kPosition},
                      SubstrCase{"missing length", 3, kMissing, 4, u"cdef", &kLength},
                      SubstrCase{"both missing", kMissing, kMissing, 0, u"", &kBoth},
                      SubstrCase{"truncated toward zero", 2.9, 2.9, 2, u"bc", &kNone},
                      SubstrCase{"length below one", 2, 0.5, 0, u"", &kNone},
                      SubstrCase{"small negative length", 2, -0.5, 0, u"", &kNone},
                      SubstrCase{"no position outside 32 bits", 1e12, 1, 0, u"", &kNone},
                      SubstrCase{"length beyond 32 bits", 1, 1e12, 6, u"abcdef", &kNone},
                      SubstrCase{"length far below", 2, -1e12, 5, u"bcdef", &kLength},
                      SubstrCase{"not a number", kNaN, kNaN, 0, u"", &kNone}));

TEST_F(SubstrTest, SourceAsItsOwnTarget) {
    ZRHXC_STRING& self = nationalIn(6, true, u"abcdef");
    zrhxNStrSubstr(&self, &self, 2, 3);
    EXPECT_EQ(textOf(self), u"bcd");
    // This call works on the u"bcd" left by the first one, so position 2 now means the c.
    zrhxNStrSubstrFrom(&self, &self, 2);
    EXPECT_EQ(textOf(self), u"cd");
}

TEST_F(SubstrTest, NullEmptyAndBufferlessSources) {
    ZRHXC_STRING& target = nationalIn(10, false, u"old");
    zrhxNStrSubstr(&target, &nullNational(), 1, 1);
    EXPECT_EQ(target.curlen, -1);
    zrhxNStrSubstr(&target, &nationalOf(u""), 1, 1);
    EXPECT_EQ(target.curlen, 0);
    ZRHXC_STRING& bufferless = nationalOf(u"abc");
    bufferless.s = nullptr;
    put(target, u"old");
    zrhxNStrSubstr(&target, &bufferless, 1, 1);
    EXPECT_EQ(target.curlen, 0);
    zrhxNStrSubstrFrom(&target, &nullNational(), 1);
    EXPECT_EQ(target.curlen, -1);
    put(target, u"old");
    zrhxNStrSubstrFrom(&target, &bufferless, 1);
    EXPECT_EQ(target.curlen, 0);
    // A null or bufferless source is no bad argument, so none of these calls may leave a message.
    EXPECT_TRUE(badArguments().empty());
}

TEST_F(SubstrTest, StoredUnitsAreCutAtTheTargetCapacity) {
    ZRHXC_STRING& target = national(2, false);
    zrhxNStrSubstr(&target, &nationalOf(u"abcdef"), 2, 4);
    // Position 2 and length 4 select u"bcde", of which the capacity keeps two units.
    EXPECT_EQ(textOf(target), u"bc");
    EXPECT_EQ(target.s[2], u'#');
    ZRHXC_STRING& varying = national(100, true);
    zrhxNStrSubstrFrom(&varying, &nationalOf(u"abcdef"), 2);
    EXPECT_EQ(textOf(varying), u"bcdef");
    // Five stored units of two bytes each; the maxlen of 100 does not drive the allocation.
    EXPECT_EQ(varying.alloclen, 10);
}

struct FromCase {
    double position;
    int64_t curlen;
    std::u16string_view text;
};

class SubstrFromTest : public SubstrTest, public ::testing::WithParamInterface<FromCase> {};

TEST_P(SubstrFromTest, OfAbcdef) {
    const FromCase& c = GetParam();
    ZRHXC_STRING& target = nationalIn(10, true, u"old");
    EXPECT_EQ(zrhxNStrSubstrFrom(&target, &nationalOf(u"abcdef"), c.position), &target);
    EXPECT_EQ(target.curlen, c.curlen);
    EXPECT_EQ(textOf(target), c.text);
    EXPECT_TRUE(badArguments().empty());
}

// Fractions are truncated, so 6.99 still selects the last unit while 7 lies past the end. The
// value 1e300 fits no integer type, so its range has to be tested before it is converted.
// Positions outside the text stay unreported.
INSTANTIATE_TEST_SUITE_P(Positions, SubstrFromTest,
                         ::testing::Values(FromCase{3, 4, u"cdef"}, FromCase{1, 6, u"abcdef"},
                                           FromCase{6, 1, u"f"}, FromCase{6.99, 1, u"f"},
                                           FromCase{7, 0, u""}, FromCase{0, 0, u""},
                                           FromCase{-1, 0, u""}, FromCase{1e300, 0, u""}));

TEST_F(SubstrTest, FromAMissingPositionIsReportedAndEmpty) {
    ZRHXC_STRING& target = nationalIn(10, true, u"old");
    zrhxNStrSubstrFrom(&target, &nationalOf(u"abcdef"), missingDouble());
    EXPECT_EQ(target.curlen, 0);
    EXPECT_EQ(badArguments(), kPosition);
}

TEST_F(SubstrTest, MessagesGoToTheSourceContext) {
    ZRHXC_STRING& source = nationalOf(u"abcdef");
    // Only the source has a context, and it is the nested one. The message can reach the program's
    // log only if the reporter is taken from the source and not from the target.
    source.gcb = nested();
    ZRHXC_STRING& target = national(10, true);
    target.gcb = nullptr;
    zrhxNStrSubstr(&target, &source, 2, -1);
    EXPECT_EQ(textOf(target), u"bcdef");
    EXPECT_EQ(badArguments(), kLength);
    EXPECT_EQ(program->log().messages()[0].text(), "Argument 3 of SUBSTR is missing or negative; its default is used.");
}

// A source without a runtime context has no reporter: the function goes on
// with the replacement, silently.
TEST_F(SubstrTest, SourceWithoutContextGoesOnWithoutAMessage) {
    ZRHXC_STRING& source = nationalOf(u"abcdef");
    source.gcb = nullptr;
    ZRHXC_STRING& target = national(10, true);
    // The length is replaced just as it is with a context: five units from position 2. Only the
    // report is lost.
    zrhxNStrSubstr(&target, &source, 2, -1);
    EXPECT_EQ(textOf(target), u"bcdef");
    zrhxNStrSubstrFrom(&target, &source, missingDouble());
    EXPECT_EQ(target.curlen, 0);
    EXPECT_TRUE(codes().empty());
}

}  // namespace
