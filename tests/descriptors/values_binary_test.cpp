// Binary bytes as national text: two bytes to a unit in memory order, an odd
// last byte with a zero partner, no transcoding.
#include "values_fixture.h"

namespace {

using desctest::textOf;
using desctest::ValuesTest;

// Checks that zrhxNStrAssignBinary packs the bytes of a character descriptor into UTF-16 units
// without looking at their encoding. A table covers even, odd, empty and cut input, and the tests
// after it cover growth, null sources, a source inside the target's buffer and a failed
// allocation. The unit count is half the byte count, rounded up, and then limited by the target's
// maxlen.
struct BinaryCase {
    std::string_view bytes;
    int64_t maxlen;
    bool varying;
    std::u16string_view units;
};

// Units written as the bytes lie in memory (little-endian).
const BinaryCase kCases[] = {
    {std::string_view("\x41\x00\x42\x00", 4), 10, true, u"AB"},
    {std::string_view("\x01\x02\x03", 3), 10, true, u"\u0201\u0003"},
    {std::string_view("\xFF", 1), 10, true, u"\u00FF"},
    {std::string_view("", 0), 10, true, u""},
    {std::string_view("\x01\x02\x03\x04\x05", 5), 2, true, u"\u0201\u0403"},
    {std::string_view("\x01\x02\x03\x04\x05", 5), 2, false, u"\u0201\u0403"},
    {std::string_view("\x00\xD8\x00\xDC\x00\x00", 6), 10, false, std::u16string_view(u"\xD800\xDC00\0", 3)},
};

TEST_F(ValuesTest, BinaryBytesBecomeUnits) {
    for (const BinaryCase& c : kCases) {
        ZRHXC_CHARSTRING& source = characterOf(20, c.bytes);
        ZRHXC_STRING& target = national(c.maxlen, c.varying);
        EXPECT_EQ(zrhxNStrAssignBinary(zrhx(), &source, &target), &target);
        // Five bytes need three units, so a maxlen of 2 keeps 0x0201 and 0x0403 and drops the last
        // byte. Surrogates and zero units pass through as they are.
        EXPECT_EQ(textOf(target), c.units) << c.bytes.size() << " bytes into " << c.maxlen;
        if (!c.varying) {
            // A fixed target is not padded: six bytes into 10 units leave seven '#'.
            EXPECT_EQ(untouched(target), std::u16string(static_cast<size_t>(c.maxlen - target.curlen), u'#'));
        }
    }
    // The cut cases are part of the loop, so this also shows that cutting binary data logs
    // nothing.
    EXPECT_TRUE(codes().empty());
}

TEST_F(ValuesTest, BinaryGrowsAVaryingTargetToItsUnits) {
    ZRHXC_CHARSTRING& source = characterOf(20, "abcdefg");
    ZRHXC_STRING& target = national(100, true);
    zrhxNStrAssignBinary(zrhx(), &source, &target);
    EXPECT_EQ(target.curlen, 4);
    // Seven bytes make four units, the last being "g" with a zero byte, and the buffer gets twice
    // that.
    EXPECT_EQ(target.alloclen, 8);
}

TEST_F(ValuesTest, NullBinaryFollowsTheMissingRule) {
    ZRHXC_CHARSTRING& source = characterOf(20, "ab");
    // A curlen of -1 marks the source as null, although its bytes are still there.
    source.curlen = -1;
    ZRHXC_STRING& varying = national(4, true, 4);
    zrhxNStrAssignBinary(zrhx(), &source, &varying);
    EXPECT_EQ(varying.curlen, -1);
    ZRHXC_STRING& fixed = national(3, false);
    zrhxNStrAssignBinary(zrhx(), &source, &fixed);
    EXPECT_EQ(textOf(fixed), u"   ");
    // The mode stays on for the rest of the test, so the blank-filled result has to be checked
    // before this; from here a fixed target becomes null too.
    ansi();
    ZRHXC_STRING& ansiFixed = national(3, false);
    zrhxNStrAssignBinary(zrhx(), &source, &ansiFixed);
    EXPECT_EQ(ansiFixed.curlen, -1);
}

// A source that lies in the target's own buffer is read before it is overwritten.
TEST_F(ValuesTest, BinaryFromTheTargetsOwnBuffer) {
    ZRHXC_STRING& target = national(4, false);
    ZRHXC_CHARSTRING source{};
    source.s = reinterpret_cast<uint8_t*>(target.s);
    std::memcpy(source.s, "\x61\x62\x63", 3);
    source.curlen = 3;
    source.maxlen = 3;
    source.cei = 20;
    zrhxNStrAssignBinary(zrhx(), &source, &target);
    // 0x61 and 0x62 form the unit 0x6261, low byte first, and 0x63 gets a zero high byte.
    EXPECT_EQ(textOf(target), u"\u6261\u0063");
}

TEST_F(ValuesTest, BinaryGrowthOutOfMemoryEndsTheProgram) {
    ZRHXC_CHARSTRING& source = characterOf(20, "abcd");
    ZRHXC_STRING& target = national(100, true);
    // Armed only after both descriptors exist, so that the allocation to fail is the growth of the
    // target.
    kernel.failAllocation(1);
    // setjmp returns 0 at first and the assignment runs; the failure jumps back here with the
    // status, and the test for 0 keeps the call from running again.
    int status = setjmp(program->recovery()->jump);
    if (status == 0) zrhxNStrAssignBinary(zrhx(), &source, &target);
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
}

}  // namespace
