// Text through every listed encoding and every pair of them agrees with
// ICU's own converters; the byte estimate is the exact length.
#include <unicode/utf16.h>

#include "nls/conversion.h"
#include "nls_fixture.h"

namespace nlstest {
namespace {

using zrhost::Encoding;

// The first row is 40 ASCII characters, and the later rows add accented Latin, punctuation, Greek,
// Cyrillic and East Asian text. The last three code points lie beyond U+FFFF and take two units
// each, so code that walks the sample has to go by code point.
constexpr std::u16string_view kSample =
    u"Hello, World! 0123456789 ~{}[]|\\^_`@$#\t "
    u"\u00E0\u00E9\u00EE\u00F5\u00FC\u00DF\u00C0\u00C9\u00E7\u00F1\u00A1\u00BF\u00AB\u00BB\u00B0\u00B1\u00B5"
    u"\u0141\u0142\u015A\u015B\u017B\u017C\u010C\u010D\u0158\u0159\u0160\u0161\u0150\u0151\u0170\u0171"
    u"\u011E\u011F\u0130\u0131\u015E\u015F"
    u"\u20AC\u0152\u0153\u0178\u201A\u201E\u2026\u2020\u2030\u2039\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u2122"
    u"\u0391\u0392\u0393\u03B1\u03B2\u03B3\u03AC\u03AD\u03CC"
    u"\u0410\u0411\u0412\u0430\u0431\u0432\u0401\u0451\u0404\u0454\u0406\u0456\u0407\u0457\u0490\u0491"
    u"\u0100\u0101\u0112\u0113\u012A\u012B\u016A\u016B\u0136\u0137"
    u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3001\u3002\uFF76\uFF80"
    u"\u4E2D\u6587\u7B80\u4F53\u7E41\u9AD4"
    u"\uD55C\uAD6D\uC5B4"
    u"\U0001F600\U0001D11E\U00020000";

// Whether ICU maps the code point both ways in the encoding.
bool representable(const char* converter, char32_t c) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* cv = ucnv_open(converter, &error);
    // ICU's default callback writes a substitute and still reports success. The stop callback
    // turns an unmappable character into an error, which is what the check below reads.
    ucnv_setFromUCallBack(cv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    char16_t units[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(units, n, c);
    char out[16];
    int32_t length = ucnv_fromUChars(cv, out, sizeof out, units, n, &error);
    bool ok = U_SUCCESS(error);
    ucnv_close(cv);
    // Decoding the bytes again rejects one-way mappings, where encoding succeeds but a different
    // character comes back. The test of ok comes first, so the length of a failed conversion is
    // not used.
    return ok && icuDecode(converter, std::string_view(out, static_cast<size_t>(length))) == std::u16string_view(units, static_cast<size_t>(n));
}

// The sample, less what the encoding cannot hold.
std::u16string representableSample(const char* converter) {
    std::u16string out;
    for (size_t i = 0; i < kSample.size();) {
        char32_t c;
        // The macro itself moves i by one or two units, so the loop header has no increment. It
        // does no bounds check and relies on the sample holding only whole surrogate pairs.
        U16_NEXT_UNSAFE(kSample.data(), i, c);
        if (representable(converter, c)) {
            int32_t n = static_cast<int32_t>(out.size());
            // Room is made for the longest case, a pair, and then cut back to what was written:
            // from size 5 the string grows to 7, a one-unit character moves n to 6, and the size
            // becomes 6.
            out.resize(out.size() + 2);
            U16_APPEND_UNSAFE(out.data(), n, c);
            out.resize(static_cast<size_t>(n));
        }
    }
    return out;
}

class NlsRoundTripTest : public NlsTest {};

TEST_F(NlsRoundTripTest, DecodeAndEncodeAgreeWithIcu) {
    for (const Encoding& e : zrhost::encodings()) {
        SCOPED_TRACE(e.converter);
        std::u16string text = representableSample(e.converter);
        // Without a floor, an encoding that rejected nearly everything would pass by comparing
        // almost nothing.
        ASSERT_GE(text.size(), 40u);
        std::string encoded = icuEncode(e.converter, text);
        bool ok = false;
        EXPECT_EQ(zrhost::encode(e.cei, text, &ok), encoded);
        EXPECT_TRUE(ok);
        EXPECT_EQ(zrhost::decode(e.cei, encoded.data(), encoded.size(), &ok), text);
        EXPECT_TRUE(ok);
    }
    // Starts true so that only a decode that clears it for number 21 can pass.
    bool ok = true;
    EXPECT_EQ(zrhost::decode(21, "ab", 2, &ok), u"");
    EXPECT_FALSE(ok);
}

TEST_F(NlsRoundTripTest, EveryPairAgreesWithIcuAndFlagsWhatTheTargetCannotHold) {
    for (const Encoding& from : zrhost::encodings()) {
        std::u16string text = representableSample(from.converter);
        std::string source = icuEncode(from.converter, text);
        for (const Encoding& to : zrhost::encodings()) {
            SCOPED_TRACE(std::string(from.converter) + " -> " + to.converter);
            // A pair of equal encodings is expected to hand the bytes through. The others go by
            // way of UTF-16.
            std::string expected = from.cei == to.cei ? source : icuEncode(to.converter, icuDecode(from.converter, source));
            bool lossy = false;
            if (from.cei != to.cei) {
                for (size_t i = 0; i < text.size() && !lossy;) {
                    char32_t c;
                    U16_NEXT_UNSAFE(text.data(), i, c);
                    lossy = !representable(to.converter, c);
                }
            }
            // The estimate is also the capacity of the call below, so one that is too low would
            // show there as a cut as well.
            int64_t needed = estimate(from.cei, source, to.cei);
            EXPECT_EQ(needed, static_cast<int64_t>(expected.size()));
            zrnlsTP* profile = tp(from.cei, to.cei);
            ASSERT_NE(profile, nullptr);
            Result r = transcode(profile, source, needed);
            EXPECT_EQ(r.status, 0u);
            EXPECT_EQ(r.text, expected);
            EXPECT_EQ(r.outcome, lossy ? ZRNLS_OUTCOME_UNREPRESENTABLE : 0u);
        }
        // Emptying the list after the release keeps a later pass over it from releasing the same
        // profile twice.
        for (zrnlsTP* p : profiles) zrRelease(p);
        profiles.clear();
    }
}

TEST_F(NlsRoundTripTest, ThroughTheRuntimesUtf16AndBack) {
    for (const Encoding& e : zrhost::encodings()) {
        SCOPED_TRACE(e.converter);
        std::string source = icuEncode(e.converter, representableSample(e.converter));
        zrnlsTP* in = tp(e.cei, 25);
        zrnlsTP* out = tp(25, e.cei);
        // The source holds only characters that survive both directions, so neither leg may flag
        // anything.
        Result wide = transcode(in, source, estimate(e.cei, source, 25));
        ASSERT_EQ(wide.outcome, 0u);
        Result back = transcode(out, wide.text, estimate(25, wide.text, e.cei));
        EXPECT_EQ(back.outcome, 0u);
        EXPECT_EQ(back.text, source);
    }
}

}  // namespace
}  // namespace nlstest
