// The generated character tables: their sizes and the marks of their content.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "primitives/case_unit.h"
#include "primitives/generated/unicode_tables.h"

namespace {

using namespace hx3::chars;

// Expected shape of one range table. `ranges` is the full count, and `inBmp` counts the ranges
// that start at or below U+FFFF, so a range crossing that border would count as inside.
struct RangeTableCase {
    const char* name;
    std::span<const CodeRange> table;
    size_t ranges;
    size_t inBmp;
};

const RangeTableCase kRangeTables[] = {
    {"digit", kDigitRanges, 54, 37},   {"lower", kLowerRanges, 633, 600},
    {"upper", kUpperRanges, 627, 591}, {"alpha", kAlphaRanges, 571, 381},
    {"print", kPrintRanges, 641, 370}, {"xdigit", kXdigitRanges, 58, 41},
    {"punct", kPunctRanges, 168, 127}, {"graph", kGraphRanges, 641, 370},
    {"cntrl", kCntrlRanges, 20, 15},
};

// Scans the whole table with both ends inclusive. It doesn't rely on the ranges being sorted, so
// the content tests below stay meaningful even when the order test fails.
bool inTable(std::span<const CodeRange> table, uint32_t c) {
    return std::any_of(table.begin(), table.end(),
                       [c](const CodeRange& r) { return r.first <= c && c <= r.last; });
}

TEST(CharTables, RangeTablesHaveTheirSizesAndAreSortedAndDisjoint) {
    for (const auto& t : kRangeTables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.table.size(), t.ranges);
        size_t bmp = 0;
        for (size_t i = 0; i < t.table.size(); ++i) {
            EXPECT_LE(t.table[i].first, t.table[i].last);
            EXPECT_LE(t.table[i].last, 0x10FFFFu);
            // Disjoint and not touching: a range is as long as it can be.
            if (i > 0) {
                // The + 1 also rejects neighbours that should have been merged: 0x30-0x39 followed
                // by a range starting at 0x3A fails, because 0x3A is not less than 0x3A.
                EXPECT_LT(t.table[i - 1].last + 1, t.table[i].first) << i;
            }
            if (t.table[i].first <= 0xFFFF) ++bmp;
        }
        EXPECT_EQ(bmp, t.inBmp);
    }
}

// Compares membership for each code point rather than the ranges themselves. The sizes above agree
// with it: 54 digit ranges plus 4 letter ranges give 58, and 37 plus 4 give 41 in the BMP.
TEST(CharTables, XDigitIsTheDigitTablePlusTheHexLetters) {
    const std::pair<uint32_t, uint32_t> letters[] = {
        {0x41, 0x46}, {0x61, 0x66}, {0xFF21, 0xFF26}, {0xFF41, 0xFF46}};
    for (uint32_t c = 0; c < 0x110000; ++c) {
        bool letter = std::any_of(std::begin(letters), std::end(letters),
                                  [c](auto r) { return r.first <= c && c <= r.second; });
        ASSERT_EQ(inTable(kXdigitRanges, c), letter || inTable(kDigitRanges, c)) << std::hex << c;
    }
}

// The graph and print tables have the same number of ranges, 641 and 370, so the size test can't
// tell them apart; this one does. Only U+E000 to U+F8FF is added as private use, and a private-use
// code point of a higher plane must be in graph exactly when it is in print.
TEST(CharTables, GraphIsPrintWithoutSeparatorsPlusThePrivateUseArea) {
    for (uint32_t c = 0; c < 0x110000; ++c) {
        bool separator = c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
        bool privateUse = c >= 0xE000 && c <= 0xF8FF;
        ASSERT_EQ(inTable(kGraphRanges, c), privateUse || (inTable(kPrintRanges, c) && !separator))
            << std::hex << c;
    }
}

