// Single-byte text into UTF-8 by each block converter the machine has (the
// 64-byte one, the 16-byte one, the word loop), against ICU: bytes ICU sends
// elsewhere than Latin at every place of a block and across blocks, every
// length up to 200 and around 64 KiB, every capacity of short texts, with
// the cut on a character boundary and the source consumed agreeing with it.
#include <sys/mman.h>
#include <unistd.h>

#include <latch>
#include <random>
#include <thread>

#include "nls/conversion.h"
#include "nls/encodings.h"
#include "nls_fixture.h"

namespace nlstest {
namespace {

using zrhost::ByteBlockPath;

constexpr uint32_t kCut = ZRNLS_OUTCOME_CUT;
constexpr uint32_t kSub = ZRNLS_OUTCOME_UNREPRESENTABLE;

// What ICU makes of each byte of an encoding on its own.
struct ByteReference {
    std::string utf8[256];
    bool substituted[256] = {};
};

ByteReference referenceOf(const char* name) {
    ByteReference r;
    for (int b = 0; b < 256; ++b) {
        std::string byte(1, static_cast<char>(b));
        r.utf8[b] = icuEncode("UTF-8", icuDecode(name, byte));
        UErrorCode error = U_ZERO_ERROR;
        UConverter* c = ucnv_open(name, &error);
        ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
        UChar out[4];
        const char* source = byte.data();
        UChar* target = out;
        ucnv_toUnicode(c, &target, out + 4, &source, source + 1, nullptr, true, &error);
        ucnv_close(c);
        r.substituted[b] = U_FAILURE(error);
    }
    return r;
}

// Where ICU's conversion of `text` stops at `capacity`, from the UTF-8
// length after each of its bytes: the bytes whose characters fit, what they
// take and the outcome.
struct Cut {
    size_t whole;
    size_t written;
    uint32_t outcome;
};

Cut cutAt(const ByteReference& ref, std::string_view text, const std::vector<size_t>& ends, size_t capacity) {
    size_t whole = 0;
    while (whole < ends.size() && ends[whole] <= capacity) ++whole;
    bool substituted = false;
    for (size_t i = 0; i < whole; ++i) substituted = substituted || ref.substituted[static_cast<uint8_t>(text[i])];
    return {whole, whole ? ends[whole - 1] : 0, (whole < text.size() ? kCut : 0) | (substituted ? kSub : 0)};
}

// A conversion against ICU's cut of the same text: its outcome, what it
// took and wrote, and the bytes written.
void expectCut(const zrhost::Conversion& done, const Cut& cut, const uint8_t* out, std::string_view expected) {
    ASSERT_EQ(done.outcome, cut.outcome);
    ASSERT_EQ(done.consumed, cut.whole);
    ASSERT_EQ(done.written, cut.written);
    ASSERT_TRUE(std::string_view(reinterpret_cast<const char*>(out), cut.written) == expected.substr(0, cut.written));
}

struct PathCase {
    ByteBlockPath path;
    const char* name;
};

class NlsByteTablePathsTest : public NlsTest, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override {
        NlsTest::SetUp();
        if (!zrhost::chooseByteBlockPath(GetParam().path)) GTEST_SKIP() << "the machine lacks " << GetParam().name;
    }
    void TearDown() override {
        ASSERT_TRUE(zrhost::chooseByteBlockPath(zrhost::bestByteBlockPath()));
        NlsTest::TearDown();
    }

    // The text through a stream transcoding, which also tells what it consumed.
    struct Streamed {
        uint32_t status;
        std::string text;
        uint32_t outcome;
        uint64_t consumed;
    };
    Streamed transcodeStream(zrnlsTP* profile, std::string_view source, size_t capacity) {
        std::string out(capacity + 8, '\x7E');
        int64_t written = -1;
        uint64_t state[2] = {0, ~0ull};
        zrnlsTranscodeRequest request{};
        uint32_t status = profile->vt->transcodeStream(profile, source.data(), static_cast<int64_t>(source.size()),
                                                       out.data(), static_cast<int64_t>(capacity), &written, state,
                                                       &request);
        EXPECT_EQ(out[capacity], '\x7E') << "wrote past the capacity";
        EXPECT_GE(written, 0);
        out.resize(static_cast<size_t>(written < 0 ? 0 : written));
        return {status, out, request.outcome, state[1]};
    }

