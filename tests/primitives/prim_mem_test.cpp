/*
 * Tests the byte primitives: fill, find, span, compare, copy, move and duplicate. Most run over
 * counts around the vector block sizes and many start offsets, and are checked against plain byte
 * loops or a copy through a temporary. Guarded areas show writes outside the counted range.
 * Duplication runs on a kernel pool, where the number of live blocks shows whether memory was left
 * behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/kernel.h"
#include "prim_support.h"
#include "primitives/primitives.h"

namespace {

using primtest::counts;
using primtest::GuardedBytes;
using primtest::kMaxOffset;
using primtest::randomByte;
using primtest::randomIndex;

// Counts of zero or less mean no bytes, so the models clamp them before using them as sizes.
int64_t positive(int64_t n) { return n > 0 ? n : 0; }

TEST(PrimMem, FillsSetExactlyTheCountedBytesToTheLowByte) {
    for (int64_t offset = 0; offset < kMaxOffset; ++offset) {
        for (int64_t n : counts()) {
            GuardedBytes area;
            // 0x1C3 has the low byte 0xC3, and so has 0x2C3 below; the higher bits must not
            // matter.
            zrMemFill(area.at(offset), 0x1C3, n);
            EXPECT_TRUE(area.onlyChanged(offset, n)) << offset << " " << n;
            for (int64_t i = 0; i < n; ++i) ASSERT_EQ(area.at(offset)[i], 0xC3) << offset << " " << n;

            GuardedBytes twin;
            zrhxMemFill(0x2C3, twin.at(offset), n);
            // Both fills must leave identical areas, guards included, although the second takes
            // its value first.
            EXPECT_EQ(twin.snapshot(), area.snapshot()) << offset << " " << n;
        }
    }
    zrMemFill(nullptr, 1, 10);
}

TEST(PrimMem, FindAndSpanMatchAScanOnRandomData) {
    for (int64_t offset = 0; offset < kMaxOffset; ++offset) {
        for (int64_t n : counts()) {
            for (int trial = 0; trial < 4; ++trial) {
                GuardedBytes area;
                uint8_t* p = area.at(offset);
                // Mostly the value, with a few strangers (or none at all).
                for (int64_t i = 0; i < n; ++i) p[i] = 0x7E;
                // Trial 0 plants no stranger, so the whole range matches. Later trials plant up to
                // three values from 0 to 3, and repeated indexes may overwrite each other.
                for (int k = 0; k < trial && n > 0; ++k) p[randomIndex(n)] = randomByte(4);
                int64_t expectFind = -1, expectSpan = -1;
                // Scanning from the end leaves the lowest matching index in each result, or -1 if
                // there is none.
                for (int64_t i = n - 1; i >= 0; --i) {
                    if (p[i] == 0x01) expectFind = i;
                    if (p[i] != 0x7E) expectSpan = i;
                }
                EXPECT_EQ(zrMemFind(p, n, 0x101), expectFind) << offset << " " << n;
                EXPECT_EQ(zrMemSpan(p, n, 0x17E), expectSpan) << offset << " " << n;
                // No stranger means all equal, which also makes an empty or negative range answer
                // 1.
                EXPECT_EQ(zrMemAllEqual(0x7E, p, n), expectSpan < 0 ? 1 : 0) << offset << " " << n;
            }
        }
    }
}

TEST(PrimMem, FindAndSpanEdges) {
    const uint8_t data[] = {0xFF, 0xFF, 0x00, 0xFF};
    EXPECT_EQ(zrMemFind(data, 4, 0), 2);
    EXPECT_EQ(zrMemFind(data, 2, 0), -1);
    EXPECT_EQ(zrMemFind(data, 0, 0xFF), -1);
    EXPECT_EQ(zrMemFind(nullptr, 4, 0), -1);
    EXPECT_EQ(zrMemFind(data, -3, 0xFF), -1);
    EXPECT_EQ(zrMemSpan(data, 4, 0xFF), 2);
    EXPECT_EQ(zrMemSpan(data, 2, -1), -1);  // low 8 bits: 0xFF
    EXPECT_EQ(zrMemSpan(data, 0, 0), -1);
    EXPECT_EQ(zrMemSpan(nullptr, 4, 0), -1);
    EXPECT_EQ(zrMemAllEqual(0xFF, data, 2), 1);
    EXPECT_EQ(zrMemAllEqual(0xFF, data, 3), 0);
    EXPECT_EQ(zrMemAllEqual(0x12, data, 0), 1);
    EXPECT_EQ(zrMemAllEqual(0x12, data, -5), 1);
}

TEST(PrimMem, CompareIsUnsignedAndByTheFirstDifference) {
    const uint8_t a[] = {1, 2, 0x80, 4};
    const uint8_t b[] = {1, 2, 0x7F, 9};
    // Bytes 0x80 and 0x7F decide. Read as signed they would be -128 and 127 and reverse the
    // answer, and so would the later pair 4 and 9.
    EXPECT_EQ(zrMemCompare(a, b, 4), 1);
    EXPECT_EQ(zrMemCompare(b, a, 4), -1);
    EXPECT_EQ(zrMemCompare(a, b, 2), 0);
    EXPECT_EQ(zrMemCompare(a, b, 0), 0);
    EXPECT_EQ(zrMemCompare(a, b, -4), 0);
    for (int64_t n : counts()) {
        // The extra byte keeps the vectors non-empty for counts of zero or less, so valid pointers
        // are passed.
        std::vector<uint8_t> x(static_cast<size_t>(positive(n)) + 1), y;
        for (auto& c : x) c = randomByte();
        y = x;
        EXPECT_EQ(zrMemCompare(x.data(), y.data(), n), 0);
        if (n > 0) {
            size_t at = static_cast<size_t>(randomIndex(n));
            y[at] = static_cast<uint8_t>(x[at] + 1);
            // Adding 1 makes y larger, except that 0xFF wraps to 0 and makes x the larger one.
            EXPECT_EQ(zrMemCompare(x.data(), y.data(), n), x[at] == 0xFF ? 1 : -1);
        }
    }
}

// Every pair of source and destination offsets within one area: the move must
// equal a copy through a temporary, the copy must equal it whenever the
// destination does not lie above the source inside it.
TEST(PrimMem, MoveIsOverlapSafeAndCopyIsForward) {
    for (int64_t n : {int64_t{-2}, int64_t{0}, int64_t{1}, int64_t{17}, int64_t{97}, int64_t{130}}) {
        for (int64_t from = 0; from < kMaxOffset; from += 3) {
            for (int64_t to = 0; to < kMaxOffset; to += 2) {
                GuardedBytes area;
                std::vector<uint8_t> before = area.snapshot();
                for (auto& c : before) c = randomByte();
                area.restore(before);
                // Positions in the snapshot of the source and the destination.
                const size_t s = static_cast<size_t>(area.at(from) - area.base());
                const size_t d = static_cast<size_t>(area.at(to) - area.base());
                std::vector<uint8_t> expect = before;
                // Taking the source bytes out first makes the expected result independent of any
                // overlap.
                std::vector<uint8_t> temp(before.begin() + static_cast<long>(s),
                                          before.begin() + static_cast<long>(s + positive(n)));
                std::copy(temp.begin(), temp.end(), expect.begin() + static_cast<long>(d));

                zrMemMove(area.at(from), area.at(to), n);
                EXPECT_EQ(area.snapshot(), expect) << n << " " << from << " " << to;

                // The forward copy is checked only where it cannot overwrite source bytes before
                // reading them. With 17 bytes from offset 0 to offset 2 it could, so that pair is
                // left to the move.
                if (to <= from || to >= from + n) {
                    area.restore(before);
                    zrMemCopy(area.at(from), area.at(to), n);
                    EXPECT_EQ(area.snapshot(), expect) << n << " " << from << " " << to;
                }
            }
        }
    }
}

TEST(PrimMem, MoveOneByteUpEqualsACopyThroughATemporary) {
    uint8_t data[] = {1, 2, 3, 4, 5, 6};
    // The source comes first. Copying upwards byte by byte would spread the leading 1 over the
    // whole array.
    zrMemMove(data, data + 1, 5);
    const uint8_t expect[] = {1, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(data, expect, sizeof data), 0);
    zrMemMove(nullptr, data, 3);
    zrMemCopy(data, nullptr, 3);
}

class PrimMemDup : public ::testing::Test {
protected:
    zrhost::Kernel kernel;
    // Initialised from `kernel`, so it must stay declared after it; TearDown releases the pool
    // while the kernel still exists.
    zrPool* pool = kernel.createPool("dup");
    void TearDown() override { zrRelease(pool); }
};

TEST_F(PrimMemDup, CopiesIntoAPoolBlock) {
    const char text[] = "duplicate me";
    // sizeof counts the closing NUL, so the copy can be read as a C string.
    auto* copy = static_cast<char*>(zrMemDup(text, sizeof text, pool));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, text);
    EXPECT_EQ(kernel.liveBlocks(pool), 1u);
    EXPECT_EQ(zrPoolFree(pool, copy), 0u);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
}

TEST_F(PrimMemDup, NullPoolNullSourceOrFailedAllocationGiveNull) {
    const char text[] = "abc";
    EXPECT_EQ(zrMemDup(text, 3, nullptr), nullptr);
    EXPECT_EQ(zrMemDup(nullptr, 3, pool), nullptr);
    // Makes the next allocation fail; the result is then null and no block stays live.
    kernel.failAllocation(1);
    EXPECT_EQ(zrMemDup(text, 3, pool), nullptr);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
}

TEST_F(PrimMemDup, NegativeCountCopiesNothing) {
    const char text[] = "abc";
    void* copy = zrMemDup(text, -4, pool);
    // Null and a block are both accepted for a negative count; a block must be freeable, so none
    // stays live either way.
    if (copy) {
        EXPECT_EQ(zrPoolFree(pool, copy), 0u);
    }
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
}

}  // namespace
