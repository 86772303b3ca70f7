// Normalising names in place, lower-casing outside quotes and quoting.
#include <string>

#include "codegen/mangle.h"
#include "codegen_fixture.h"

namespace codegentest {
namespace {

// Runs three functions that rewrite a name in its own buffer, and checks both the returned length
// and the units left behind. Normalising can shorten a name by dropping its quotes, lower-casing
// keeps its length, and quoting can lengthen it, so that test supplies a larger buffer. The cases
// are constant, so each test works on a copy of the name.
struct InPlaceCase {
    std::u16string name;
    std::u16string after;  // the whole buffer after the call
    int32_t result;
};

using NormalizeTest = CodegenTest;

// Quotes are dropped when the inside is a plain identifier without two leading underscores, and
// the two freed units become zero: "Abc" in quotes goes from 5 units to 3. Otherwise the quotes
// stay and the inside is still lower-cased. Names that begin with a digit, an apostrophe, a brace,
// a hyphen or a non-ASCII unit are left alone, as is a full stop followed by a digit.
TEST_F(NormalizeTest, NormalisingByTheFirstUnit) {
    const InPlaceCase cases[] = {
        {u"\"Abc\"", std::u16string(u"abc\0\0", 5), 3},
        {u"\"__x\"", u"\"__x\"", 5},
        {u"\"__X\"", u"\"__x\"", 5},
        {u"\"A B\"", u"\"a b\"", 5},
        {u"'X'", u"'X'", 3},
        {u"{X}", u"{X}", 3},
        {u"Abc", u"abc", 3},
        {u"1ABC", u"1ABC", 4},
        {u".Abc", u".abc", 4},
        {u".1A", u".1A", 3},
        {u".", u".", 1},
        {u"_AB", u"_ab", 3},
        {u"A\"B C\"", u"a\"b c\"", 6},
        {u"\"ABC", u"\"abc", 4},
        {u"\"", u"\"", 1},
        {u"\"\"", u"\"\"", 2},
        {u"\"_\"", std::u16string(u"_\0\0", 3), 1},
        {u"\"Q\"", std::u16string(u"q\0\0", 3), 1},
        {u"\"1A\"", u"\"1a\"", 4},
        {u"\"A\"B\"", u"\"a\"b\"", 5},
        {u"\u00C9COLE", u"\u00C9COLE", 5},
        {u"-AB", u"-AB", 3},
    };
    for (const auto& c : cases) {
        std::u16string name = c.name;
        EXPECT_EQ(zrhxNameNormalize(name.data(), static_cast<int32_t>(name.size())), c.result) << show(c.name);
        // The string keeps its original size, so the zeroed units at the end are compared too.
        EXPECT_EQ(name, c.after) << show(c.name);
    }
    EXPECT_EQ(zrhxNameNormalize(nullptr, 3), 0);
    char16_t unit = u'A';
    EXPECT_EQ(zrhxNameNormalize(&unit, 0), 0);
    EXPECT_EQ(unit, u'A');
}

// The name begins with an underscore because one that begins with a non-ASCII unit is not lowered
// in the cases above.
TEST_F(NormalizeTest, ServicesLowerNonAsciiUnitsOfANameThatIsLowered) {
    withServices();
    std::u16string name = u"_\u00C9T\u00C9";
    EXPECT_EQ(zrhxNameNormalize(name.data(), 4), 4);
    EXPECT_EQ(name, u"_\u00E9t\u00E9");
}

// A quote switches lowering off until the next quote, so an unclosed one protects the rest of the
// name. A doubled quote closes and reopens, which leaves the Z in _X"Y""Z"W as it is.
TEST_F(NormalizeTest, LowerCaseOutsideQuotes) {
    const InPlaceCase cases[] = {
        {u"ABC.\"Def\".GHI", u"abc.\"Def\".ghi", 13},
        {u"\"Def\"X", u"\"Def\"x", 6},
        {u"A\"B", u"a\"B", 3},
        {u".A\"B\"C", u".a\"B\"c", 6},
        {u"'ABC'", u"'ABC'", 5},
        {u"{ABC}", u"{ABC}", 5},
        {u"1AB", u"1AB", 3},
        {u".1A", u".1A", 3},
        {u".", u".", 1},
        {u"_X\"Y\"\"Z\"W", u"_x\"Y\"\"Z\"w", 9},
    };
    for (const auto& c : cases) {
        std::u16string name = c.name;
        EXPECT_EQ(zrhxNameLowerUnquoted(name.data(), static_cast<int32_t>(name.size())), c.result) << show(c.name);
        EXPECT_EQ(name, c.after) << show(c.name);
    }
    EXPECT_EQ(zrhxNameLowerUnquoted(nullptr, 4), 0);
}

// Quoting adds two units and one more for each quote inside: x""y has 4 units and becomes 8. A
// name that already begins with a quote is left alone, even when nothing closes it. Two leading
// underscores force quotes although the characters are plain, which matches the names that
// normalising keeps quoted.
TEST_F(NormalizeTest, QuotingWhenTheNameIsNoPlainIdentifier) {
    const InPlaceCase cases[] = {
        {u"abc", u"abc", 3},
        {u"a b", u"\"a b\"", 5},
        {u"a\"b ", u"\"a\"\"b \"", 7},
        {u"__x", u"\"__x\"", 5},
        {u"__", u"\"__\"", 4},
        {u"_", u"_", 1},
        {u"x", u"x", 1},
        {u"_x_", u"_x_", 3},
        {u"\"ab", u"\"ab", 3},
        {u"1a", u"\"1a\"", 4},
        {u"a\"", u"\"a\"\"\"", 5},
        {u"\"", u"\"", 1},
        {u"x\"\"y", u"\"x\"\"\"\"y\"", 8},
        {u"\u00E9", u"\"\u00E9\"", 3},
    };
    for (const auto& c : cases) {
        // Room for the quoted form, and a guard unit behind it.
        std::u16string buffer = c.name + std::u16string(c.after.size() - c.name.size() + 1, u'#');
        EXPECT_EQ(zrhxNameQuote(buffer.data(), static_cast<int32_t>(c.name.size())), c.result) << show(c.name);
        EXPECT_EQ(buffer.substr(0, c.after.size()), c.after) << show(c.name);
        // For "a b" the buffer has 6 units: 5 for the quoted form and this one, which must
        // survive.
        EXPECT_EQ(buffer.back(), u'#') << show(c.name);
    }
    // Null, zero or negative input gives back the length passed in, whereas normalising returns 0
    // for null.
    EXPECT_EQ(zrhxNameQuote(nullptr, 3), 3);
    char16_t unit = u' ';
    EXPECT_EQ(zrhxNameQuote(&unit, 0), 0);
    EXPECT_EQ(zrhxNameQuote(&unit, -2), -2);
    EXPECT_EQ(unit, u' ');
}

}  // namespace
}  // namespace codegentest
