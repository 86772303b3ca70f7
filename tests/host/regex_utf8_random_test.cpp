// Counting, checking and walking UTF-8 text, on every path the machine has,
// against a plain decoder written here, on random text heavy with the bytes
// where UTF-8 goes wrong, cut at block ends, and laid against unreadable
// pages on both sides so that any read outside the text faults.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "regex/utf8_text.h"
#include "utf8_paths.h"

namespace zrtest {
namespace {

using namespace zrhost::utf8;

// The length of the character at p and whether it is a whole sequence: a
// sequence ends at the first byte that does not fit it (maximal subparts).
size_t plainLength(const uint8_t* p, size_t left, bool* whole) {
    uint8_t b = p[0];
    *whole = b < 0x80;
    size_t need;
    uint8_t low = 0x80, high = 0xBF;
    if (b < 0xC2 || b > 0xF4) return 1;
    if (b < 0xE0) {
        need = 2;
    } else if (b < 0xF0) {
        need = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else {
        need = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    }
    size_t n = 1;
    while (n < need && n < left && p[n] >= (n == 1 ? low : 0x80) && p[n] <= (n == 1 ? high : 0xBF)) ++n;
    *whole = n == need;
    return n;
}

// Character starts in [0, n), then n; valid when every character is whole.
std::vector<size_t> plainStarts(const uint8_t* p, size_t n, bool* valid) {
    std::vector<size_t> starts;
    *valid = true;
    for (size_t i = 0; i < n;) {
        starts.push_back(i);
        bool whole;
        i += plainLength(p + i, n - i, &whole);
        *valid = *valid && whole;
    }
    starts.push_back(n);
    return starts;
}

// Bytes biased toward the places where UTF-8 breaks, now and then whole
// characters and ASCII runs.
void fillRandom(std::mt19937_64& random, uint8_t* out, size_t n) {
    static const uint8_t leads[] = {0xC0, 0xC1, 0xC2, 0xC3, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF,
                                    0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFE, 0xFF};
    static const uint8_t seconds[] = {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF};
    int mood = static_cast<int>(random() % 4);  // 0 junk, 1 mostly two-byte, 2 mostly whole, 3 mostly ASCII
    for (size_t i = 0; i < n;) {
        unsigned r = static_cast<unsigned>(random() % 100);
        auto put = [&](uint8_t b) {
            if (i < n) out[i++] = b;
        };
        if (mood == 3 && r < 85) {
            put(static_cast<uint8_t>('a' + random() % 26));
        } else if (mood == 1 && r < 90) {
            if (r < 40) {
                put('x');
            } else {
                put(static_cast<uint8_t>(0xC2 + random() % 30));
                put(static_cast<uint8_t>(0x80 + random() % 64));
            }
        } else if (mood == 2 && r < 90) {
            switch (r % 4) {
            case 0: put('q'); break;
            case 1: put(0xC3); put(0xA9); break;
            case 2: put(0xE2); put(0x82); put(0xAC); break;
            default: put(0xF0); put(0x9F); put(0x98); put(0x80); break;
            }
        } else if (r < 30) {
            put(static_cast<uint8_t>(0x80 + random() % 64));
        } else if (r < 55) {
            put(leads[random() % sizeof leads]);
        } else if (r < 75) {
            put(seconds[random() % sizeof seconds]);
        } else if (r < 85) {
            put(static_cast<uint8_t>(random()));
        } else {
            put(static_cast<uint8_t>(random() % 0x80));
        }
    }
}

// Readable pages between two that are not.
class Guarded {
public:
    explicit Guarded(size_t bytes) {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        inner_ = (bytes + page_ - 1) / page_ * page_;
        if (inner_ == 0) inner_ = page_;
        map_ = static_cast<uint8_t*>(
            mmap(nullptr, inner_ + 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (map_ == MAP_FAILED) {
            map_ = nullptr;
            return;
        }
        mprotect(map_, page_, PROT_NONE);
        mprotect(map_ + page_ + inner_, page_, PROT_NONE);
    }
    ~Guarded() {
        if (map_) munmap(map_, inner_ + 2 * page_);
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    bool ok() const { return map_ != nullptr; }
    uint8_t* first() const { return map_ + page_; }            // a guard page just before
    uint8_t* endingAt(size_t n) const { return map_ + page_ + inner_ - n; }  // a guard page just after

private:
    size_t page_ = 0, inner_ = 0;
    uint8_t* map_ = nullptr;
};

// Everything asked of text[0, n) against the plain decoder.
void checkAll(std::mt19937_64& random, const uint8_t* text, size_t n, size_t probes) {
    bool valid;
    std::vector<size_t> starts = plainStarts(text, n, &valid);
    size_t chars = starts.size() - 1;
    ASSERT_EQ(isValid(text, n), valid);
    ASSERT_EQ(countCharsInText(text, 0, n), chars);
    ASSERT_EQ(countChars(text, 0, n), chars);
    for (size_t probe = 0; probe < probes; ++probe) {
        size_t a = random() % starts.size();
        size_t b = a + random() % (starts.size() - a);
        if (probe % 3 == 0) b = starts.size() - 1;  // to the very end
        size_t from = starts[a], to = starts[b];
        SCOPED_TRACE(testing::Message() << "from " << from << " to " << to << " of " << n);
        ASSERT_EQ(countCharsInText(text, from, to), b - a);
        ASSERT_EQ(countChars(text, from, to), b - a);
        // An end that cuts a character: counted as far as it goes.
        size_t cut = from + random() % (n - from + 1);
        bool cutValid;
        size_t cutChars = plainStarts(text + from, cut - from, &cutValid).size() - 1;
        ASSERT_EQ(countCharsInText(text, from, cut), cutChars) << "cut at " << cut;
        ASSERT_EQ(countChars(text, from, cut), cutChars) << "cut at " << cut;
        ASSERT_EQ(isValid(text + from, cut - from), cutValid) << "cut at " << cut;
        size_t reached = SIZE_MAX;
        ASSERT_TRUE(advanceChars(text, n, from, b - a, &reached));
        ASSERT_EQ(reached, to);
        size_t beyond = chars - a + 1 + random() % 3;
        ASSERT_FALSE(advanceChars(text, n, from, beyond, &reached));
        ASSERT_EQ(reached, n);
        // Walks bounded by a cut end.
        size_t k = random() % (cutChars + 2);
        bool walked = advanceChars(text, cut, from, k, &reached);
        std::vector<size_t> cutStarts = plainStarts(text + from, cut - from, &cutValid);
        ASSERT_EQ(walked, k <= cutChars) << "walk " << k << " in " << from << ".." << cut;
        ASSERT_EQ(reached, from + cutStarts[std::min(k, cutChars)]) << "walk " << k << " in " << from << ".." << cut;
        // From any byte, a continuation byte included: the text is taken to
        // begin there, nothing before it looked at.
        size_t anyFrom = random() % (n + 1);
        size_t anyTo = anyFrom + random() % (n - anyFrom + 1);
        bool anyValid;
        std::vector<size_t> anyStarts = plainStarts(text + anyFrom, anyTo - anyFrom, &anyValid);
        size_t anyChars = anyStarts.size() - 1;
        ASSERT_EQ(countCharsInText(text, anyFrom, anyTo), anyChars) << "any " << anyFrom << ".." << anyTo;
        ASSERT_EQ(isValid(text + anyFrom, anyTo - anyFrom), anyValid) << "any " << anyFrom << ".." << anyTo;
        k = random() % (anyChars + 2);
        walked = advanceChars(text, anyTo, anyFrom, k, &reached);
        ASSERT_EQ(walked, k <= anyChars) << "any walk " << k << " in " << anyFrom << ".." << anyTo;
        ASSERT_EQ(reached, anyFrom + anyStarts[std::min(k, anyChars)]) << "any walk " << k;
        size_t limit = random() % (n + 1);
        size_t expected = *(std::upper_bound(starts.begin(), starts.end(), limit) - 1);
        ASSERT_EQ(boundaryAtOrBefore(text, n, limit), expected) << "limit " << limit;
    }
}

class RegexUtf8Random : public testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        if (!pathSupported(GetParam())) GTEST_SKIP() << "no such path here";
        ASSERT_TRUE(usePath(GetParam()));
    }
    void TearDown() override { usePath(best_); }

private:
    Path best_ = activePath();
};

// Lengths around the block sizes of every path, and any length to 1000.
size_t randomLength(std::mt19937_64& random) {
    static const size_t edges[] = {0, 1, 2, 3, 4, 15, 16, 17, 31, 32, 33, 63, 64, 65, 66, 67, 127, 128, 129,
                                   130, 191, 192, 193, 255, 256, 257, 319, 320, 321, 383, 384, 385};
    if (random() % 2) return edges[random() % (sizeof edges / sizeof *edges)];
    return random() % 1001;
}

TEST_P(RegexUtf8Random, TextAgainstGuardPagesAgreesWithThePlainDecoder) {
    std::mt19937_64 random(0x5eed0000u + static_cast<unsigned>(GetParam()));
    Guarded pages(2048);
    ASSERT_TRUE(pages.ok());
    std::vector<uint8_t> bytes(2048);
    for (int round = 0; round < 6000; ++round) {
        size_t n = randomLength(random);
        fillRandom(random, bytes.data(), n);
        // Now and then a character cut by the end of a block of 64 or 128.
        if (n > 70 && random() % 4 == 0) {
            size_t at = (random() % 2 ? 64 : 128) - 1 - random() % 3;
            if (at + 4 <= n) {
                static const uint8_t seqs[][4] = {{0xC3, 0xA9, 0, 0}, {0xE2, 0x82, 0xAC, 0}, {0xF0, 0x9F, 0x98, 0x80},
                                                  {0xF4, 0x8F, 0xBF, 0xBF}, {0xED, 0x9F, 0xBF, 0}};
                const uint8_t* s = seqs[random() % 5];
                for (size_t i = 0; i < 4 && s[i]; ++i) bytes[at + i] = s[i];
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round << " length " << n);
        // Against the page before, then against the page after, at any start.
        uint8_t* head = pages.first();
        std::memcpy(head, bytes.data(), n);
        checkAll(random, head, n, 6);
        uint8_t* tail = pages.endingAt(n);
        std::memcpy(tail, bytes.data(), n);
        checkAll(random, tail, n, 6);
        if (HasFatalFailure()) return;
    }
}

// Odd offsets of the start: text that begins anywhere in a block.
TEST_P(RegexUtf8Random, TextAtEveryOffsetAgreesWithThePlainDecoder) {
    std::mt19937_64 random(0x0ff5e7u + static_cast<unsigned>(GetParam()));
    std::vector<uint8_t> buffer(1200);
    for (int round = 0; round < 1500; ++round) {
        size_t shift = random() % 67;
        size_t n = randomLength(random) % (buffer.size() - shift);
        fillRandom(random, buffer.data() + shift, n);
        SCOPED_TRACE(testing::Message() << "round " << round << " shift " << shift << " length " << n);
        checkAll(random, buffer.data() + shift, n, 8);
        if (HasFatalFailure()) return;
    }
}

// A few megabytes in each mood, every path through the long walks.
TEST_P(RegexUtf8Random, MegabytesAgreeWithThePlainDecoder) {
    std::mt19937_64 random(0xb16u + static_cast<unsigned>(GetParam()));
    const size_t n = 3 * 1024 * 1024 + 37;
    Guarded pages(n);
    ASSERT_TRUE(pages.ok());
    for (int round = 0; round < 2; ++round) {
        uint8_t* text = pages.endingAt(n);
        // Long stretches of each kind, joined.
        for (size_t at = 0; at < n;) {
            size_t piece = std::min<size_t>(n - at, 1 + random() % 200000);
            fillRandom(random, text + at, piece);
            at += piece;
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        checkAll(random, text, n, 12);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RegexUtf8Random, allUtf8Paths(), utf8PathName);

}  // namespace
}  // namespace zrtest
