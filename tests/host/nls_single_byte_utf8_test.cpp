// Single-byte text into UTF-8 against ICU: every byte of every single-byte
// encoding, whole and cut at each capacity, with the substitution flag only
// for what was written, and the exact byte estimate.
#include "nls/encodings.h"
#include "nls_fixture.h"
#include "support/icu_bytes.h"

namespace nlstest {
namespace {

constexpr uint32_t kCut = ZRNLS_OUTCOME_CUT;
constexpr uint32_t kSub = ZRNLS_OUTCOME_UNREPRESENTABLE;

class NlsSingleByteUtf8Test : public NlsTest {};

TEST_F(NlsSingleByteUtf8Test, EveryByteAsIcuConvertsIt) {
    // ASCII runs of several lengths between the bytes, so that both the runs
    // copied as they are and the table meet every cut.
    std::string text;
    for (int b = 0; b < 256; ++b) {
        text += static_cast<char>(b);
        text += std::string(static_cast<size_t>(b % 11), 'k');
    }
    for (const zrhost::Encoding& e : zrhost::encodings()) {
        if (e.form != zrhost::EncodingForm::SingleByte) continue;
        SCOPED_TRACE(e.converter);
        std::string expected;
        std::vector<size_t> ends;   // UTF-8 bytes after each source byte
        std::vector<bool> substituted;
        for (char c : text) {
            expected += icuEncode("UTF-8", icuDecode(e.converter, std::string(1, c)));
            ends.push_back(expected.size());
            substituted.push_back(!zrtest::icuHasCharacter(e.converter, static_cast<uint8_t>(c)));
        }
        ASSERT_EQ(icuEncode("UTF-8", icuDecode(e.converter, text)), expected);
        EXPECT_EQ(estimate(e.cei, text, 20), static_cast<int64_t>(expected.size()));
        zrnlsTP* profile = tp(e.cei, 20);
        for (size_t capacity = 0; capacity <= expected.size(); capacity += capacity < 64 ? 1 : 37) {
            Result r = transcode(profile, text, static_cast<int64_t>(capacity));
            size_t whole = 0;  // source bytes whose characters fit
            while (whole < ends.size() && ends[whole] <= capacity) ++whole;
            size_t written = whole ? ends[whole - 1] : 0;
            bool anySubstituted = false;
            for (size_t i = 0; i < whole; ++i) anySubstituted = anySubstituted || substituted[i];
            uint32_t outcome = (whole < text.size() ? kCut : 0) | (anySubstituted ? kSub : 0);
            ASSERT_EQ(r.status, 0u) << capacity;
            ASSERT_EQ(r.text, expected.substr(0, written)) << capacity;
            ASSERT_EQ(r.outcome, outcome) << capacity;
        }
    }
}

TEST_F(NlsSingleByteUtf8Test, DenseUpperBytesAsIcuConvertsThem) {
    // Blocks of bytes above ASCII only, of every other byte above ASCII, and
    // mixed with the bytes 0x80 to 0x9F at every place of a block.
    std::string text;
    for (int b = 0xA0; b < 256; ++b) text += static_cast<char>(b);
    for (int b = 0xA0; b < 256; ++b) {
        text += static_cast<char>(b);
        text += 'a';
    }
    for (int at = 0; at < 40; ++at) {
        std::string block;
        for (int k = 0; k < 19; ++k) block += static_cast<char>(k % 3 == 0 ? 'x' : 0xA0 + (at * 7 + k) % 96);
        block[static_cast<size_t>(at % 19)] = static_cast<char>(0x80 + at % 32);
        text += block;
    }
    for (const zrhost::Encoding& e : zrhost::encodings()) {
        if (e.form != zrhost::EncodingForm::SingleByte) continue;
        SCOPED_TRACE(e.converter);
        std::string expected = icuEncode("UTF-8", icuDecode(e.converter, text));
        EXPECT_EQ(estimate(e.cei, text, 20), static_cast<int64_t>(expected.size()));
        zrnlsTP* profile = tp(e.cei, 20);
        Result whole = transcode(profile, text, static_cast<int64_t>(expected.size()));
        ASSERT_EQ(whole.status, 0u);
        EXPECT_EQ(whole.text, expected);
        EXPECT_EQ(whole.outcome & kCut, 0u);
        for (size_t capacity = 0; capacity < expected.size(); capacity += 13) {
            Result r = transcode(profile, text, static_cast<int64_t>(capacity));
            size_t keep = capacity;
            while (keep > 0 && keep < expected.size() && (static_cast<uint8_t>(expected[keep]) & 0xC0) == 0x80) --keep;
            ASSERT_EQ(r.status, 0u) << capacity;
            ASSERT_EQ(r.text, expected.substr(0, keep)) << capacity;
            ASSERT_EQ(r.outcome & kCut, kCut) << capacity;
        }
    }
}

}  // namespace
}  // namespace nlstest
