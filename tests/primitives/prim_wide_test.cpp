/*
 * Checks the counted operations on 16-bit text: fill, span, skip, find, compare, equality and
 * trimming. Fixed tables pin the edge cases (null text, zero and negative counts), while random
 * texts are checked against plain scans written in the tests. Fills and spans also run at shifting
 * byte offsets inside a guarded area, so that a write outside the counted units or a dependence on
 * alignment shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "prim_support.h"
#include "primitives/primitives.h"
#include "primitives/wide_span.h"

namespace {

using primtest::counts;
using primtest::GuardedBytes;
using primtest::kMaxOffset;
using primtest::randomByte;
using primtest::randomIndex;

// The result may be an odd address, so the tests hand it to the functions under test or to memcpy
// and do not read through it themselves.
char16_t* unitsAt(GuardedBytes& area, int64_t byteOffset) {
    return reinterpret_cast<char16_t*>(area.at(byteOffset));
}

// Copying two bytes avoids a char16_t read at an odd address, which the language leaves undefined.
char16_t unitAt(const uint8_t* p, int64_t i) {
    char16_t u;
    std::memcpy(&u, p + 2 * i, 2);
    return u;
}

// Byte offsets 0 .. 32: the odd ones give texts that are not 2-byte aligned.
TEST(PrimWide, FillsSetExactlyTheCountedUnitsAtAnyByteAddress) {
    for (int64_t offset = 0; offset < kMaxOffset; ++offset) {
        for (int64_t n : counts()) {
            if (n > 128) continue;
            GuardedBytes area;
            zrWFill(unitsAt(area, offset), u'\u2007', n);
            // Counts are in units and the area is in bytes: 3 units filled at offset 5 may change
            // bytes 5 to 10 and nothing else.
            EXPECT_TRUE(area.onlyChanged(offset, 2 * n)) << offset << " " << n;
            for (int64_t i = 0; i < n; ++i) ASSERT_EQ(unitAt(area.at(offset), i), u'\u2007');

            // The second fill takes the unit first and the target second; equal snapshots show
            // that both leave the same bytes.
            GuardedBytes twin;
            zrhxWFill(u'\u2007', unitsAt(twin, offset), n);
            EXPECT_EQ(twin.snapshot(), area.snapshot()) << offset << " " << n;
        }
    }
    // There is no result to compare: the check is that a null target with a positive count returns
    // without a crash.
    zrWFill(nullptr, u' ', 4);
}

// Both builds of the span, and zrWSpan itself, against a scan.
TEST(PrimWide, SpanBuildsMatchAScanOnRandomAlignedAndUnalignedTexts) {
    const bool avx = zrCpuHasAvx2() != 0;
    for (int64_t offset = 0; offset < kMaxOffset; ++offset) {
        for (int64_t n : counts()) {
            if (n > 128) continue;
            // With no stranger the whole text is blank and the span is -1. Two strangers may fall
            // on the same index, so the expected position comes from the scan below, not from the
            // draws.
            for (int strangers = 0; strangers < 3; ++strangers) {
                GuardedBytes area;
                char16_t* text = unitsAt(area, offset);
                std::vector<char16_t> units(static_cast<size_t>(n > 0 ? n : 0), u' ');
                for (int k = 0; k < strangers && n > 0; ++k)
                    units[static_cast<size_t>(randomIndex(n))] = static_cast<char16_t>(0x2000 + randomByte(3));
                if (!units.empty()) std::memcpy(text, units.data(), 2 * units.size());
                int64_t expect = -1;
                for (size_t i = 0; i < units.size(); ++i)
                    if (units[i] != u' ') { expect = static_cast<int64_t>(i); break; }
                EXPECT_EQ(zrWSpan(text, n, u' '), expect) << offset << " " << n;
                // Full equality and the span must agree: a span of -1 means no unit differs, which
                // is the answer 1 here.
                EXPECT_EQ(zrWAllEqual(u' ', text, n), expect < 0 ? 1 : 0);
                // The two builds are called directly just for 2-byte aligned, non-empty text; odd
                // addresses and empty counts go through zrWSpan.
                if (offset % 2 == 0 && n > 0) {
                    EXPECT_EQ(hx3::prim::spanGeneric(text, n, u' '), expect) << offset << " " << n;
                    // Running AVX2 instructions on a processor without them would end the test
                    // program, so this build is tried after asking the processor.
                    if (avx) {
                        EXPECT_EQ(hx3::prim::spanAvx(text, n, u' '), expect) << offset << " " << n;
                    }
                }
            }
        }
    }
}

TEST(PrimWide, SkipAndSpanDifferOnlyForNullOrEmptyText) {
    struct Case {
        std::u16string text;
        int64_t n;
        int64_t span;
        int64_t skip;
    };
    // A non-empty text of nothing but blanks gives -1 from both. With a count of 0 or -2 the span
    // still gives -1 but the skip gives 0, so a caller cannot swap one for the other.
    const Case cases[] = {
        {u"   x", 4, 3, 3},
        {u"   ", 3, -1, -1},
        {u"x", 1, 0, 0},
        {u"", 0, -1, 0},
        {u"  ", -2, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zrWSpan(c.text.data(), c.n, u' '), c.span);
        EXPECT_EQ(zrWSkip(c.text.data(), c.n, u' '), c.skip);
    }
    EXPECT_EQ(zrWSpan(nullptr, 5, u' '), -1);
    EXPECT_EQ(zrWSkip(nullptr, 5, u' '), 0);
}

TEST(PrimWide, FindGivesTheFirstEqualUnit) {
    const std::u16string t = u"ab\uffff" u"b";
    EXPECT_EQ(zrWFind(t.data(), 4, u'b'), 1);
    // The unit 0xFFFF has all bits set and must be found like any other, not taken for an end or a
    // "not found" mark.
    EXPECT_EQ(zrWFind(t.data(), 4, u'\uffff'), 2);
    // The b at index 1 lies outside a count of 1.
    EXPECT_EQ(zrWFind(t.data(), 1, u'b'), -1);
    EXPECT_EQ(zrWFind(t.data(), 0, u'a'), -1);
    EXPECT_EQ(zrWFind(t.data(), -1, u'a'), -1);
    EXPECT_EQ(zrWFind(nullptr, 4, u'a'), -1);
}

TEST(PrimWide, CompareAndEqualAreUnsignedAndCounted) {
    // As signed 16-bit numbers 0x8000 would be below 0x7FFF and both signs would turn round. The
    // first two units are equal, so a count of 2 gives 0.
    const std::u16string a = u"ab\x8000";
    const std::u16string b = u"ab\x7fff";
    EXPECT_EQ(zrWCompare(a.data(), b.data(), 3), 1);
    EXPECT_EQ(zrWCompare(b.data(), a.data(), 3), -1);
    EXPECT_EQ(zrWCompare(a.data(), b.data(), 2), 0);
    EXPECT_EQ(zrWCompare(a.data(), b.data(), -3), 0);

    EXPECT_EQ(zrWEqual(a.data(), 2, b.data(), 2), 1);
    EXPECT_EQ(zrWEqual(a.data(), 3, b.data(), 3), 0);
    EXPECT_EQ(zrWEqual(a.data(), 2, b.data(), 3), 0);
    EXPECT_EQ(zrWEqual(a.data(), 0, b.data(), 0), 1);
    EXPECT_EQ(zrWEqual(a.data(), -1, b.data(), 0), 1);  // a negative length is 0
    // The length 3 given with the null text is ignored: it equals a text of length 0 and differs
    // from one of length 3.
    EXPECT_EQ(zrWEqual(nullptr, 3, b.data(), 0), 1);    // a null text is empty
    EXPECT_EQ(zrWEqual(nullptr, 3, b.data(), 3), 0);

    // No unit of an empty text differs, so the answer is 1 even though the first stored unit is
    // not looked at.
    EXPECT_EQ(zrWAllEqual(u'a', a.data(), 0), 1);
    EXPECT_EQ(zrWAllEqual(u'a', a.data(), 1), 1);
    EXPECT_EQ(zrWAllEqual(u'a', a.data(), 2), 0);
}

// Find, compare, equality and trimming against scans, on random texts of a
// small alphabet so that matches and trailing blanks are common.
TEST(PrimWide, CountedOperationsMatchNaiveScans) {
    // Each trimming mode has a unit that tells it apart: mode 0 stops at U+00A0, mode 2 at a tab,
    // mode 1 at neither. The unit 0xFFFF would expose a signed comparison.
    const char16_t alphabet[] = {u' ', u'a', u'\u00a0', u'\t', u'\xffff'};
    for (int64_t n : counts()) {
        for (int trial = 0; trial < 8; ++trial) {
            const size_t size = static_cast<size_t>(n > 0 ? n : 0);
            std::u16string a(size, u' '), b;
            for (auto& u : a) u = alphabet[randomByte(5)];
            b = a;
            // Even trials compare equal texts. Odd ones redraw one unit of b, which may draw the
            // same unit again, so the expected results are computed from the texts.
            if (size && trial % 2) b[static_cast<size_t>(randomIndex(n))] = alphabet[randomByte(5)];

            const size_t found = a.find(u'\t');
            EXPECT_EQ(zrWFind(a.data(), n, u'\t'), found == std::u16string::npos ? -1 : static_cast<int64_t>(found));
            const int naive = a < b ? -1 : (b < a ? 1 : 0);  // char16_t compares unsigned
            EXPECT_EQ(zrWCompare(a.data(), b.data(), n), naive);
            EXPECT_EQ(zrWEqual(a.data(), n, b.data(), n), a == b ? 1 : 0);

            // Each scan walks back from the end until a unit its mode keeps; a text of blanks
            // alone comes down to 0.
            size_t blanks = a.size(), separators = a.size(), spaces = a.size();
            while (blanks && a[blanks - 1] == u' ') --blanks;
            while (separators && (a[separators - 1] == u' ' || a[separators - 1] == u'\u00a0')) --separators;
            while (spaces && zrWIsSpace(a[spaces - 1])) --spaces;
            EXPECT_EQ(zrWTrimLen(a.data(), n, 0), static_cast<int64_t>(blanks));
            EXPECT_EQ(zrWTrimLen(a.data(), n, 2), static_cast<int64_t>(separators));
            EXPECT_EQ(zrWTrimLen(a.data(), n, 1), static_cast<int64_t>(spaces));
        }
    }
}

}  // namespace