    // Checks text in the encoding at the capacities given (all when empty)
    // and whole, by both services and by the estimate.
    void check(const zrhost::Encoding& e, const ByteReference& ref, const std::string& text,
               std::vector<size_t> capacities = {}) {
        std::vector<size_t> ends;  // UTF-8 bytes after each source byte
        std::string expected;
        for (char c : text) {
            expected += ref.utf8[static_cast<uint8_t>(c)];
            ends.push_back(expected.size());
        }
        ASSERT_EQ(icuEncode("UTF-8", icuDecode(e.converter, text)), expected);
        EXPECT_EQ(estimate(e.cei, text, 20), static_cast<int64_t>(expected.size()));
        zrnlsTP* profile = tp(e.cei, 20);
        if (capacities.empty())
            for (size_t capacity = 0; capacity <= expected.size() + 1; ++capacity) capacities.push_back(capacity);
        capacities.push_back(expected.size());
        capacities.push_back(4 * text.size() + 200);
        for (size_t capacity : capacities) {
            const auto [whole, written, outcome] = cutAt(ref, text, ends, capacity);
            Result r = transcode(profile, text, static_cast<int64_t>(capacity));
            ASSERT_EQ(r.status, 0u) << "capacity " << capacity;
            ASSERT_EQ(r.outcome, outcome) << "capacity " << capacity;
            ASSERT_EQ(r.text.size(), written) << "capacity " << capacity;
            ASSERT_TRUE(r.text == std::string_view(expected).substr(0, written)) << "capacity " << capacity;
            Streamed s = transcodeStream(profile, text, capacity);
            ASSERT_EQ(s.status, 0u) << "capacity " << capacity;
            ASSERT_EQ(s.outcome, outcome) << "capacity " << capacity;
            ASSERT_EQ(s.consumed, whole) << "capacity " << capacity;
            ASSERT_TRUE(s.text == r.text) << "capacity " << capacity;
        }
    }
};

// Accented Latin text with ASCII between, `n` bytes from `seed` on.
std::string latinText(size_t n, size_t seed = 0) {
    static const std::string words = "caf\xE9 na\xEFve Z\xFCrich d\xE9j\xE0 vu \xFC" "ber \xC0\xFF\xA0\xBF lorem ";
    std::string text;
    for (size_t i = 0; i < n; ++i) text += words[(seed + i) % words.size()];
    return text;
}

// The single-byte encodings, with what ICU makes of their bytes.
std::vector<std::pair<const zrhost::Encoding*, ByteReference>> singleByteEncodings() {
    std::vector<std::pair<const zrhost::Encoding*, ByteReference>> out;
    for (const zrhost::Encoding& e : zrhost::encodings())
        if (e.form == zrhost::EncodingForm::SingleByte) out.emplace_back(&e, referenceOf(e.converter));
    return out;
}

const std::vector<std::pair<const zrhost::Encoding*, ByteReference>>& encodingsWithReferences() {
    static const auto all = singleByteEncodings();
    return all;
}

// Every capacity for some places, else those around where the byte's
// character falls (at most two bytes a character before it).
std::vector<size_t> capacitiesNear(size_t at) {
    if (at % 7 == 0) return {};
    std::vector<size_t> out;
    for (size_t c = at; c <= 2 * at + 4; ++c) out.push_back(c);
    return out;
}

TEST_P(NlsByteTablePathsTest, UpperControlBytesAtEveryPlaceOfABlock) {
    // One byte from 0x80 to 0x9F at each place of the first three blocks,
    // then two together across each block boundary, at every capacity.
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        for (size_t at = 0; at < 140; ++at) {
            std::string text = latinText(150, at);
            text[at] = static_cast<char>(0x80 + at % 32);
            ASSERT_NO_FATAL_FAILURE(check(*e, ref, text, capacitiesNear(at)))
                << "at " << at;
        }
        for (size_t boundary : {16, 32, 64, 128}) {
            std::string text = latinText(200, boundary);
            text[boundary - 1] = static_cast<char>(0x80 + boundary % 32);
            text[boundary] = static_cast<char>(0x9F - boundary % 32);
            ASSERT_NO_FATAL_FAILURE(check(*e, ref, text)) << "boundary " << boundary;
        }
    }
}