TEST(CharTables, AsciiClassBits) {
    struct Row {
        const char16_t* units;
        uint32_t bits;
    };
    // The letters are split at F because a hexadecimal letter carries 0x40000000 on top of its
    // case bit: A has 0x40000001, G only 0x1. The digits have no such extra bit.
    const Row rows[] = {
        {u"!\"#%&'*,./:;?@\\", 0x2000000}, {u"$", 0x8000000},   {u"([{", 0x200000},
        {u")]}", 0x400000},                {u"+<=>|~", 0x4000000}, {u"-", 0x100000},
        {u"_", 0x80000},                   {u"^`", 0x10000000}, {u"0123456789", 0x40},
        {u"ABCDEF", 0x40000001},           {u"GHIJKLMNOPQRSTUVWXYZ", 0x1},
        {u"abcdef", 0x40000002},           {u"ghijklmnopqrstuvwxyz", 0x2},
        {u" ", 0x200},
    };
    std::vector<uint32_t> expected(128, 0);
    for (char16_t c = 0; c < 0x20; ++c) expected[c] = 0x1000;
    // Must follow the loop above, since it overwrites tab to carriage return with 0x1800, the
    // control bit 0x1000 plus 0x800. The 33 controls and the 95 units in the rows together fill
    // all 128 entries, so no expectation is left at the initial 0.
    for (char16_t c = 0x09; c <= 0x0D; ++c) expected[c] = 0x1800;
    expected[0x7F] = 0x1000;
    for (const Row& row : rows)
        for (const char16_t* u = row.units; *u; ++u) expected[*u] = row.bits;
    for (int c = 0; c < 128; ++c) EXPECT_EQ(kAsciiClass[c], expected[c]) << "U+" << std::hex << c;
}

// Blocks of 128 units whose page-index entry is set.
std::vector<int> usedBlocks(std::span<const int16_t> index) {
    std::vector<int> blocks;
    // 512 blocks of 128 units make up the 65536 units of the BMP, and a negative entry means the
    // block has no deltas. The result is in ascending order, which lets the caller compare it as a
    // vector.
    for (int b = 0; b < 512; ++b)
        if (index[b] >= 0) blocks.push_back(b);
    return blocks;
}

TEST(CharTables, CaseTablesCoverNineteenBlocks) {
    std::vector<int> expected;
    // Both ends are inclusive and fall on block borders. The spans give 6, 5, 1, 4, 1, 1 and 1
    // blocks, 19 in all; 0x0380 to 0x05FF, for example, is blocks 7 to 11.
    const std::pair<int, int> spans[] = {{0x0000, 0x02FF}, {0x0380, 0x05FF}, {0x1080, 0x10FF},
                                         {0x1E00, 0x1FFF}, {0x2100, 0x217F}, {0x2480, 0x24FF},
                                         {0xFF00, 0xFF7F}};
    for (auto [first, last] : spans)
        for (int b = first / 128; b <= last / 128; ++b) expected.push_back(b);
    EXPECT_EQ(kCaseBlockCount, 19);
    EXPECT_EQ(usedBlocks(kCasePageIndex), expected);
    // Each block has its own deltas, and some unit of it changes.
    std::set<int> offsets;
    for (int b : expected) {
        // One page index serves both delta arrays, so the same offset is used for upper and lower
        // case. It is a position in units, not a block number, hence the multiple of 128.
        int offset = kCasePageIndex[b];
        EXPECT_EQ(offset % 128, 0);
        EXPECT_LT(offset, kCaseBlockCount * 128);
        offsets.insert(offset);
        bool changes = false;
        for (int i = 0; i < 128; ++i)
            changes |= kUpperDeltas[offset + i] != 0 || kLowerDeltas[offset + i] != 0;
        EXPECT_TRUE(changes) << std::hex << b * 128;
    }
    // With 19 different multiples of 128 below 19 * 128, every stored block is used by exactly one
    // page and none is left over.
    EXPECT_EQ(offsets.size(), expected.size());
}

int nonZeroDeltas(std::span<const int8_t> deltas) {
    return static_cast<int>(std::count_if(deltas.begin(), deltas.end(), [](int8_t d) { return d; }));
}

// Runs the real mapping over all 65536 units, so it counts the effect of deltas and exception
// pairs together, where nonZeroDeltas counts only the table's marks.
int unitsChanged(char16_t (*map)(char16_t)) {
    int n = 0;
    for (uint32_t u = 0; u < 0x10000; ++u) n += map(static_cast<char16_t>(u)) != u;
    return n;
}

TEST(CharTables, CaseTablesChangeTheirCountsOfUnits) {
    // Every non-zero delta marks a unit of the table; the marked units that
    // have no pair in their exception list stay as they are.
    EXPECT_EQ(nonZeroDeltas(kUpperDeltas), 671);
    EXPECT_EQ(nonZeroDeltas(kLowerDeltas), 706);
    EXPECT_EQ(unitsChanged(upperStatic), 671 - 6);  // U+00B5 U+0131 U+0256 U+0275 U+0280 U+1FBE
    EXPECT_EQ(unitsChanged(lowerStatic), 706 - 4);  // U+0130 U+0189 U+019F U+01A6
}

