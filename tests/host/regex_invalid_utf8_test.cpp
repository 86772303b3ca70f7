// Subjects that are not well-formed UTF-8: no crash, and no match inside a
// broken sequence. Each broken sequence counts as characters by its maximal
// well-formed-looking parts.
#include <random>

#include "regex_fixture.h"
#include "regex/utf8_text.h"

namespace zrtest {
namespace {

class RegexInvalidUtf8 : public RegexTest {};

TEST_F(RegexInvalidUtf8, BrokenSequencesNeverMatchAndCountAsCharacters) {
    const struct {
        const char* expression;
        std::string_view subject;
        int64_t start;
        int64_t expected;
        int64_t length;  // of the match, when there is one
    } cases[] = {
        {"/./", "\x80" "a", 0, 1, 1},                   // a stray continuation byte
        {"/b/", "\xE2\x82" "b", 0, 1, 1},               // a truncated € is one character
        {"/[^a]/", "\xE2\x82" "a", 0, ZREPCRE_NO_MATCH, 0},
        {"/.+/", "ab\xFF" "cd", 0, 0, 2},
        {"/.+/", "ab\xFF" "cd", 2, 3, 2},               // start on the broken byte
        {"/\\//", "\xC0\xAF", 0, ZREPCRE_NO_MATCH, 0},  // an overlong slash
        {"/x/", "\xC0\xAF" "x", 0, 2, 1},
        {"/x/", "\xED\xA0\x80" "x", 0, 3, 1},           // an encoded surrogate: three bytes, three characters
        {"/x/", "\xF4\x90\x80\x80" "x", 0, 4, 1},       // beyond U+10FFFF
        {"/x/", "\xF0\x9F\x98" "x", 0, 1, 1},           // a truncated four-byte sequence
        {"/a/", "\xFF\xFE" "a", 1, 2, 1},
        {"/\\w+$/", "\xC3\xA9\xC3" "a", 0, 2, 1},
        {"/\\x{FFFD}/", "\xFF", 0, ZREPCRE_NO_MATCH, 0},
        {"/\\C/", "a", 0, ZREPCRE_NOT_COMPILED, 0},     // single code units are refused: see below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        zrRegex* re = make();
        int32_t compiledRc = compile(re, c.expression);
        if (c.expected == ZREPCRE_NOT_COMPILED) {
            EXPECT_EQ(compiledRc, ZREPCRE_BAD_EXPRESSION);
            continue;
        }
        ASSERT_EQ(compiledRc, 0);
        EXPECT_EQ(find(re, text(c.subject), c.start), c.expected);
        if (c.expected >= 0) {
            EXPECT_EQ(length(re, 0), c.length);
        }
    }
}

TEST_F(RegexInvalidUtf8, BrokenSubjectsLengthsAndOffsetsAgree) {
    // Five characters: 'a', the broken E2 82, 'c', the stray 80, 'b'.
    _HX3String* subject = text("a\xE2\x82" "c\x80" "b");
    zrRegex* re = compiled("/b/");
    EXPECT_EQ(find(re, subject, 3), 4);
    EXPECT_EQ(find(re, subject, 5), ZREPCRE_NO_MATCH);
    EXPECT_EQ(find(re, subject, 6), ZREPCRE_OFFSET_PAST_END);
}

// Random byte strings: every match found is well-formed text at the place the
// character position names, and the search always ends.
TEST_F(RegexInvalidUtf8, RandomBytesNeverCrashOrMatchBrokenText) {
    std::mt19937 random(20261219);
    const char* expressions[] = {"/./", "/\\w+/", "/(.)(.?)/s", "/[^\\x00-\\x7F]+/", "/\\X/"};
    std::vector<zrRegex*> res;
    for (const char* e : expressions) res.push_back(compiled(e));
    const uint8_t alphabet[] = {'a', ' ', 0x80, 0xBF, 0xC2, 0xC3, 0xA9, 0xE2, 0x82, 0xAC,
                                0xED, 0xA0, 0xF0, 0x9F, 0x98, 0xF4, 0x90, 0xFF, 0xC0};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        size_t n = random() % 24;
        for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>(alphabet[random() % sizeof alphabet]));
        _HX3String* subject = text(bytes);
        auto data = reinterpret_cast<const uint8_t*>(bytes.data());
        uint64_t chars = zrhost::utf8::countChars(data, 0, bytes.size());
        for (zrRegex* re : res) {
            int64_t from = 0;
            while (true) {
                int64_t at = find(re, subject, from);
                if (at < 0) {
                    EXPECT_TRUE(at == ZREPCRE_NO_MATCH || (at == ZREPCRE_OFFSET_PAST_END && from > int64_t(chars)))
                        << at;
                    break;
                }
                ASSERT_GE(at, from);
                std::string matched = groupText(re, 0);
                auto m = reinterpret_cast<const uint8_t*>(matched.data());
                EXPECT_TRUE(zrhost::utf8::isValid(m, matched.size()));
                size_t byteAt;
                ASSERT_TRUE(zrhost::utf8::advanceChars(data, bytes.size(), 0, uint64_t(at), &byteAt));
                EXPECT_EQ(bytes.compare(byteAt, matched.size(), matched), 0);
                EXPECT_EQ(end(re, 0) - at, length(re, 0));
                from = end(re, 0) > at ? end(re, 0) : at + 1;
            }
        }
    }
}

}  // namespace
}  // namespace zrtest