TEST_P(NlsByteTablePathsTest, EveryLengthUpTo200AtEveryCapacity) {
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        for (size_t n = 0; n <= 200; ++n) {
            std::string text = latinText(n, n);
            if (n % 3 == 1) text[n / 2] = static_cast<char>(0x80 + n % 32);  // some with a byte for the table
            ASSERT_NO_FATAL_FAILURE(check(*e, ref, text)) << "length " << n;
        }
    }
}

TEST_P(NlsByteTablePathsTest, EveryByteInBlocks) {
    // All 256 bytes in runs, so that every byte meets every place, with runs
    // of ASCII blocks and of blocks above ASCII only between.
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) text += static_cast<char>((b * 37 + round * 11) % 256);
        text += std::string(64 + round, 'q');
        for (int b = 0xA0; b < 0x100; ++b) text += static_cast<char>(b);
    }
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        ASSERT_NO_FATAL_FAILURE(check(*e, ref, text));
    }
}

// Text in runs long enough to fill whole groups of four 64-byte blocks:
// ASCII only, Latin only and mixed in turn, `n` bytes from `seed` on.
std::string runsText(size_t n, size_t seed) {
    std::string text;
    for (size_t i = 0; text.size() < n; ++i) {
        const size_t run = 250 + (seed + 37 * i) % 80;
        for (size_t k = 0; k < run; ++k) {
            const size_t at = seed + text.size();
            switch ((seed + i) % 3) {
            case 0: text += static_cast<char>('a' + at % 26); break;
            case 1: text += static_cast<char>(0xA0 + at * 7 % 0x60); break;
            default: text += latinText(1, at); break;
            }
        }
    }
    text.resize(n);
    return text;
}

TEST_P(NlsByteTablePathsTest, UpperControlBytesAtEveryPlaceOfFourBlocks) {
    // One byte from 0x80 to 0x9F at each place of the first five blocks of
    // longer texts, mixed (and at every third place, runs of ASCII and of
    // Latin) around it, then two together across
    // the boundaries of groups of four blocks, at capacities around it.
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        for (size_t at = 0; at < 330; ++at) {
            for (bool ascii : {false, true}) {
                if (ascii && at % 3 != 0) continue;
                std::string text = ascii ? runsText(700, 0) : latinText(700, at);
                text[at] = static_cast<char>(0x80 + at % 32);
                ASSERT_NO_FATAL_FAILURE(check(*e, ref, text, capacitiesNear(at)))
                    << "at " << at << (ascii ? " in ASCII" : "");
            }
        }
        for (size_t boundary : {256, 512, 768}) {
            std::string text = runsText(1100, boundary);
            text[boundary - 1] = static_cast<char>(0x80 + boundary % 32);
            text[boundary] = static_cast<char>(0x9F - boundary % 32);
            ASSERT_NO_FATAL_FAILURE(check(*e, ref, text)) << "boundary " << boundary;
        }
    }
}

TEST_P(NlsByteTablePathsTest, EveryLengthUpTo700InRunsAtCapacitiesAroundTheEnd) {
    // Runs of ASCII, of Latin and mixed, at every length through several
    // groups of four blocks: at every capacity for some, else at those
    // around the whole length and some others.
    std::mt19937 random(77);
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        for (size_t n = 0; n <= 700; ++n) {
            std::string text = runsText(n, n);
            if (n % 3 == 1) text[n / 2] = static_cast<char>(0x80 + n % 32);  // some with a byte for the table
            std::vector<size_t> capacities;
            if (n % 29 != 0) {
                size_t total = 0;
                for (char c : text) total += ref.utf8[static_cast<uint8_t>(c)].size();
                for (size_t k = 0; k < 6 && k <= total; ++k) capacities.push_back(total - k);
                for (int k = 0; k < 6; ++k) capacities.push_back(random() % (total + 2));
            }
            ASSERT_NO_FATAL_FAILURE(check(*e, ref, text, capacities)) << "length " << n;
        }
    }
}

