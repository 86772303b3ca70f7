// The C reserved words and the identifier test.
#include <string>

#include "codegen/mangle.h"
#include "codegen_fixture.h"

namespace codegentest {
namespace {

using ReservedTest = CodegenTest;

// Passes the name with its exact length, so the cases reach the lookup as whole names. Null, a
// negative length and a length shorter than the text cannot be expressed this way, and the tests
// call the function directly for those.
int32_t reserved(const std::u16string& name) {
    return zrhxNameIsCReserved(name.data(), static_cast<int32_t>(name.size()));
}

TEST(CReservedTable, HoldsFortySortedWordsAndAnEndRow) {
    int32_t longest = 0;
    // Empty sorts before any word, so the first row passes the order check without a special case.
    std::u16string previous;
    for (int32_t r = 0; r < ZRHX_C_RESERVED_ROWS - 1; ++r) {
        const zrhxCReservedWord& row = zrhxCReservedWords[r];
        const std::u16string word(row.word);
        SCOPED_TRACE(show(word));
        // The word was read up to its zero unit, so this ties the stored length to the terminator.
        EXPECT_EQ(static_cast<int32_t>(word.size()), row.length);
        EXPECT_GT(row.length, 0);
        for (int32_t i = row.length; i < 10; ++i) EXPECT_EQ(row.word[i], 0);
        // Strictly ascending, so no word appears twice.
        EXPECT_LT(previous, word);
        previous = word;
        longest = std::max(longest, row.length);
    }
    EXPECT_EQ(longest, 8);
    const zrhxCReservedWord& end = zrhxCReservedWords[ZRHX_C_RESERVED_ROWS - 1];
    EXPECT_EQ(end.length, 0);
    EXPECT_EQ(end.word[0], 0);
    // Fixed positions catch a word added or removed in the middle, which the order check alone
    // would let through.
    EXPECT_EQ(std::u16string(zrhxCReservedWords[0].word), u"asm");
    EXPECT_EQ(std::u16string(zrhxCReservedWords[5].word), u"chip");
    EXPECT_EQ(std::u16string(zrhxCReservedWords[17].word), u"fortran");
    EXPECT_EQ(std::u16string(zrhxCReservedWords[39].word), u"while");
}

// The whole name has to match, whatever its case: "whil" is too short, "int_" too long, and a
// space before or after the word also spoils the match.
TEST_F(ReservedTest, ReservedWordsIgnoringCase) {
    const struct {
        std::u16string name;
        int32_t expected;
    } cases[] = {
        {u"Int", 1},       {u"WHILE", 1},     {u"Fortran", 1},  {u"int_", 0},      {u"integer", 0},
        {u"continue", 1},  {u"continue ", 0}, {u"CONTINUE", 1}, {u"unsigned", 1},  {u"chip", 1},
        {u"asm", 1},       {u"in", 0},        {u"i", 0},        {u"whil", 0},      {u"x", 0},
        {u"near", 1},      {u"Pascal", 1},    {u"", 0},         {u"_int", 0},      {u" int", 0},
        {u"restricted", 0}, {u"do", 1},       {u"dO", 1},       {u"\u00E9", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(reserved(c.name), c.expected) << show(c.name);
    EXPECT_EQ(zrhxNameIsCReserved(nullptr, 3), 0);
    EXPECT_EQ(zrhxNameIsCReserved(u"int", -1), 0);
    // The length bounds the name.
    EXPECT_EQ(zrhxNameIsCReserved(u"int32", 3), 1);
    for (int32_t r = 0; r < ZRHX_C_RESERVED_ROWS - 1; ++r) {
        std::u16string upper(zrhxCReservedWords[r].word);
        // This shift is right for the letters a to z alone, so it relies on the words holding
        // nothing else.
        for (auto& u : upper) u = static_cast<char16_t>(u - u'a' + u'A');
        EXPECT_EQ(reserved(upper), 1) << show(upper);
        // One more unit must break the match: "ASM" is reserved and "ASMx" is not.
        EXPECT_EQ(reserved(upper + u"x"), 0) << show(upper);
    }
}

TEST_F(ReservedTest, ServicesDoNotChangeTheAnswers) {
    withServices();
    EXPECT_EQ(reserved(u"Int"), 1);
    // Services can lower-case the accented letter, but its lower-case form is still not a plain
    // "e".
    EXPECT_EQ(reserved(u"\u00C9LSE"), 0);
}

// Accepts ASCII letters, digits and underscores with no digit in front. This is about characters
// alone, so "__x" passes here although quoting treats it as special.
TEST(CIdentTest, PlainIdentifiersOnly) {
    const struct {
        std::u16string name;
        int32_t expected;
    } cases[] = {
        {u"abc", 1},  {u"_", 1},   {u"a1", 1},    {u"A_Z9", 1},   {u"__x", 1},   {u"1a", 0},
        {u"a b", 0},  {u"a-b", 0}, {u"x.y", 0},   {u"\u00E9", 0}, {u"a\u00E9", 0}, {u"\"a\"", 0},
        {u"Z", 1},    {u"9", 0},   {u"a$", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zrhxNameIsCIdent(c.name.data(), static_cast<int64_t>(c.name.size())), c.expected)
            << show(c.name);
    // An empty name is no identifier, even though it holds no wrong unit.
    EXPECT_EQ(zrhxNameIsCIdent(u"", 0), 0);
    EXPECT_EQ(zrhxNameIsCIdent(nullptr, 2), 0);
    // The space lies beyond the given length and is not looked at.
    EXPECT_EQ(zrhxNameIsCIdent(u"ab cd", 2), 1);
}

}  // namespace
}  // namespace codegentest