// Reads up to the first pair whose source is 0, the end mark, or to the end of the array if there
// is none. The caller checks the length it gets against the declared pair count.
std::vector<std::pair<int, int>> pairsOf(std::span<const CasePair> list) {
    std::vector<std::pair<int, int>> out;
    for (const CasePair& p : list) {
        if (p.source == 0) break;
        out.emplace_back(p.source, p.target);
    }
    return out;
}

TEST(CharTables, ExceptionLists) {
    EXPECT_EQ(kUpperPairCount, 20);
    EXPECT_EQ(kLowerPairCount, 19);
    auto upper = pairsOf(kUpperPairs);
    auto lower = pairsOf(kLowerPairs);
    ASSERT_EQ(upper.size(), 20u);
    ASSERT_EQ(lower.size(), 19u);
    // The entry just past the counted pairs is the end mark, so the arrays hold one element more
    // than their count.
    EXPECT_EQ(kUpperPairs[20].source, 0);
    EXPECT_EQ(kLowerPairs[19].source, 0);

    int ipa = 0;
    for (auto [s, t] : upper) {
        if (s >= 0x0253 && s <= 0x0292) {
            ++ipa;
            EXPECT_TRUE(t >= 0x0181 && t <= 0x01B7) << std::hex << s;
        }
    }
    // 17 sources in this range plus the three pairs looked up below account for all 20. These
    // targets lie too far away for an int8_t delta: U+1F78 to U+1FF8 is +128, one more than it can
    // hold, and U+017F to U+0053 is -300.
    EXPECT_EQ(ipa, 17);
    EXPECT_NE(std::find(upper.begin(), upper.end(), std::pair{0x017F, 0x0053}), upper.end());
    EXPECT_NE(std::find(upper.begin(), upper.end(), std::pair{0x1F78, 0x1FF8}), upper.end());
    EXPECT_NE(std::find(upper.begin(), upper.end(), std::pair{0x1F79, 0x1FF9}), upper.end());

    // The lower-case list is the upper-case one reversed, without U+017F.
    std::set<std::pair<int, int>> reversed;
    for (auto [s, t] : upper)
        if (s != 0x017F) reversed.emplace(t, s);
    EXPECT_EQ(std::set(lower.begin(), lower.end()), reversed);

    // Every pair is reached: its source is marked for the list.
    for (auto [s, t] : upper) EXPECT_EQ(kUpperDeltas[kCasePageIndex[s >> 7] + (s & 127)], -128);
    // The unit splits into a block number, s >> 7, and a place in the block, s & 127: 0x1F78 gives
    // block 62, place 120. The delta -128 is the mark that sends a unit to the exception list, so
    // a pair without it would never be looked up.
    for (auto [s, t] : lower) EXPECT_EQ(kLowerDeltas[kCasePageIndex[s >> 7] + (s & 127)], -128);
}

TEST(CharTables, CaseClassTablesHaveTheirBlocks) {
    EXPECT_EQ(kSmallestBlockCount, 31);
    EXPECT_EQ(kLargestBlockCount, 29);
    const struct {
        const char* name;
        std::span<const int32_t> index;
        std::span<const int32_t> deltas;
        int blocks;
    } tables[] = {{"smallest", kSmallestPageIndex, kSmallestDeltas, 31},
                  {"largest", kLargestPageIndex, kLargestDeltas, 29}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        int used = 0;
        for (int b = 0; b < 512; ++b) {
            if (t.index[b] < 0) continue;
            ++used;
            // Stops the test before the loop below could read past the deltas. Unlike the case
            // tables, each of these has a page index of its own, so the offsets of one can't be
            // used with the other.
            ASSERT_LE(t.index[b] + 128, static_cast<int32_t>(t.deltas.size()));
            bool changes = false;
            for (int i = 0; i < 128; ++i) changes |= t.deltas[t.index[b] + i] != 0;
            EXPECT_TRUE(changes) << std::hex << b * 128;
        }
        EXPECT_EQ(used, t.blocks);
        // Together with the count of used pages this fixes the exact size: 31 * 128 = 3968 deltas
        // for smallest and 29 * 128 = 3712 for largest.
        EXPECT_EQ(static_cast<int>(t.deltas.size()), t.blocks * 128);
    }
}

}  // namespace