TEST_P(NlsByteTablePathsTest, LongTextsAroundSixtyFourKiB) {
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        for (size_t n : {65536 - 1, 65536, 65536 + 1, 65536 + 63}) {
            std::string text = latinText(n, n);
            // A byte for the table near the start, one at a block boundary far in, one at the end.
            text[100] = '\x93';
            text[n / 128 * 64] = '\x80';
            text[n - 1] = '\x9D';
            size_t total = 0;
            for (char c : text) total += ref.utf8[static_cast<uint8_t>(c)].size();
            std::vector<size_t> capacities;
            for (size_t k = 0; k < 70 && k <= total; ++k) capacities.push_back(total - k);
            for (size_t k = 0; k < 4; ++k) capacities.push_back(total / 2 + k);
            ASSERT_NO_FATAL_FAILURE(check(*e, ref, text, capacities)) << "length " << n;
        }
    }
}

TEST_P(NlsByteTablePathsTest, AsciiTextInPlace) {
    // ASCII text transcoded onto itself is moved as it is.
    for (const auto& [e, ref] : encodingsWithReferences()) {
        if (!(e->flags & zrhost::kEncodingAsciiCompatible)) continue;
        SCOPED_TRACE(e->converter);
        zrnlsTP* profile = tp(e->cei, 20);
        for (size_t n : {5, 64, 100, 1000}) {
            std::string text = latinText(10 * n, n);
            std::string ascii;
            for (char c : text)
                if (static_cast<uint8_t>(c) < 0x80) ascii += c;
            ascii.resize(n);
            std::string buffer = ascii + std::string(8, '\0');
            int64_t written = -1;
            zrnlsTranscodeRequest request{};
            ASSERT_EQ(profile->vt->transcode(profile, buffer.data(), static_cast<int64_t>(n), buffer.data(),
                                             static_cast<int64_t>(buffer.size()), &written, &request),
                      0u);
            EXPECT_EQ(written, static_cast<int64_t>(n));
            EXPECT_EQ(request.outcome, 0u);
            EXPECT_EQ(buffer.substr(0, n), ascii);
        }
    }
}

