// Lookups over the keyword table: by text (any case), by token, and the whole
// vocabulary as one list.
#include <string>
#include <vector>

#include "codegen_fixture.h"
#include "diagnostics/keywords.h"
#include "primitives/char_case.h"

namespace codegentest {
namespace {

// Passes the length explicitly, since the lookup works on a counted text and not on a terminator.
int32_t tokenOf(const std::u16string& text) {
    return zrhxKeywordToken(text.data(), static_cast<int32_t>(text.size()));
}

using KeywordLookupTest = CodegenTest;

TEST_F(KeywordLookupTest, TextsGiveTheirTokensInAnyCase) {
    const struct {
        std::u16string text;
        // 0 stands for a text that is no keyword. Near misses such as "keeps", "abor" and " if"
        // check that the whole text has to match, with no trimming and no prefix matching.
        int32_t token;
    } cases[] = {
        {u"INTEGER", 325},     {u"Int", 325},      {u"integer", 325},   {u"hx3_options", 296},
        {u"HXTP_Options", 296}, {u"_rc", 429},      {u"_RC", 429},       {u"_r", 0},
        {u"_rcx", 0},          {u"keep", 327},     {u"keeps", 0},       {u"t_udf", 428},
        {u"", 0},              {u"1abc", 0},       {u"9", 0},           {u"\u00E9lif", 0},
        {u"\u00C9LIF", 0},     {u" if", 0},        {u"if ", 0},         {u"i", 0},
        {u"_NRANKTHREADS_", 265}, {u"zz", 0},      {u"jump", 0},        {u"while", 400},
        {u"wherever", 0},      {u"a", 0},          {u"Abort", 270},     {u"abor", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(tokenOf(c.text), c.token);
        EXPECT_EQ(zrhxNameIsKeyword(c.text.data(), static_cast<int32_t>(c.text.size())), c.token != 0 ? 1 : 0);
        // The three lookups have to agree: a text comes back exactly when the token is nonzero,
        // and the name test gives 1 in the same cases.
        const char16_t* text = zrhxKeywordText(c.text.data(), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(text != nullptr, c.token != 0);
    }
}

TEST_F(KeywordLookupTest, EveryKeywordIsFoundInLowerAndUpperCase) {
    for (const zrhxKeywordEntry* bucket : zrhxKeywordTable) {
        // A bucket has no stored count; an entry of length 0 ends it, so that entry must stay in
        // place when keywords are added.
        for (const zrhxKeywordEntry* e = bucket; e->length != 0; ++e) {
            // A copy, because zrWUpper changes the units in place and the table's text must stay
            // as it is.
            std::u16string upper(e->text, static_cast<size_t>(e->length));
            SCOPED_TRACE(show(upper));
            zrWUpper(upper.data(), static_cast<int64_t>(upper.size()));
            EXPECT_EQ(zrhxKeywordToken(e->text, e->length), e->token);
            EXPECT_EQ(zrhxKeywordToken(upper.data(), e->length), e->token);
            // The text handed back is the table's own.
            EXPECT_EQ(zrhxKeywordText(upper.data(), e->length), e->text);
            // One unit shorter or longer is not this keyword.
            if (e->length > 1) {
                // Compares with this keyword's token and not with 0, because a shortened keyword
                // may happen to be another keyword. Texts of one unit are left out, as they would
                // shrink to nothing.
                EXPECT_NE(zrhxKeywordToken(e->text, e->length - 1), e->token);
            }
        }
    }
}

TEST_F(KeywordLookupTest, TheLengthBoundsTheTextWhichNeedNotBeTerminated) {
    // The first three units spell "int"; the rest is not looked at.
    const std::u16string text = u"INTEGERS_AND_MORE_XYZ_";
    // Lengths 3 and 7 cut the same text to INT and INTEGER, both 325, while 8 gives INTEGERS,
    // which is no keyword.
    EXPECT_EQ(zrhxKeywordToken(text.data(), 3), 325);
    EXPECT_EQ(zrhxKeywordToken(text.data(), 7), 325);
    EXPECT_EQ(zrhxKeywordToken(text.data(), 8), 0);
    // 20 units or more is never a keyword, whatever it begins with.
    EXPECT_EQ(zrhxKeywordToken(text.data(), 19), 0);
    // Just past the longest length considered. At 19 the text is refused for not matching, at 20
    // for its length alone.
    EXPECT_EQ(zrhxKeywordToken(text.data(), 20), 0);
    EXPECT_EQ(zrhxKeywordToken(text.data(), 0), 0);
    EXPECT_EQ(zrhxKeywordToken(text.data(), -1), 0);
    // A null text is refused even with a positive length, so the pointer has to be checked before
    // the first unit is read.
    EXPECT_EQ(zrhxKeywordToken(nullptr, 3), 0);
    EXPECT_EQ(zrhxKeywordText(nullptr, 0), nullptr);
    EXPECT_EQ(zrhxNameIsKeyword(text.data(), 20), 0);
    // The argument is not changed.
    EXPECT_EQ(text, u"INTEGERS_AND_MORE_XYZ_");
}

TEST_F(KeywordLookupTest, AFirstUnitThatIsNoAsciiLetterBeginsNoKeywordEvenWithTheHostsCaseMapping) {
    // Has to come before the lookups, which are meant to run with the host's case mapping in
    // place.
    withServices();
    EXPECT_EQ(tokenOf(u"\u00E9lif"), 0);
    EXPECT_EQ(tokenOf(u"ELSE"), 298);
    // U+212A KELVIN SIGN lowers to "k" and U+0130 to "i" under the host's
    // case mapping; neither is an ASCII letter, so neither begins a keyword.
    const char16_t* texts[] = {u"\u212AEEP", u"\u212Aeep", u"\u0130F", u"\u0130NT", u"\u0130nteger"};
    // The remaining units would complete keep, if, int or integer if the first unit were mapped to
    // its ASCII letter, so the first unit must be tested before any mapping.
    for (const char16_t* text : texts) {
        const std::u16string t(text);
        const auto n = static_cast<int32_t>(t.size());
        EXPECT_EQ(zrhxKeywordToken(t.data(), n), 0) << n;
        EXPECT_EQ(zrhxNameIsKeyword(t.data(), n), 0) << n;
        EXPECT_EQ(zrhxKeywordText(t.data(), n), nullptr) << n;
    }
    // Plain ASCII spellings are still found with the same services, so the zeros above come from
    // the first unit and not from a lookup that fails altogether.
    EXPECT_EQ(tokenOf(u"KEEP"), 327);
    EXPECT_EQ(tokenOf(u"If"), 319);
}

TEST_F(KeywordLookupTest, TokensGiveTheFirstKeywordInTableOrder) {
    // Two spellings share this token, hx3_options and hxtp_options; the one that stands first in
    // the table is returned. Likewise 325 gives int, not integer.
    EXPECT_EQ(std::u16string(zrhxTokenKeyword(296)), u"hx3_options");
    EXPECT_EQ(std::u16string(zrhxTokenKeyword(325)), u"int");
    EXPECT_EQ(std::u16string(zrhxTokenKeyword(263)), u"_hostname_");
    EXPECT_EQ(std::u16string(zrhxTokenKeyword(429)), u"_rc");
    // 262 and 430 lie just outside the tokens found above, 263 and 429; 283, 404 and 427 are gaps
    // between them. A gap must give null and not a neighbouring keyword.
    for (int32_t token : {283, 0, -1, 262, 430, 404, 427})
        EXPECT_EQ(zrhxTokenKeyword(token), nullptr) << token;
    // Every keyword's token leads back to a keyword of that token.
    for (const zrhxKeywordEntry* bucket : zrhxKeywordTable)
        for (const zrhxKeywordEntry* e = bucket; e->length != 0; ++e) {
            const char16_t* text = zrhxTokenKeyword(e->token);
            // Stops the test here on null, because the next line builds a string from the pointer.
            ASSERT_NE(text, nullptr);
            // Compares tokens and not texts, since a shared token may lead to another spelling:
            // integer gives 325, which gives int, which gives 325 again.
            EXPECT_EQ(zrhxKeywordToken(text, static_cast<int32_t>(std::u16string(text).size())), e->token);
        }
}

TEST_F(KeywordLookupTest, TheListJoinsEveryKeywordInTableOrder) {
    char16_t* text = nullptr;
    // Starts at a wrong value so that a length the call failed to write would be noticed.
    uint64_t length = 7;
    ASSERT_EQ(zrhxKeywordList(&text, &length, pool), 0u);
    ASSERT_NE(text, nullptr);
    // Counts UTF-16 units including the commas but without a terminator: the last 16 of them are
    // exactly "when,where,while". Adding or removing a keyword changes this number.
    EXPECT_EQ(length, 971u);
    // The whole list is one block of the given pool, which the caller hands back with zrPoolFree,
    // as done at the end.
    EXPECT_EQ(kernel.liveBlocks(pool), 1u);
    const std::u16string list(text, length);
    EXPECT_EQ(list.substr(0, 26), u"___kplist,_all_,_hostname_");
    EXPECT_EQ(list.substr(list.size() - 16), u"when,where,while");

    std::vector<std::u16string> expected;
    for (const zrhxKeywordEntry* bucket : zrhxKeywordTable)
        for (const zrhxKeywordEntry* e = bucket; e->length != 0; ++e)
            expected.emplace_back(e->text, static_cast<size_t>(e->length));
    std::vector<std::u16string> got;
    size_t start = 0;
    // Cuts the list at its commas; the last keyword has none after it and is added after the loop.
    // Comparing the pieces with the table catches a missing, doubled or misplaced keyword that the
    // total length might hide.
    for (size_t comma; (comma = list.find(u',', start)) != std::u16string::npos; start = comma + 1)
        got.push_back(list.substr(start, comma - start));
    got.push_back(list.substr(start));
    EXPECT_EQ(got, expected);

    EXPECT_EQ(zrPoolFree(pool, text), 0u);
}

TEST_F(KeywordLookupTest, TheListFailsCleanlyWithoutMemory) {
    // Any non-null value will do, as it is never followed: a failed call must replace it with
    // null, so a caller can't mistake the old pointer for a list.
    char16_t* text = reinterpret_cast<char16_t*>(this);
    uint64_t length = 7;
    // Makes the allocation for the list fail. The call must then return its error status, clear
    // both outputs and leave no block behind.
    kernel.failAllocation(1);
    EXPECT_EQ(zrhxKeywordList(&text, &length, pool), 0x803FC002u);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);

    // Set again because the failure above cleared it; otherwise the null check for the missing
    // pool would prove nothing.
    text = reinterpret_cast<char16_t*>(this);
    EXPECT_EQ(zrhxKeywordList(&text, &length, nullptr), 0x803FC002u);
    EXPECT_EQ(text, nullptr);
    // Both output pointers are required: leaving out either one gives the same status as a failed
    // allocation, and the pool stays empty.
    EXPECT_EQ(zrhxKeywordList(nullptr, &length, pool), 0x803FC002u);
    EXPECT_EQ(zrhxKeywordList(&text, nullptr, pool), 0x803FC002u);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
}

}  // namespace
}  // namespace codegentest
