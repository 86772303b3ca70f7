/*
 * Tests joining counted UTF-16 texts and justifying a field in place. Each part first traces fixed
 * cases by hand, then compares random input with a simple model built from string operations. A
 * join's signed size picks the mode: positive fills the rest with blanks, negative ends the text
 * with a NUL inside the size. Guard units behind the buffers reveal writes past the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prim_support.h"
#include "primitives/primitives.h"

namespace {

using primtest::randomByte;

constexpr char16_t kGuardUnit = u'#';

// A buffer of `size` units followed by guard units.
struct JoinBuffer {
    // Both members are set from the parameter `size`, so their order of declaration does not
    // matter here.
    explicit JoinBuffer(size_t size) : units(size + 4, kGuardUnit), size(size) {}
    std::u16string text() const { return units.substr(0, size); }
    bool guardsIntact() const { return units.substr(size) == std::u16string(4, kGuardUnit); }
    std::u16string units;
    size_t size;
};

TEST(PrimJoin, DocumentedCases) {
    {
        JoinBuffer b(5);
        // The lengths are written as int64_t because variadic arguments are not converted to the
        // type the callee reads; a plain 2 would pass an int.
        EXPECT_EQ(zrWJoin(b.units.data(), 5, u',', 2, u"ab", int64_t{2}, u"cd", int64_t{2}), 5);
        EXPECT_EQ(b.text(), u"ab,cd");
        EXPECT_TRUE(b.guardsIntact());
    }
    {
        JoinBuffer b(5);
        // The first text and the comma use four of the five units, so only the d of the second
        // text fits. The result is the number of units written, not the length wanted.
        EXPECT_EQ(zrWJoin(b.units.data(), 5, u',', 2, u"abc", int64_t{3}, u"de", int64_t{2}), 5);
        EXPECT_EQ(b.text(), u"abc,d");
        EXPECT_TRUE(b.guardsIntact());
    }
    {
        JoinBuffer b(8);
        // The three blanks of padding are not counted in the result: 5, not 8.
        EXPECT_EQ(zrWJoin(b.units.data(), 8, u',', 2, u"ab", int64_t{2}, u"cd", int64_t{2}), 5);
        EXPECT_EQ(b.text(), u"ab,cd   ");
        EXPECT_TRUE(b.guardsIntact());
    }
    {
        JoinBuffer b(6);
        // Size -6 means six units including the NUL, which leaves exactly five for the text.
        EXPECT_EQ(zrWJoin(b.units.data(), -6, u',', 2, u"ab", int64_t{2}, u"cd", int64_t{2}), 5);
        EXPECT_EQ(b.text(), std::u16string(u"ab,cd\0", 6));
        EXPECT_TRUE(b.guardsIntact());
    }
    {
        JoinBuffer b(4);
        // With no texts the result is 0, but the fill mode still blanks the whole buffer.
        EXPECT_EQ(zrWJoin(b.units.data(), 4, u',', 0), 0);
        EXPECT_EQ(b.text(), u"    ");
        EXPECT_TRUE(b.guardsIntact());
    }
}

TEST(PrimJoin, SeparatorsEmptyTextsAndTheLastUnit) {
    {
        JoinBuffer b(6);  // an empty text still gets its separators
        EXPECT_EQ(zrWJoin(b.units.data(), 6, u'/', 3, u"a", int64_t{1}, u"", int64_t{0}, u"b",
                          int64_t{1}),
                  4);
        EXPECT_EQ(b.text(), u"a//b  ");
    }
    {
        JoinBuffer b(3);  // the separator takes the last unit: stop there
        EXPECT_EQ(zrWJoin(b.units.data(), 3, u'/', 2, u"ab", int64_t{2}, u"cd", int64_t{2}), 3);
        EXPECT_EQ(b.text(), u"ab/");
        EXPECT_TRUE(b.guardsIntact());
    }
    {
        JoinBuffer b(5);  // 0xFFFF writes no separator; a negative length copies nothing
        EXPECT_EQ(zrWJoin(b.units.data(), 5, ZR_JOIN_NO_SEPARATOR, 3, u"ab", int64_t{2}, u"zz",
                          int64_t{-3}, u"cd", int64_t{2}),
                  4);
        EXPECT_EQ(b.text(), u"abcd ");
    }
    {
        JoinBuffer b(1);  // NUL mode with room for the NUL only
        EXPECT_EQ(zrWJoin(b.units.data(), -1, u',', 1, u"ab", int64_t{2}), 0);
        EXPECT_EQ(b.text(), std::u16string(1, u'\0'));
        EXPECT_TRUE(b.guardsIntact());
    }
    {
        JoinBuffer b(0);  // no room: nothing written at all
        EXPECT_EQ(zrWJoin(b.units.data(), 0, u',', 1, u"ab", int64_t{2}), 0);
        EXPECT_TRUE(b.guardsIntact());
    }
    // A null destination gives 0, although the size claims room.
    EXPECT_EQ(zrWJoin(nullptr, 5, u',', 1, u"ab", int64_t{2}), 0);
}

// Three random texts joined at every capacity of both modes, against a model.
TEST(PrimJoin, RandomTextsAgainstAModel) {
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<std::u16string> texts(3);
        std::vector<int64_t> lengths(3);
        for (size_t k = 0; k < 3; ++k) {
            for (int n = randomByte(6); n > 0; --n) texts[k] += static_cast<char16_t>(u'a' + randomByte(26));
            // About one text in five gets a negative length: texts have at most 5 units, so
            // subtracting 9 gives -4 or less. The model then copies nothing from it.
            lengths[k] = static_cast<int64_t>(texts[k].size()) - (randomByte(5) == 0 ? 9 : 0);
        }
        const char16_t sep = trial % 2 ? u'-' : ZR_JOIN_NO_SEPARATOR;
        std::u16string whole;
        for (size_t k = 0; k < 3; ++k) {
            // The separator depends on the position alone, so an empty or negative-length text
            // still gets one.
            if (k > 0 && sep != ZR_JOIN_NO_SEPARATOR) whole += sep;
            if (lengths[k] > 0) whole += texts[k];
        }
        // Going from 0 to two units past the full text covers a cut at each unit, the exact fit
        // and the blank padding.
        for (int64_t cap = 0; cap <= static_cast<int64_t>(whole.size()) + 2; ++cap) {
            const size_t n = std::min<size_t>(whole.size(), static_cast<size_t>(cap));
            JoinBuffer fill(static_cast<size_t>(cap));
            EXPECT_EQ(zrWJoin(fill.units.data(), cap, sep, 3, texts[0].data(), lengths[0],
                              texts[1].data(), lengths[1], texts[2].data(), lengths[2]),
                      static_cast<int64_t>(n));
            EXPECT_EQ(fill.text(), whole.substr(0, n) + std::u16string(static_cast<size_t>(cap) - n, u' '));
            EXPECT_TRUE(fill.guardsIntact());

            // One more than the capacity keeps k at 1 or above; -0 would be plain 0 and could not
            // select the NUL mode.
            const size_t k = static_cast<size_t>(cap) + 1;  // NUL mode: -k
            const size_t m = std::min(whole.size(), k - 1);
            JoinBuffer nul(k);
            EXPECT_EQ(zrWJoin(nul.units.data(), -static_cast<int64_t>(k), sep, 3, texts[0].data(),
                              lengths[0], texts[1].data(), lengths[1], texts[2].data(), lengths[2]),
                      static_cast<int64_t>(m));
            // Compares only up to the NUL, so the model makes no claim about units left behind it.
            EXPECT_EQ(nul.units.substr(0, m + 1), whole.substr(0, m) + std::u16string(1, u'\0'));
            EXPECT_TRUE(nul.guardsIntact());
        }
    }
}

struct JustifyCase {
    std::u16string field;
    char code;
    std::u16string expect;
    int32_t contentLength;
    int32_t start;
};

class PrimJustify : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(PrimJustify, MovesTheContentAndBlanksWhatItLeft) {
    const JustifyCase& c = GetParam();
    // The extra unit lies outside the length passed below and must survive the move.
    std::u16string field = c.field + u"#";
    // No field here can produce -7, so an output left unwritten fails the checks, even where 0 is
    // expected.
    int32_t length = -7, start = -7;
    zrWJustify(field.data(), static_cast<int32_t>(c.field.size()), c.code, &length, &start);
    EXPECT_EQ(field, c.expect + u"#");
    EXPECT_EQ(length, c.contentLength);
    EXPECT_EQ(start, c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrimJustify,
    ::testing::Values(JustifyCase{u"  ab  ", 'L', u"ab    ", 2, 0},
                      JustifyCase{u"  ab  ", 'R', u"    ab", 2, 4},
                      JustifyCase{u"  ab  ", 'C', u"  ab  ", 2, 2},
                      JustifyCase{u"  ab ", 'c', u" ab  ", 2, 1},
                      JustifyCase{u"  ab  ", 'X', u"  ab  ", 2, 2},
                      JustifyCase{u"a b   ", 'r', u"   a b", 3, 3},
                      JustifyCase{u"     abcdef", 'l', u"abcdef     ", 6, 0},
                      JustifyCase{u"abcdef     ", 'R', u"     abcdef", 6, 5},
                      JustifyCase{u"abc", 'C', u"abc", 3, 0},
                      JustifyCase{u"    ", 'R', u"    ", 0, 0},
                      JustifyCase{u"", 'L', u"", 0, 0}));

// Random fields of blanks and letters under every code, against a model.
TEST(PrimJustifyEdges, RandomFieldsAgainstAModel) {
    const char codes[] = {'L', 'l', 'R', 'r', 'C', 'c', 'x'};
    for (int trial = 0; trial < 300; ++trial) {
        std::u16string field;
        // Blanks come up two times in three, which makes leading, trailing and inner blanks and
        // wholly blank fields frequent. Lengths run from 0 to 11.
        for (int n = randomByte(12); n > 0; --n) field += randomByte(3) ? u' ' : static_cast<char16_t>(u'a' + randomByte(3));
        const char code = codes[randomByte(7)];
        const size_t first = field.find_first_not_of(u' ');
        std::u16string expect = field;
        int32_t expectLength = 0, expectStart = 0;
        // An empty or all-blank field has no content to place: it stays as it is, and length and
        // start are both 0.
        if (first != std::u16string::npos) {
            const size_t last = field.find_last_not_of(u' ');
            const std::u16string content = field.substr(first, last - first + 1);
            // Inner blanks belong to the content, so only the outer ones are shared out: `a b` in
            // a field of six leaves 3, not 4.
            const size_t blanks = field.size() - content.size();
            // An unknown code leaves the content where it was found.
            size_t target = first;
            if (code == 'L' || code == 'l') target = 0;
            if (code == 'R' || code == 'r') target = blanks;
            // An odd blank goes to the right: `ab` in a field of five has 3 outer blanks, and 3 /
            // 2 puts it at 1 with two blanks after it.
            if (code == 'C' || code == 'c') target = blanks / 2;
            expect = std::u16string(target, u' ') + content + std::u16string(blanks - target, u' ');
            expectLength = static_cast<int32_t>(content.size());
            expectStart = static_cast<int32_t>(target);
        }
        std::u16string actual = field + u"#";
        int32_t length = -7, start = -7;
        zrWJustify(actual.data(), static_cast<int32_t>(field.size()), code, &length, &start);
        EXPECT_EQ(actual, expect + u"#") << code;
        EXPECT_EQ(length, expectLength);
        EXPECT_EQ(start, expectStart);
    }
}

TEST(PrimJustifyEdges, NegativeLengthNullOutputsAndTheLowByteOfTheCode) {
    std::u16string field = u" a ";
    int32_t length = -7, start = -7;
    // A negative length leaves the field alone but still sets both outputs to 0.
    zrWJustify(field.data(), -3, 'L', &length, &start);
    EXPECT_EQ(field, u" a ");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(start, 0);
    // 0x100 | 'R' is 0x152; its low byte 0x52 is 'R' again, so the content moves right. Null
    // outputs are accepted and do not prevent the move.
    zrWJustify(field.data(), 3, 0x100 | 'R', nullptr, nullptr);
    EXPECT_EQ(field, u"  a");
}

}  // namespace