// Pages with an unreadable page on each side; `at(n, end)` gives n bytes
// that end at the second guard (end) or start at the first.
class GuardedPages {
public:
    explicit GuardedPages(size_t bytes) {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        span_ = (bytes + page_ - 1) / page_ * page_ + page_;
        base_ = static_cast<uint8_t*>(mmap(nullptr, span_ + page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(base_, MAP_FAILED);
        EXPECT_EQ(mprotect(base_, page_, PROT_NONE), 0);
        EXPECT_EQ(mprotect(base_ + span_, page_, PROT_NONE), 0);
    }
    ~GuardedPages() { munmap(base_, span_ + page_); }
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;
    uint8_t* at(size_t n, bool end) { return end ? base_ + span_ - n : base_ + page_; }

private:
    size_t page_ = 0;
    size_t span_ = 0;
    uint8_t* base_ = nullptr;
};

// Random text: ASCII, Latin, bytes for the table or any byte, in runs.
std::string randomText(std::mt19937& random, size_t n) {
    std::string text;
    while (text.size() < n) {
        const unsigned kind = random() % 4;
        size_t run = 1 + random() % 90;
        for (; run > 0 && text.size() < n; --run) {
            unsigned b = kind == 0 ? random() % 0x80 : kind == 1 ? 0xA0 + random() % 0x60 : kind == 2 ? 0x80 + random() % 0x20 : random() % 0x100;
            if (kind != 3 && random() % 3 == 0) b = random() % 0x80;
            text += static_cast<char>(b);
        }
    }
    return text;
}

TEST_P(NlsByteTablePathsTest, RandomTextBetweenUnreadablePages) {
    // Source and destination each against an unreadable page, before or
    // after, at random lengths and capacities around the exact length.
    std::mt19937 random(1234);
    GuardedPages sourcePages(5000);
    GuardedPages destinationPages(4 * 5000 + 64);
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        zrnlsTP* profile = tp(e->cei, 20);
        for (int round = 0; round < 60; ++round) {
            const size_t n = round < 10 ? static_cast<size_t>(round) : random() % 5001;
            const std::string text = randomText(random, n);
            std::string expected;
            std::vector<size_t> ends;
            for (char c : text) {
                expected += ref.utf8[static_cast<uint8_t>(c)];
                ends.push_back(expected.size());
            }
            const size_t exact = expected.size();
            for (size_t capacity : {size_t{0}, size_t{1}, exact, exact ? exact - 1 : 0, exact + 1,
                                    static_cast<size_t>(random() % (exact + 2))}) {
                const bool sourceAtEnd = random() % 2;
                const bool destinationAtEnd = random() % 2 || round % 3 == 0;
                uint8_t* in = sourcePages.at(n, sourceAtEnd);
                if (n) std::memcpy(in, text.data(), n);
                int64_t needed = 0;
                ASSERT_EQ(nls->vt->byteEstimate(nls, e->cei, in, static_cast<int64_t>(n), 20, &needed), 0u);
                ASSERT_EQ(needed, static_cast<int64_t>(exact)) << "length " << n;
                uint8_t* out = destinationPages.at(capacity, destinationAtEnd);
                const auto [whole, written, outcome] = cutAt(ref, text, ends, capacity);
                for (int streamed = 0; streamed < 2; ++streamed) {
                    int64_t got = -1;
                    uint64_t state[2] = {0, ~0ull};
                    zrnlsTranscodeRequest request{};
                    const uint32_t status =
                        streamed ? profile->vt->transcodeStream(profile, in, static_cast<int64_t>(n), out,
                                                                static_cast<int64_t>(capacity), &got, state, &request)
                                 : profile->vt->transcode(profile, in, static_cast<int64_t>(n), out,
                                                          static_cast<int64_t>(capacity), &got, &request);
                    ASSERT_EQ(status, 0u) << "length " << n << " capacity " << capacity;
                    ASSERT_EQ(request.outcome, outcome) << "length " << n << " capacity " << capacity;
                    ASSERT_EQ(got, static_cast<int64_t>(written)) << "length " << n << " capacity " << capacity;
                    ASSERT_TRUE(std::string_view(reinterpret_cast<char*>(out), written) ==
                                std::string_view(expected).substr(0, written))
                        << "length " << n << " capacity " << capacity;
                    if (streamed) {
                        ASSERT_EQ(state[1], whole) << "length " << n << " capacity " << capacity;
                    }
                }
            }
        }
    }
}

// Text in runs long enough for groups of four blocks: ASCII, Latin, bytes
// for the table, or any byte.
std::string randomLongRuns(std::mt19937& random, size_t n) {
    std::string text;
    while (text.size() < n) {
        const unsigned kind = random() % 5;
        size_t run = 1 + random() % (kind == 2 ? 4 : 700);
        for (; run > 0 && text.size() < n; --run) {
            const unsigned b = kind == 0 ? random() % 0x80
                               : kind == 1 ? 0xA0 + random() % 0x60
                               : kind == 2 ? 0x80 + random() % 0x20
                               : kind == 3 ? (random() % 2 ? random() % 0x80 : 0xA0 + random() % 0x60)
                                           : random() % 0x100;
            text += static_cast<char>(b);
        }
    }
    return text;
}

TEST_P(NlsByteTablePathsTest, RandomTextsAtRandomCapacitiesAgainstIcu) {
    // Many random texts, to a destination that ends at an unreadable page,
    // from a source that ends at one, at capacities around the exact length
    // and anywhere in it; then onto itself shifted either way.
    std::mt19937 random(20261219);
    const zrhost::Encoding& utf8 = *zrhost::findEncoding(20);
    GuardedPages sourcePages(12000);
    GuardedPages destinationPages(4 * 12000 + 64);
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        for (int round = 0; round < 400; ++round) {
            const size_t n = round % 50 == 49 ? 4000 + random() % 8000 : random() % 1001;
            const std::string text = round % 2 ? randomLongRuns(random, n) : randomText(random, n);
            std::vector<size_t> ends;
            std::string expected;
            for (char c : text) {
                expected += ref.utf8[static_cast<uint8_t>(c)];
                ends.push_back(expected.size());
            }
            const size_t exact = expected.size();
            std::vector<size_t> capacities;
            for (size_t k = 0; k <= 3 && k <= exact; ++k) capacities.push_back(exact - k);
            capacities.push_back(exact + 1);
            for (int k = 0; k < 12; ++k) capacities.push_back(random() % (exact + 2));
            uint8_t* in = sourcePages.at(n, true);
            if (n) std::memcpy(in, text.data(), n);
            for (size_t capacity : capacities) {
                uint8_t* out = destinationPages.at(capacity, random() % 4 != 0);
                const zrhost::Conversion done = zrhost::convert(*e, utf8, in, n, out, capacity, false);
                ASSERT_NO_FATAL_FAILURE(expectCut(done, cutAt(ref, text, ends, capacity), out, expected))
                    << "length " << n << " capacity " << capacity;
            }
            if (round % 8 != 0) continue;
            for (int shift = -200; shift <= 200; shift += 1 + random() % 7) {
                const size_t margin = 256;
                std::vector<uint8_t> buffer(margin + exact + n + 2 * margin, 0);
                if (n) std::memcpy(buffer.data() + margin, text.data(), n);
                uint8_t* out = buffer.data() + margin + shift;
                const size_t capacity = random() % 2 ? exact : static_cast<size_t>(random() % (exact + 2));
                const zrhost::Conversion done = zrhost::convert(*e, utf8, buffer.data() + margin, n, out, capacity, false);
                ASSERT_NO_FATAL_FAILURE(expectCut(done, cutAt(ref, text, ends, capacity), out, expected))
                    << "length " << n << " shift " << shift << " capacity " << capacity;
            }
        }
    }
}

