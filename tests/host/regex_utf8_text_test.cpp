// The engine's character counting agrees with decoding one character at a
// time, on valid text and on every kind of broken text, at any alignment.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "regex/utf8_text.h"
#include "utf8_paths.h"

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

// ---------------------------------------------------------------------------
// Every path (portable, SSE2, AVX2, AVX-512), forced in turn, against a
// decoder written here from the rules of UTF-8 alone: a lead byte asks for
// its continuation bytes, the second byte has the lead's own range, and a
// sequence ends before the first byte that does not fit it, so that each
// ill-formed stretch counts as its maximal subparts.

// Bytes of the character at p, with `left` bytes of text from p on (left >= 1).
size_t referenceLength(const uint8_t* p, size_t left, bool* wellFormed) {
    uint8_t lead = p[0];
    size_t need = 1;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    }
    *wellFormed = lead < 0x80;
    if (need == 1) return 1;
    size_t n = 1;
    for (; n < need && n < left; ++n) {
        uint8_t byte = p[n];
        if (byte < (n == 1 ? low : 0x80) || byte > (n == 1 ? high : 0xBF)) break;
    }
    *wellFormed = n == need;
    return n;
}

struct Reference {
    std::vector<size_t> starts;  // of every character, then the end
    bool valid = true;
};

// The text's characters from byte `from` up to `to`, which may cut one.
Reference decodeReference(const uint8_t* data, size_t from, size_t to) {
    Reference r;
    for (size_t p = from; p < to;) {
        r.starts.push_back(p);
        bool wellFormed;
        p += referenceLength(data + p, to - p, &wellFormed);
        r.valid = r.valid && wellFormed;
    }
    r.starts.push_back(to);
    return r;
}

// Chooses a path for the test and goes back to the machine's own after it.
class RegexUtf8Paths : public testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        if (!pathSupported(GetParam())) GTEST_SKIP() << "this machine or build has no such path";
        ASSERT_TRUE(usePath(GetParam()));
        ASSERT_EQ(activePath(), GetParam());
    }
    void TearDown() override { usePath(best_); }

private:
    Path best_ = activePath();
};

constexpr size_t kEvery = SIZE_MAX;

// Everything asked of the text from character start `from` against the
// reference: validity, the counts to `samples` ends spread over the text
// (every one for kEvery, cut characters included) and walks of as many lengths.
void checkText(const uint8_t* data, size_t bytes, size_t from, size_t samples) {
    Reference whole = decodeReference(data, from, bytes);
    size_t chars = whole.starts.size() - 1;
    ASSERT_EQ(isValid(data + from, bytes - from), whole.valid);
    ASSERT_EQ(countCharsInText(data, from, bytes), chars);
    ASSERT_EQ(countChars(data, from, bytes), chars);
    bool everyEnd = samples == kEvery;
    size_t toStep = everyEnd ? 1 : 1 + (bytes - from) / samples;
    for (size_t to = from; to <= bytes; to += toStep + (everyEnd ? 0 : (to * 7919) % 3)) {
        // Counting to a cut decodes the cut character as far as it goes: one
        // character for each start before the end.
        size_t expected = static_cast<size_t>(
            std::lower_bound(whole.starts.begin(), whole.starts.end() - 1, to) - whole.starts.begin());
        if (everyEnd) {
            ASSERT_EQ(decodeReference(data, from, to).starts.size() - 1, expected);
        }
        ASSERT_EQ(countCharsInText(data, from, to), expected) << "to " << to;
        ASSERT_EQ(countChars(data, from, to), expected) << "to " << to;
    }
    size_t walkStep = everyEnd ? 1 : 1 + chars / samples;
    for (size_t k = 0; k <= chars + 1; k += walkStep + (everyEnd ? 0 : (k * 104729) % 3)) {
        size_t reached = SIZE_MAX;
        bool whole_walk = advanceChars(data, bytes, from, k, &reached);
        ASSERT_EQ(whole_walk, k <= chars) << "walk of " << k;
        ASSERT_EQ(reached, whole.starts[k <= chars ? k : chars]) << "walk of " << k;
    }
}

void checkText(const std::string& text, size_t from, size_t samples) {
    checkText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), from, samples);
}

