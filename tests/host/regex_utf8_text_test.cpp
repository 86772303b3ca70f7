// The engine's character counting agrees with decoding one character at a
// time, on valid text and on every kind of broken text, at any alignment.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/utf8_text.h"

namespace zrtest {
namespace {

using namespace zrhost::utf8;

// Character starts of the text, by decoding one character after the other.
std::vector<size_t> boundaries(const std::string& text) {
    auto data = reinterpret_cast<const uint8_t*>(text.data());
    std::vector<size_t> starts;
    for (size_t p = 0; p < text.size(); p += charLength(data + p, data + text.size())) starts.push_back(p);
    starts.push_back(text.size());
    return starts;
}

std::string randomText(std::mt19937& random, size_t bytes, bool broken) {
    static const char* const pieces[] = {"a", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                         "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF"};
    static const uint8_t junk[] = {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xFF, 0x9F, 0xA0};
    std::string text;
    while (text.size() < bytes) {
        if (broken && random() % 8 == 0)
            text.push_back(static_cast<char>(junk[random() % sizeof junk]));
        else if (random() % 3 == 0)
            text.append(40, 'x');  // long ASCII runs take the fast path
        else
            text.append(pieces[random() % (sizeof pieces / sizeof *pieces)]);
    }
    return text;
}

TEST(RegexUtf8Text, CountingAndWalkingAgreeWithDecoding) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        bool broken = round % 2 == 1;
        std::string text = randomText(random, random() % 300, broken);
        auto data = reinterpret_cast<const uint8_t*>(text.data());
        std::vector<size_t> starts = boundaries(text);
        EXPECT_EQ(isValid(data, text.size()), !broken || [&] {
            for (size_t i = 0; i + 1 < starts.size(); ++i) {
                const uint8_t* p = data + starts[i];
                size_t n = starts[i + 1] - starts[i];
                bool ok = (p[0] < 0x80 && n == 1) || (p[0] >= 0xC2 && p[0] <= 0xDF && n == 2) ||
                          (p[0] >= 0xE0 && p[0] <= 0xEF && n == 3) || (p[0] >= 0xF0 && p[0] <= 0xF4 && n == 4);
                if (!ok) return false;
            }
            return true;
        }());
        for (int probe = 0; probe < 20; ++probe) {
            size_t a = random() % starts.size(), b = random() % starts.size();
            if (a > b) std::swap(a, b);
            SCOPED_TRACE(testing::Message() << "round " << round << " from " << starts[a] << " to " << starts[b]);
            EXPECT_EQ(countChars(data, starts[a], starts[b]), b - a);
            size_t reached = 0;
            EXPECT_TRUE(advanceChars(data, text.size(), starts[a], b - a, &reached));
            EXPECT_EQ(reached, starts[b]);
            EXPECT_FALSE(advanceChars(data, text.size(), starts[a], starts.size() - a, &reached));
            EXPECT_EQ(reached, text.size());
            // The boundary at or before any byte is the last start not past it.
            size_t limit = random() % (text.size() + 1);
            size_t expected = 0;
            for (size_t s : starts)
                if (s <= limit) expected = s;
            EXPECT_EQ(boundaryAtOrBefore(data, text.size(), limit), expected) << "limit " << limit;
        }
    }
}

// Text of ASCII and two-byte characters, as single-byte encodings give it,
// now and then broken by a stray byte or a longer character, counted between
// every pair of character starts.
TEST(RegexUtf8Text, CountingTwoByteTextAgreesWithDecoding) {
    static const char* const pieces[] = {"a", "ab", "\xC3\xA9", "\xC2\x80", "\xDF\xBF", "\xC3\xBC\xC3\xA0"};
    static const char* const breaks[] = {"\x80", "\xC2", "\xC0\x80", "\xE2\x82\xAC", "\xDF", "\xF0\x9F\x98\x80", "\xBF"};
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        size_t bytes = random() % 200;
        while (text.size() < bytes) {
            if (round % 3 != 0 && random() % 40 == 0)
                text += breaks[random() % (sizeof breaks / sizeof *breaks)];
            else
                text += pieces[random() % (sizeof pieces / sizeof *pieces)];
        }
        auto data = reinterpret_cast<const uint8_t*>(text.data());
        std::vector<size_t> starts = boundaries(text);
        for (size_t a = 0; a < starts.size(); a += 1 + random() % 5)
            for (size_t b = a; b < starts.size(); b += 1 + random() % 7)
                ASSERT_EQ(countChars(data, starts[a], starts[b]), b - a)
                    << "round " << round << " from " << starts[a] << " to " << starts[b];
    }
}

TEST(RegexUtf8Text, MaximalSubparts) {
    const struct {
        std::string text;
        size_t chars;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"\xE2\x82\xAC", 1}, {"\xE2\x82", 1}, {"\xE2\x82" "a", 2},
        {"\x80\x80", 2}, {"\xC0\xAF", 2}, {"\xE0\x80\x80", 3}, {"\xED\xA0\x80", 3},
        {"\xF4\x90\x80\x80", 4}, {"\xF0\x9F\x98", 1}, {"\xF5\x80", 2}, {"\xC3\xA9\xC3", 2},
    };
    for (const auto& c : cases) {
        auto data = reinterpret_cast<const uint8_t*>(c.text.data());
        EXPECT_EQ(countChars(data, 0, c.text.size()), c.chars) << testing::PrintToString(c.text);
    }
}

}  // namespace
}  // namespace zrtest