TEST_P(NlsByteTablePathsTest, OverlappingSourceAndDestination) {
    // The text converted onto itself, onto a place shifted either way, and
    // with the destination inside it: the same as into a buffer apart.
    std::mt19937 random(99);
    for (const auto& [e, ref] : encodingsWithReferences()) {
        SCOPED_TRACE(e->converter);
        zrnlsTP* profile = tp(e->cei, 20);
        for (size_t n : {1, 7, 63, 64, 65, 200, 1000}) {
            const std::string text = randomText(random, n);
            std::string expected;
            for (char c : text) expected += ref.utf8[static_cast<uint8_t>(c)];
            for (int shift = -70; shift <= 70; ++shift) {
                const size_t margin = 80;
                std::string buffer(margin + 4 * n + 2 * margin, '\0');
                std::memcpy(buffer.data() + margin, text.data(), n);
                char* out = buffer.data() + margin + shift;
                const size_t capacity = expected.size();
                int64_t written = -1;
                zrnlsTranscodeRequest request{};
                ASSERT_EQ(profile->vt->transcode(profile, buffer.data() + margin, static_cast<int64_t>(n), out,
                                                 static_cast<int64_t>(capacity), &written, &request),
                          0u);
                ASSERT_EQ(written, static_cast<int64_t>(expected.size())) << "length " << n << " shift " << shift;
                ASSERT_TRUE(std::string_view(out, expected.size()) == expected) << "length " << n << " shift " << shift;
            }
        }
    }
}

TEST(NlsByteTableFirstUse, ManyThreadsAtOnce) {
    // Threads that first convert with each table together, by the best path:
    // each gets what ICU makes of its text (ctest runs this in a process of
    // its own, so the tables are made here).
    const auto& references = encodingsWithReferences();
    const zrhost::Encoding& utf8 = *zrhost::findEncoding(20);
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            std::vector<std::string> texts;
            for (size_t i = 0; i < references.size(); ++i) texts.push_back(randomText(random, 300 + random() % 300));
            start.arrive_and_wait();
            for (size_t i = 0; i < references.size(); ++i) {
                const auto& [e, ref] = references[(i + static_cast<size_t>(t)) % references.size()];
                const std::string& text = texts[i];
                std::string expected;
                for (char c : text) expected += ref.utf8[static_cast<uint8_t>(c)];
                std::string out(expected.size(), '\0');
                const zrhost::Conversion done =
                    zrhost::convert(*e, utf8, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                    reinterpret_cast<uint8_t*>(out.data()), out.size(), false);
                size_t length = 0;
                const bool measured = zrhost::convertedLength(*e, utf8, reinterpret_cast<const uint8_t*>(text.data()),
                                                              text.size(), length);
                if (done.consumed != text.size() || out != expected || !measured || length != expected.size())
                    failures[static_cast<size_t>(t)] += std::string(e->converter) + " ";
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

INSTANTIATE_TEST_SUITE_P(Paths, NlsByteTablePathsTest,
                         ::testing::Values(PathCase{ByteBlockPath::Avx512, "Avx512"},
                                           PathCase{ByteBlockPath::Ssse3, "Ssse3"},
                                           PathCase{ByteBlockPath::Words, "Words"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nlstest