std::string fillerOf(int kind, size_t bytes) {
    static const char* const units[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "a\xC3\xA9 "};
    std::string out;
    while (out.size() < bytes) out += units[kind];
    // Cut back to a whole character.
    while (out.size() > bytes) out.pop_back();
    while (!out.empty() && (static_cast<uint8_t>(out.back()) >= 0xC0 ||
                            (out.size() >= 2 && static_cast<uint8_t>(out[out.size() - 2]) >= 0xE0) ||
                            (out.size() >= 3 && static_cast<uint8_t>(out[out.size() - 3]) >= 0xF0)))
        out.pop_back();
    return out;
}

// Every lead byte with second bytes at and around each range edge and zero
// to three continuation bytes after, in ASCII, two-, three- and four-byte
// text, at places that put it across a block of 16, 32 and 64 bytes.
TEST_P(RegexUtf8Paths, EveryLeadByteAtEveryBlockEdgeAgreesWithTheReference) {
    static const uint8_t seconds[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xF4, 0xFF};
    static const size_t places[] = {0, 1, 2, 3, 15, 16, 31, 62, 63, 64, 127};
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (uint8_t second : seconds) {
            for (size_t more = 0; more <= 3; ++more) {
                std::string sequence{static_cast<char>(lead), static_cast<char>(second)};
                sequence.append(more, static_cast<char>(more == 2 ? 0xBF : 0x80));
                for (int kind = 0; kind < 5; ++kind) {
                    for (size_t place : places) {
                        if ((lead + second + place + kind) % 3 != 0 && more != 0) continue;  // a third of them
                        std::string text = fillerOf(kind, place) + sequence + fillerOf(kind, 70);
                        SCOPED_TRACE(testing::Message() << "lead " << std::hex << lead << " second "
                                                        << int{second} << std::dec << " more " << more << " kind "
                                                        << kind << " at " << place);
                        checkText(text, 0, 12);
                        // From the character after the filler too, where a walk begins mid-text.
                        size_t at = fillerOf(kind, place).size();
                        checkText(text, at, 12);
                        // A lone lead or a cut sequence at the very end.
                        checkText(fillerOf(kind, place) + sequence.substr(0, 1 + more % 2), 0, 8);
                        if (HasFatalFailure()) return;
                    }
                }
            }
        }
    }
}

// All 256 byte values alone and in pairs, at the end of blocks.
TEST_P(RegexUtf8Paths, EveryByteAndPairAgreesWithTheReference) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            std::string pair{static_cast<char>(a), static_cast<char>(b)};
            for (size_t place : {0, 62, 63}) {
                std::string text = std::string(place, 'x') + pair + "\xC3\xA9z";
                SCOPED_TRACE(testing::Message() << std::hex << a << " " << b << std::dec << " at " << place);
                checkText(text, 0, place == 0 ? kEvery : 6);
                if (HasFatalFailure()) return;
            }
        }
    }
}

std::string mixedText(std::mt19937& random, size_t bytes, int brokenEvery) {
    static const char* const pieces[] = {"a", " ", "\xC3\xA9", "\xC2\x80", "\xDF\xBF", "\xE2\x82\xAC",
                                         "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF0\x90\x80\x80",
                                         "\xF4\x8F\xBF\xBF", "\xF3\xBF\xBF\xBF"};
    static const char* const breaks[] = {"\x80", "\xBF", "\xC0", "\xC1\xBF", "\xC2", "\xE0\x80", "\xE0\x9F\xBF",
                                         "\xED\xA0\x80", "\xED\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
                                         "\xF5", "\xFF", "\xE2\x82", "\xF0\x9F\x98", "\xC3\xA9\xA9"};
    std::string text;
    int style = static_cast<int>(random() % 4);  // mostly ASCII, two-byte, anything, or runs of one kind
    while (text.size() < bytes) {
        if (brokenEvery && random() % brokenEvery == 0)
            text += breaks[random() % (sizeof breaks / sizeof *breaks)];
        else if (style == 0 && random() % 4 != 0)
            text.append(1 + random() % 50, 'q');
        else if (style == 1)
            text += pieces[random() % 5];
        else if (style == 3) {
            for (size_t n = random() % 80, piece = random() % 12; n > 0; --n) text += pieces[piece];
        } else
            text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    }
    text.resize(bytes);  // may cut a character at the end
    return text;
}

