// The delimited forms and flags of find and substitution expressions.
#include "regex_fixture.h"

namespace zrtest {
namespace {

// A find expression, the text to search and the character position expected, with -1 where nothing
// matches.
struct FindCase {
    const char* expression;
    const char* subject;
    int64_t expected;
};

class RegexSyntax : public RegexTest {};

// Bracket delimiters nest, so m{a{2}} holds the pattern a{2} and m(a(b)) holds a(b). An escaped
// delimiter stands for itself, and an empty pattern matches at 0. Flag cases come with a
// counterpart without the flag on the same or a similar text, to show that the flag makes the
// difference.
TEST_F(RegexSyntax, DelimitersAndFlagsDecideWhatMatches) {
    const FindCase cases[] = {
        // Delimiters.
        {"/b.d/", "abcd", 1},
        {"m/b.d/", "abcd", 1},
        {"m#a/b#", "xa/b", 1},
        {"/a\\/b/", "xa/b", 1},
        {"m!a\\!b!", "a!b", 0},
        {"m{a{2}}", "baa", 1},
        {"m(a(b))", "xab", 1},
        {"m[ab]", "xab", 1},
        {"m<a>", "ba", 1},
        {"m,a,", "ba", 1},
        {"//", "abc", 0},
        // i: case-insensitive.
        {"/abc/i", "xABC", 1},
        {"/abc/", "xABC", -1},
        // m: ^ and $ at line breaks.
        {"/^b$/m", "a\nb\nc", 2},
        {"/^b$/", "a\nb\nc", -1},
        // s: dot matches a line break.
        {"/a.b/s", "a\nb", 0},
        {"/a.b/", "a\nb", -1},
        // x: blanks and comments in the pattern are ignored.
        {"/a b c # letters\n/x", "xabc", 1},
        {"/a b c/", "xabc", -1},
        // Flags together, repeated, and blanks after them.
        {"/A.B/is", "xa\nb", 1},
        {"/a/ii", "A", 0},
        {"/a/i   ", "A", 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.expression);
        zrRegex* re = compiled(c.expression);
        EXPECT_EQ(find(re, text(c.subject)), c.expected);
    }
}

// Letters, a backslash and a blank cannot be delimiters. Blanks may follow the flags but not come
// before them, and g belongs to substitutions alone. The last entries have correct delimiters, but
// their patterns are refused.
TEST_F(RegexSyntax, ExpressionsOutsideTheFormsDoNotCompile) {
    const char* cases[] = {
        "", "abc", "/abc", "m", "ma", "m/abc", "mxax", "m\\a\\", "m a ", "/a/q", "/a/ i",
        "/a/g", "s/a/b/", "/(/", "/a{2,1}/", "/\\C/", "/[/",
    };
    for (const char* expression : cases) {
        SCOPED_TRACE(expression);
        zrRegex* re = make();
        EXPECT_EQ(compile(re, expression), ZREPCRE_BAD_EXPRESSION);
        // After a failed compile there is nothing to search with, so find reports that instead of
        // no match.
        EXPECT_EQ(find(re, text("abc")), ZREPCRE_NOT_COMPILED);
    }
}

// Two errors are kept apart: text that does not begin as a substitution, or names a group the
// pattern lacks, is NOT_SUBSTITUTION, while one that begins properly and then breaks off or goes
// wrong is BAD_EXPRESSION. The group number 99999999999 does not fit 32 bits and must count as a
// missing group, not wrap round to an existing one.
TEST_F(RegexSyntax, SubstitutionForms) {
    struct Case {
        const char* expression;
        int32_t expected;
    } cases[] = {
        {"s/a/b/", 0},
        {"s/a//", 0},
        {"s|a|b|g", 0},
        {"s{a}{b}", 0},
        {"s{a} {b}gi", 0},
        {"s(a)/b/", 0},
        {"s/(a)(b)/$2$1${1}/", 0},
        {"s/a/$$/", 0},
        {"s/a/b/ ", 0},
        // Not substitutions at all.
        {"/a/", ZREPCRE_NOT_SUBSTITUTION},
        {"m/a/", ZREPCRE_NOT_SUBSTITUTION},
        {"abc", ZREPCRE_NOT_SUBSTITUTION},
        {"s", ZREPCRE_NOT_SUBSTITUTION},
        {"", ZREPCRE_NOT_SUBSTITUTION},
        // Replacements that name groups the pattern lacks.
        {"s/a/$1/", ZREPCRE_NOT_SUBSTITUTION},
        {"s/(a)/${2}/", ZREPCRE_NOT_SUBSTITUTION},
        {"s/(a)/$99999999999/", ZREPCRE_NOT_SUBSTITUTION},
        // Malformed substitutions.
        {"s/a/b", ZREPCRE_BAD_EXPRESSION},
        {"s/a", ZREPCRE_BAD_EXPRESSION},
        {"s{a}", ZREPCRE_BAD_EXPRESSION},
        {"s{a}x", ZREPCRE_BAD_EXPRESSION},
        {"s/a/b/q", ZREPCRE_BAD_EXPRESSION},
        {"s/a/$/", ZREPCRE_BAD_EXPRESSION},
        {"s/a/$x/", ZREPCRE_BAD_EXPRESSION},
        {"s/a/${x}/", ZREPCRE_BAD_EXPRESSION},
        {"s/a/${1/", ZREPCRE_BAD_EXPRESSION},
        {"s/(/b/", ZREPCRE_BAD_EXPRESSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        zrRegex* re = make();
        EXPECT_EQ(compileSubst(re, c.expression), c.expected);
    }
}

// All the calls use one object, and the last compile succeeds, so earlier refusals leave it
// usable.
TEST_F(RegexSyntax, ExpressionThatIsNotTextOrNotThere) {
    zrRegex* re = make();
    EXPECT_EQ(re->vt->compile(re, nullString(), 0), ZREPCRE_NOT_COMPILED);
    EXPECT_EQ(re->vt->compile(re, nullptr, 0), ZREPCRE_NOT_COMPILED);
    EXPECT_EQ(re->vt->compileSubst(re, nullString()), ZREPCRE_NOT_COMPILED);
    EXPECT_EQ(compile(re, "/a/", 7), ZREPCRE_WRONG_ENCODING);
    // An expression must be well-formed in its encoding, unlike the text searched, where broken
    // bytes are tolerated. Refused here are a lead byte without its continuation, an encoded
    // surrogate and, in a replacement, the byte FF.
    EXPECT_EQ(compile(re, "/a\xC3/"), ZREPCRE_BAD_TEXT);
    EXPECT_EQ(compile(re, "/\xED\xA0\x80/"), ZREPCRE_BAD_TEXT);
    EXPECT_EQ(compileSubst(re, "s/a/\xFF/"), ZREPCRE_BAD_TEXT);
    // Any byte is a character in encoding 29.
    EXPECT_EQ(compile(re, "/a\xC3/", HX3_CEI_LATIN1), 0);
}

TEST_F(RegexSyntax, FailedCompileForgetsThePreviousExpression) {
    zrRegex* re = compiled("/a/");
    ASSERT_EQ(find(re, text("a")), 0);
    EXPECT_EQ(compile(re, "/(/"), ZREPCRE_BAD_EXPRESSION);
    EXPECT_EQ(find(re, text("a")), ZREPCRE_NOT_COMPILED);
    // The match found at 0 goes with the old expression, so asking for its start gives the same
    // error as searching.
    EXPECT_EQ(start(re, 0), ZREPCRE_NOT_COMPILED);
}

TEST_F(RegexSyntax, RecompileReplacesTheExpressionAndItsEncoding) {
    zrRegex* re = compiled("/b/");
    EXPECT_EQ(compile(re, "/c/", HX3_CEI_LATIN1), 0);
    EXPECT_EQ(find(re, latin1("abc")), 2);
    // The bytes of abc are the same in both encodings; the encoding marked on the string decides,
    // and it has to be that of the latest compile.
    EXPECT_EQ(find(re, text("abc")), ZREPCRE_WRONG_ENCODING);
}

}  // namespace
}  // namespace zrtest
