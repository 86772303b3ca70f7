// A conversion whose output shares its buffer with the text it reads (in
// place, a little before it, a little after it, across its end) ends as the
// same conversion into a buffer of its own: the bytes written, the source
// consumed and the outcome, whole and as a stream, for single-byte text into
// UTF-8 by its table and for the other roads, at every capacity of note.
#include <random>
#include <string>
#include <vector>

#include "nls/conversion.h"
#include "nls/encodings.h"
#include "nls_fixture.h"

namespace nlstest {
namespace {

struct Pair {
    int32_t source;
    int32_t target;
    bool ascii;  // the text keeps to ASCII
};

const Pair kPairs[] = {
    {29, 20, false}, {30, 20, false}, {33, 20, false}, {77, 20, false}, {28, 20, true},
    {29, 20, true},  {77, 20, true},  {20, 29, false}, {25, 20, false}, {20, 25, false},
    {29, 30, true},  {29, 77, false}, {120, 20, false},
};

// Text in the source encoding: random characters ICU can write in it.
std::string textIn(int32_t cei, bool ascii, std::mt19937& random, size_t characters) {
    const zrhost::Encoding& e = *zrhost::findEncoding(cei);
    std::u16string text;
    const std::u16string wide = u"\u00e4\u00e9\u00fc\u00df\u0416\u042f\u20ac\u00a9";
    for (size_t i = 0; i < characters; ++i) {
        if (ascii || random() % 3) {
            text += static_cast<char16_t>(0x20 + random() % 0x5f);
        } else {
            std::u16string one(1, wide[random() % wide.size()]);
            // Only what the source can hold, so that both readings agree.
            if (icuDecode(e.converter, icuEncode(e.converter, one)) == one) text += one;
        }
    }
    return icuEncode(e.converter, text);
}

TEST(NlsConversionOverlap, OutputSharingTheSourcesBufferEndsAsIntoABufferApart) {
    std::mt19937 random(7);
    for (const Pair& pair : kPairs) {
        const zrhost::Encoding& source = *zrhost::findEncoding(pair.source);
        const zrhost::Encoding& target = *zrhost::findEncoding(pair.target);
        for (size_t characters : {size_t{1}, size_t{15}, size_t{64}, size_t{130}}) {
            const std::string text = textIn(pair.source, pair.ascii, random, characters);
            const size_t n = text.size();
            const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
            for (bool stream : {false, true}) {
                std::string whole(4 * n + 16, '\0');
                const zrhost::Conversion all =
                    zrhost::convert(source, target, bytes, n, reinterpret_cast<uint8_t*>(whole.data()), whole.size(),
                                    stream);
                const size_t full = all.written;
                for (size_t capacity : {full, full / 2, full > 0 ? full - 1 : 0, full + 3}) {
                    std::string apart(capacity + 1, '\0');
                    const zrhost::Conversion expected = zrhost::convert(
                        source, target, bytes, n, reinterpret_cast<uint8_t*>(apart.data()), capacity, stream);
                    apart.resize(expected.written);
                    const size_t room = n + capacity + 2 * n + 32;
                    const size_t at = n + 16;  // the source's place in the buffer
                    for (long shift : {0L, -1L, -7L, 1L, 5L, static_cast<long>(n / 2), static_cast<long>(n) - 1,
                                       -static_cast<long>(n) + 1}) {
                        SCOPED_TRACE(std::string(source.converter) + " into " + target.converter + ", " +
                                     std::to_string(n) + " bytes, capacity " + std::to_string(capacity) +
                                     ", shift " + std::to_string(shift) + (stream ? ", stream" : ""));
                        std::vector<uint8_t> buffer(room, 0xEE);
                        std::memcpy(buffer.data() + at, text.data(), n);
                        uint8_t* destination = buffer.data() + static_cast<long>(at) + shift;
                        const zrhost::Conversion done =
                            zrhost::convert(source, target, buffer.data() + at, n, destination, capacity, stream);
                        EXPECT_EQ(done.written, expected.written);
                        EXPECT_EQ(done.consumed, expected.consumed);
                        EXPECT_EQ(done.outcome, expected.outcome);
                        ASSERT_EQ(std::string(reinterpret_cast<const char*>(destination), done.written), apart);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace nlstest