// Random text of every length up to 300 bytes and a few long ones, well-formed
// and broken now and then or all over, from every character start of the
// short ones.
TEST_P(RegexUtf8Paths, RandomTextAgreesWithTheReference) {
    std::mt19937 random(20261219);
    for (size_t bytes = 0; bytes <= 300; ++bytes) {
        for (int brokenEvery : {0, 0, 97, 7, 1}) {
            std::string text = mixedText(random, bytes, brokenEvery);
            SCOPED_TRACE(testing::Message() << bytes << " bytes, broken 1 in " << brokenEvery << ": "
                                            << testing::PrintToString(text));
            Reference r = decodeReference(reinterpret_cast<const uint8_t*>(text.data()), 0, text.size());
            for (size_t i = 0; i < r.starts.size(); i += 1 + random() % 9) {
                checkText(text, r.starts[i], i == 0 ? kEvery : 40);
                if (HasFatalFailure()) return;
            }
        }
    }
    for (size_t bytes : {1000, 4099, 65536 + 77, 300000}) {
        for (int brokenEvery : {0, 5000, 50}) {
            std::string text = mixedText(random, bytes, brokenEvery);
            SCOPED_TRACE(testing::Message() << bytes << " bytes, broken 1 in " << brokenEvery);
            checkText(text, 0, 150);
            if (HasFatalFailure()) return;
        }
    }
}

// The accented text that single-byte encodings turn into, long enough for
// every block walk, at every address alignment.
TEST_P(RegexUtf8Paths, TwoByteTextAtEveryAlignmentAgreesWithTheReference) {
    std::string unit = "caf\xC3\xA9 na\xC3\xAFve Z\xC3\xBCrich d\xC3\xA9j\xC3\xA0 vu \xC3\xBC" "ber lorem ipsum ";
    std::string text;
    while (text.size() < 1500) text += unit;
    std::vector<char> buffer(text.size() + 64);
    for (size_t align = 0; align < 64; ++align) {
        std::memcpy(buffer.data() + align, text.data(), text.size());
        auto data = reinterpret_cast<const uint8_t*>(buffer.data() + align);
        SCOPED_TRACE(testing::Message() << "alignment " << align);
        checkText(data, text.size(), 0, 150);
        checkText(data, text.size(), 4, 150);
        if (HasFatalFailure()) return;
    }
}

// Text right against unreadable pages on either side: nothing is read
// before the first byte asked about or past the last.
TEST_P(RegexUtf8Paths, NothingOutsideTheTextIsRead) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* base = static_cast<uint8_t*>(map);
    ASSERT_EQ(mprotect(base, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(base + 2 * page, page, PROT_NONE), 0);
    uint8_t* room = base + page;
    std::mt19937 random(5);
    for (size_t bytes : {1, 2, 3, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 1000}) {
        for (int brokenEvery : {0, 0, 0, 0, 9, 9, 9, 9}) {
            std::string text = mixedText(random, bytes, brokenEvery);
            SCOPED_TRACE(testing::Message() << bytes << " bytes " << testing::PrintToString(text));
            // At the start of the page, then ending at its end.
            std::memcpy(room, text.data(), bytes);
            checkText(room, bytes, 0, kEvery);
            uint8_t* last = room + page - bytes;
            std::memcpy(last, text.data(), bytes);
            checkText(last, bytes, 0, kEvery);
            if (HasFatalFailure()) break;
        }
    }
    munmap(map, 3 * page);
}

TEST(RegexUtf8Text, TheMachinesBestPathIsInUse) {
    Path best = Path::Portable;
    for (Path path : {Path::Sse2, Path::Avx2, Path::Avx512})
        if (pathSupported(path)) best = path;
    EXPECT_EQ(activePath(), best);
    EXPECT_TRUE(pathSupported(Path::Portable));
}

INSTANTIATE_TEST_SUITE_P(Paths, RegexUtf8Paths, allUtf8Paths(), utf8PathName);

}  // namespace
}  // namespace zrtest
