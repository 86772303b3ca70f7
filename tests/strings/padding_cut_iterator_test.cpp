// The iterator record that cutting a text hands to a string manager that
// asks for one set up in full (a non-zero iterator kind).
#include <array>

#include "string_fixture.h"

namespace strtest {
namespace {

// An index into the context's encoding table that the fixture fills for one test and empties again
// afterwards.
constexpr int32_t kFakeCei = 200;

// A manager that records the iterator record it is given.
struct RecordingManager {
    // Must stay the first member: the manager is passed around as a zrnlsSM pointer, and both its
    // table and the cast in of() depend on the two sharing an address.
    const zrnlsSMVt* vt;
    // Fills the gap after the 8-byte pointer, 8 + 0x1C = 0x24, so that the next two fields land on
    // the offsets asserted below.
    uint8_t reserved[0x1C];
    int32_t iteratorStart;  // +0x24
    int32_t iteratorKind;   // +0x28
    std::array<uint8_t, 72> seenByIter{};
    std::array<uint8_t, 72> seenByCharsBytes{};
    int iterCalls = 0;
    // Origin and count start at 1 because the test expects 0, which can then only come from a real
    // call.
    int32_t iterOrigin = 1;
    int32_t iterCount = 1;

    static RecordingManager* of(zrnlsSM* sm) { return reinterpret_cast<RecordingManager*>(sm); }
    static uint32_t release(void*) { return 0; }
    static int32_t charIter(zrnlsSM* sm, zrnlsCharIterator* it, int32_t origin, int32_t count, uint32_t) {
        RecordingManager* m = of(sm);
        ++m->iterCalls;
        m->iterOrigin = origin;
        m->iterCount = count;
        // Takes a snapshot of the record as it is at this moment and leaves the record itself
        // unchanged, so charsBytes should later see the same bytes.
        std::memcpy(m->seenByIter.data(), it, 72);
        return 0;
    }
    // Pretends that each character takes two bytes and ignores where the text ends, which leaves
    // the limit to the caller.
    static int64_t charsBytes(zrnlsSM* sm, zrnlsCharIterator* it, int64_t n, uint32_t) {
        std::memcpy(of(sm)->seenByCharsBytes.data(), it, 72);
        return n * 2;
    }
    // The value-initialised table has null in the remaining slots, so a call to one of them would
    // crash the test instead of passing unnoticed.
    static inline const zrnlsSMVt kVt = [] {
        zrnlsSMVt vt{};
        vt.base.release = release;
        vt.charIter = charIter;
        vt.charsBytes = charsBytes;
        return vt;
    }();
};
static_assert(offsetof(RecordingManager, iteratorStart) == 0x24);
static_assert(offsetof(RecordingManager, iteratorKind) == 0x28);

// Installs the recording manager under the fake index, with the multi-byte operations and the real
// properties of EUC-JP, so that HX3StrTruncateText takes its usual path and meets the recorder at
// the end.
class CutIteratorTest : public StringTest {
protected:
    void SetUp() override {
        StringTest::SetUp();
        const zrnlsEncodingProps* props = nullptr;
        ASSERT_EQ(nls.nls()->vt->getEncodingProperties(nls.nls(), kEucJp, &props), 0u);
        HX3EncodingEntry& e = ctx()->entries[kFakeCei];
        e.sm = reinterpret_cast<zrnlsSM*>(&manager);
        e.ops = &HX3StringOpsMBCS;
        e.props = props;
    }
    void TearDown() override {
        // The entry points at a member of this fixture, so it is emptied while the context still
        // exists and before the member goes away.
        ctx()->entries[kFakeCei] = HX3EncodingEntry{};
        StringTest::TearDown();
    }

    // Builds the record byte for byte: the text pointer itself, the length twice, three integers,
    // zeros elsewhere. Comparing the full 72 bytes also catches a stray write to a field not named
    // here. Note that the last argument goes to the lowest of the three integer offsets.
    std::array<uint8_t, 72> expected(const char* text, int64_t bytes, int32_t at20, int32_t at24, int32_t at1C) {
        std::array<uint8_t, 72> r{};
        std::memcpy(r.data(), &text, 8);
        std::memcpy(r.data() + 0x08, &bytes, 8);
        std::memcpy(r.data() + 0x10, &bytes, 8);
        std::memcpy(r.data() + 0x1C, &at1C, 4);
        std::memcpy(r.data() + 0x20, &at20, 4);
        std::memcpy(r.data() + 0x24, &at24, 4);
        return r;
    }

    RecordingManager manager{&RecordingManager::kVt, {}, 0, 0};
};

// Two characters at two bytes each give a cut of 4, within the 6 bytes of text. The integer at
// 0x24 stays 0 here, while a non-zero kind puts -1 there.
TEST_F(CutIteratorTest, KindZeroAsksForTheTextAndItsLengthOnly) {
    const char* text = "abcdef";
    int64_t cut = 0;
    ASSERT_EQ(HX3StrTruncateText(ctx(), text, 6, kFakeCei, 2, 0, &cut), 0u);
    EXPECT_EQ(cut, 4);
    EXPECT_EQ(manager.iterCalls, 0);
    EXPECT_EQ(manager.seenByCharsBytes, expected(text, 6, 0, 0, 0));
}

TEST_F(CutIteratorTest, ANonZeroKindGetsTheStartAndAFirstMove) {
    struct Case {
        int32_t kind;
        int32_t start;
        int64_t bytes;
        int32_t at20;
        int32_t at1C;
        int iterCalls;
    };
    const Case cases[] = {
        {1, 3, 6, 3, 0, 1},
        {1, 6, 6, ZRNLS_ITER_END, 0, 1},  // a start at the text's length is past the end
        {3, 2, 6, 2, 0, 0},               // kind 3 makes no first move
        {2, 0, 0, ZRNLS_ITER_END, ZRNLS_ITER_END, 1},  // an empty text starts past the end
    };
    const char* text = "abcdef";
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " start " << k.start);
        manager.iteratorKind = k.kind;
        manager.iteratorStart = k.start;
        // The manager is shared by the cases, so the calls are counted afresh for each.
        manager.iterCalls = 0;
        int64_t cut = -1;
        ASSERT_EQ(HX3StrTruncateText(ctx(), text, k.bytes, kFakeCei, 1, 0, &cut), 0u);
        EXPECT_EQ(manager.iterCalls, k.iterCalls);
        EXPECT_EQ(manager.seenByCharsBytes, expected(text, k.bytes, k.at20, -1, k.at1C));
        // Skipped for kind 3, where the recorded values would still be those of an earlier case.
        if (k.iterCalls) {
            EXPECT_EQ(manager.iterOrigin, 0);
            EXPECT_EQ(manager.iterCount, 0);
            EXPECT_EQ(manager.seenByIter, expected(text, k.bytes, k.at20, -1, k.at1C));
        }
        EXPECT_EQ(cut, k.bytes ? 2 : 0);  // never more than the text
    }
}

}  // namespace
}  // namespace strtest
