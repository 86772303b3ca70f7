// The keyword table as data: its buckets, order, padding, counts and token
// codes.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "codegen_fixture.h"
#include "diagnostics/keywords.h"

namespace codegentest {
namespace {

// Walks the keyword table bucket by bucket and compares what it finds with fixed counts, token
// codes and ordering rules. The walks stop at the first entry whose length is 0, so a bucket
// without that end row would send them past its array. The position of a unit in this string is
// the index of the bucket whose words begin with it: "_" is 0, "a" is 1 and "z" is 26.
constexpr char16_t kBucketUnits[] = u"_abcdefghijklmnopqrstuvwxyz";

struct Keyword {
    std::u16string text;
    int32_t token;
    size_t bucket;
};

// The words come out in table order, which later comparisons of word lists depend on. The text is
// copied by its stated length, not up to a zero unit.
std::vector<Keyword> allKeywords() {
    std::vector<Keyword> all;
    for (size_t b = 0; b < ZRHX_KEYWORD_BUCKETS; ++b)
        for (const zrhxKeywordEntry* e = zrhxKeywordTable[b]; e->length != 0; ++e)
            all.push_back({std::u16string(e->text, static_cast<size_t>(e->length)), e->token, b});
    return all;
}

// The count leaves out the end row, so it is also that row's index.
size_t bucketSize(size_t b) {
    size_t n = 0;
    while (zrhxKeywordTable[b][n].length != 0) ++n;
    return n;
}

TEST(KeywordTable, HoldsTheStatedCounts) {
    const auto all = allKeywords();
    EXPECT_EQ(all.size(), 142u);

    std::set<int32_t> tokens;
    size_t units = 0;
    size_t longest = 0;
    for (const auto& k : all) {
        tokens.insert(k.token);
        units += k.text.size();
        longest = std::max(longest, k.text.size());
    }
    // Two fewer than the 142 words, because two pairs of words share a code.
    EXPECT_EQ(tokens.size(), 140u);
    EXPECT_EQ(units, 830u);
    EXPECT_EQ(longest, 14u);

    std::vector<std::string> longestWords;
    for (const auto& k : all)
        if (k.text.size() == longest) longestWords.push_back(show(k.text));
    EXPECT_EQ(longestWords, (std::vector<std::string>{"_nrankthreads_", "_rankthreadid_"}));

    size_t fullest = 0;
    for (size_t b = 0; b < ZRHX_KEYWORD_BUCKETS; ++b) fullest = std::max(fullest, bucketSize(b));
    // With its end row, the fullest bucket takes 15 rows.
    EXPECT_EQ(fullest, 14u);
}

TEST(KeywordTable, TokensRunFrom263To429WithTheStatedGapsAndSharedCodes) {
    // Words with one code are grouped in table order, so "int" comes before "integer" in the group
    // for 325.
    std::map<int32_t, std::vector<std::string>> byToken;
    for (const auto& k : allKeywords()) byToken[k.token].push_back(show(k.text));
    EXPECT_EQ(byToken.begin()->first, 263);
    EXPECT_EQ(byToken.rbegin()->first, 429);

    std::vector<int32_t> unused;
    // The range 263 to 429 spans 167 codes. Taking away the 27 listed as unused leaves the 140
    // distinct tokens counted above.
    for (int32_t t = 263; t <= 429; ++t)
        if (!byToken.count(t)) unused.push_back(t);
    const std::vector<int32_t> stated = {283, 335, 338, 360, 390, 404, 405, 406, 407, 408,
                                         409, 410, 411, 412, 413, 414, 415, 416, 417, 419,
                                         421, 422, 423, 424, 425, 426, 427};
    EXPECT_EQ(unused, stated);

    std::map<int32_t, std::vector<std::string>> shared;
    for (const auto& [token, words] : byToken)
        if (words.size() > 1) shared[token] = words;
    const std::map<int32_t, std::vector<std::string>> statedShared = {
        {296, {"hx3_options", "hxtp_options"}}, {325, {"int", "integer"}}};
    EXPECT_EQ(shared, statedShared);
}

TEST(KeywordTable, SpotChecksOfTheTokenCodes) {
    const std::map<std::string, int32_t> stated = {
        {"_hostname_", 263}, {"abort", 270}, {"_all_", 271},  {"commit", 282},   {"continue", 284},
        {"endstage", 300},   {"stage", 308}, {"___kplist", 328}, {"lyx", 351},   {"partition", 359},
        {"precision", 361},  {"_rowset_", 374}, {"transaction", 389}, {"until", 391},
        {"_temporary_", 401}, {"this", 402}, {"system", 403}, {"_new_", 418}, {"substr", 420},
        {"t_udf", 428},      {"_rc", 429},   {"when", 398},   {"while", 400}};
    std::map<std::string, int32_t> table;
    for (const auto& k : allKeywords()) table[show(k.text)] = k.token;
    // A word missing from the table is inserted by the lookup with token 0, which matches none of
    // the stated codes, so the check fails and names the word.
    for (const auto& [word, token] : stated) EXPECT_EQ(table[word], token) << word;
}

TEST(KeywordTable, BucketsHoldTheirFirstUnitsInAscendingOrder) {
    std::vector<size_t> empty;
    for (size_t b = 0; b < ZRHX_KEYWORD_BUCKETS; ++b) {
        SCOPED_TRACE(b);
        if (bucketSize(b) == 0) empty.push_back(b);
        // Starts empty for each bucket, so words are compared with their neighbours in the same
        // bucket.
        std::u16string previous;
        for (const zrhxKeywordEntry* e = zrhxKeywordTable[b]; e->length != 0; ++e) {
            const std::u16string text(e->text, static_cast<size_t>(e->length));
            EXPECT_EQ(text[0], kBucketUnits[b]) << show(text);
            // std::u16string compares char16_t as unsigned units, a prefix first.
            if (!previous.empty()) {
                // The strict comparison rules out duplicates as well as wrong order.
                EXPECT_LT(previous, text);
            }
            previous = text;
        }
        // The end row must be zero throughout, not just in its length.
        const zrhxKeywordEntry& end = zrhxKeywordTable[b][bucketSize(b)];
        EXPECT_EQ(end.token, 0);
        EXPECT_TRUE(std::all_of(std::begin(end.text), std::end(end.text), [](char16_t u) { return u == 0; }));
    }
    // Buckets "j", "q", "x", "y" and "z".
    EXPECT_EQ(empty, (std::vector<size_t>{10, 17, 24, 25, 26}));
}

TEST(KeywordTable, EntriesAreLowerCaseZeroPaddedAndCounted) {
    for (const auto& k : allKeywords()) {
        SCOPED_TRACE(show(k.text));
        EXPECT_GE(k.text.size(), 1u);
        // A text of 19 units still leaves a zero unit in the 20 that the padding loop below
        // checks.
        EXPECT_LE(k.text.size(), 19u);
        EXPECT_NE(k.token, 0);
        for (char16_t u : k.text) {
            EXPECT_TRUE((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_');
        }
    }
    for (size_t b = 0; b < ZRHX_KEYWORD_BUCKETS; ++b)
        for (const zrhxKeywordEntry* e = zrhxKeywordTable[b]; e->length != 0; ++e)
            for (int32_t i = e->length; i < 20; ++i) EXPECT_EQ(e->text[i], 0) << show(e->text);
}

}  // namespace
}  // namespace codegentest
