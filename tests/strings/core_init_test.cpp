// Taking a string record into use, and changing an adaptive string's
// encoding.
#include <array>

#include "string_fixture.h"

namespace strtest {
namespace {

// Calls HX3StrInit directly instead of through the fixture's helpers, so that each test chooses
// the pool, buffer, lengths and mode itself.
class InitTest : public StringTest {
protected:
    uint32_t init(_HX3String* s, int32_t cei, zrPool* p, uint8_t* buffer, int64_t curlen, int64_t maxlen,
                  int64_t alloclen, uint32_t typeFlags, uint32_t mode) {
        return HX3StrInit(program->globalBlock(), gcb(), cei, p, buffer, curlen, maxlen, alloclen, typeFlags, mode,
                          s);
    }
    _HX3String* record() {
        // The vector owns the record through a unique_ptr, so the returned pointer stays valid
        // when later records make the vector grow.
        strings.push_back(std::make_unique<_HX3String>());
        // Garbage instead of zeros: a field that HX3StrInit forgot to set would show up as 0xA5
        // bytes in the checks.
        std::memset(strings.back().get(), 0xA5, sizeof(_HX3String));
        return strings.back().get();
    }
};

TEST_F(InitTest, ThePackageConstructorsGetANullVarcharWithoutABuffer) {
    for (int32_t cei : {kUtf8, kLatin1}) {
        SCOPED_TRACE(cei);
        _HX3String* s = record();
        // The length passed is 0, yet curlen ends as -1: HX3STRINIT_SETMISSING replaces the given
        // length by the missing value, which for a VARCHAR is null. The maximum of 0x7FFFFFFF
        // costs nothing, because no buffer is allocated here.
        ASSERT_EQ(init(s, cei, pool, nullptr, 0, 0x7FFFFFFF, 0, HX3STR_VARYING, HX3STRINIT_SETMISSING), 0u);
        const HX3EncodingEntry* e = hx3::presentEntry(ctx(), cei);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(s->curlen, -1);
        EXPECT_EQ(s->s, nullptr);
        EXPECT_EQ(s->alloclen, 0);
        EXPECT_EQ(s->maxlen, 0x7FFFFFFF);
        EXPECT_EQ(s->pool, pool);
        EXPECT_EQ(s->cei, cei);
        EXPECT_EQ(s->sm, e->sm);
        EXPECT_EQ(s->ops, e->ops);
        EXPECT_EQ(s->ctx, ctx());
        // HX3STR_OWNPOOL is expected because a pool was passed. With a null pool the record takes
        // the context's pool and the flag stays off, as the next test shows.
        EXPECT_EQ(s->flags, HX3STR_VARYING | HX3STR_OWNPOOL | e->flagTemplate);
        EXPECT_EQ(s->charCount, 0);
        EXPECT_EQ(s->altData, nullptr);
        EXPECT_EQ(s->altLength, 0);
        EXPECT_EQ(s->altAlloc, 0);
        expectValid(s);
    }
    EXPECT_EQ(&HX3StringOpsSBCS, hx3::presentEntry(ctx(), kLatin1)->ops);
}

TEST_F(InitTest, ACharWithItsBufferBecomesBlanksAndTheBufferStaysTheCreators) {
    uint8_t buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    _HX3String* s = record();
    // The missing value of a CHAR is blanks up to its maximum, so the 8 bytes of x are overwritten
    // even though the length passed is 0.
    ASSERT_EQ(init(s, kLatin1, nullptr, buffer, 0, 8, 8, 0, HX3STRINIT_SETMISSING), 0u);
    EXPECT_EQ(value(s), std::string(8, ' '));
    EXPECT_EQ(s->flags, HX3STR_EXTBUF | 0x60u);
    EXPECT_EQ(s->pool, ctx()->pool);
    expectValid(s);
    // Even with the mark requested, release leaves the pointer alone and does not set
    // HX3STR_RELEASED, since a buffer flagged HX3STR_EXTBUF is not the string's to free.
    EXPECT_EQ(s->ops->release(s, 1), 0u);
    EXPECT_EQ(s->s, buffer);
    EXPECT_EQ(s->flags & HX3STR_RELEASED, 0u);
}

TEST_F(InitTest, AnEncodingIndexOutsideTheRangeFailsWithTheMultiByteTable) {
    // One index too high and one negative, so both ends of the range check are covered.
    for (int32_t cei : {265, -1}) {
        SCOPED_TRACE(cei);
        clearLog();
        _HX3String* s = record();
        EXPECT_EQ(init(s, cei, pool, nullptr, 0, 10, 0, HX3STR_VARYING, HX3STRINIT_SETMISSING), 0x817FF2C0u);
        // The record gets a table although it has no string manager, so that the creator can still
        // call release through ops after a failed init.
        EXPECT_EQ(s->ops, &HX3StringOpsMBCS);
        EXPECT_EQ(s->sm, nullptr);
        EXPECT_EQ(s->flags & HX3STR_ENCODING_BITS, 0u);
        auto m = messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, 0x817FF2C0u);
        EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{i(cei)}));
        EXPECT_EQ(s->ops->release(s, 0), 0u);
    }
}

TEST_F(InitTest, AFailedEntryIsReturnedAndTheRecordCanBeReleased) {
    _HX3String* s = record();
    nls.failAt("zrnlsSMCreate", 1, 0x803FE806);
    // The host's status is returned unchanged, while the message log shows it under 0x817FF410.
    EXPECT_EQ(init(s, kEucJp, pool, nullptr, 0, 12, 0, HX3STR_VARYING, HX3STRINIT_SETMISSING), 0x803FE806u);
    EXPECT_EQ(s->ops, &HX3StringOpsMBCS);
    EXPECT_EQ(s->sm, nullptr);
    EXPECT_EQ(s->ctx, ctx());
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF410}));
    EXPECT_EQ(s->ops->release(s, 1), 0u);
    // A failed entry is not left in the context, so no later string can pick up a half-built one.
    EXPECT_EQ(hx3::presentEntry(ctx(), kEucJp), nullptr);
}

TEST_F(InitTest, StringsOfOneEncodingShareItsEntry) {
    _HX3String* a = make(kEucJp, 30);
    // Counted after the first string, so that only managers made for the second one would change
    // the number.
    int64_t made = nls.stringManagersMade();
    _HX3String* b = make(kEucJp, 60, 0);
    EXPECT_EQ(nls.stringManagersMade(), made);
    EXPECT_EQ(a->sm, b->sm);
    EXPECT_EQ(nls.calls("zrnlsSMCreate"), 2u);  // 20 at creation, 121 once
}

TEST_F(InitTest, NormalizeModeFixesTheGivenLength) {
    uint8_t buffer[16];
    std::memcpy(buffer, "abcdefghijklmnop", 16);
    _HX3String* s = record();
    // The length -4 is neither null nor a real length. Normalizing turns it into the maximum, so
    // the value is the first 10 of the 16 bytes.
    ASSERT_EQ(init(s, kLatin1, nullptr, buffer, -4, 10, 16, HX3STR_VARYING, HX3STRINIT_NORMALIZE), 0u);
    EXPECT_EQ(value(s), "abcdefghij");
    expectValid(s);

    _HX3String* fixed = record();
    // A CHAR of length 3 with a maximum of 6 is padded with three blanks. The buffer is the one
    // the first record uses, which is why that record is checked before this call.
    ASSERT_EQ(init(fixed, kLatin1, nullptr, buffer, 3, 6, 16, 0, HX3STRINIT_NORMALIZE), 0u);
    EXPECT_EQ(value(fixed), "abc   ");
    expectValid(fixed);
}

TEST_F(InitTest, AnAdaptiveStringInNormalizeModeIsOnlyValidated) {
    uint8_t buffer[4] = {'a', 'b', 'c', 'd'};
    _HX3String* s = record();
    // The four bytes are too short for a CHAR of 10, and the adaptive string is not padded to fit.
    // The mismatch is reported, but init still returns 0 and keeps the length.
    ASSERT_EQ(init(s, kLatin1, nullptr, buffer, 4, 10, 4, HX3STR_ADAPTIVE, HX3STRINIT_NORMALIZE), 0u);
    EXPECT_EQ(s->curlen, 4);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 0x817FF1ACu);
    // The two closing -1 are the cached and the counted number of characters, which the
    // single-byte check does not work out.
    EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"CHAR"), i(10), i(kLatin1), t(u"QEL"), i(4), i(10), i(4),
                                                          i(HX3STR_ADAPTIVE | HX3STR_EXTBUF | 0x60), i(-1), i(-1)}));
}

TEST_F(InitTest, ModeZeroKeepsTheFieldsAsPassed) {
    uint8_t buffer[4] = {'a', 'b', 'c', 'd'};
    _HX3String* s = record();
    // With neither mode bit set, the length 2 is taken as it is: no blanks, no null.
    ASSERT_EQ(init(s, kLatin1, pool, buffer, 2, 4, 4, HX3STR_VARYING, 0), 0u);
    EXPECT_EQ(value(s), "ab");
    EXPECT_EQ(s->flags, HX3STR_VARYING | HX3STR_EXTBUF | HX3STR_OWNPOOL | 0x60u);
}

class ChangeCeiTest : public StringTest {};

TEST_F(ChangeCeiTest, AStringThatIsNotAdaptiveKeepsValueAndEncoding) {
    _HX3String* s = holding(kUtf8, 20, HX3STR_VARYING, "abc");
    // The refusal is returned as 0x803FC003 but reported as 0x817FF419, with the operation's name
    // as its only argument.
    EXPECT_EQ(s->ops->changeCei(s, kLatin1), 0x803FC003u);
    EXPECT_EQ(value(s), "abc");
    EXPECT_EQ(s->cei, kUtf8);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 0x817FF419u);
    EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"HX3StrChangeCei")}));
    expectValid(s);
}

TEST_F(ChangeCeiTest, TakesTheNewEncodingsTableAndMissingValue) {
    struct Case {
        uint32_t typeFlags;
        int32_t to;
        std::string missing;
        const HX3StringOps* ops;
        uint32_t bits;
    };
    // The missing value depends on type and target. A VARCHAR becomes null, a CHAR six bytes of
    // blanks: six single bytes in Latin-1, three two-byte blanks in UTF-16, and 0x40 in EBCDIC.
    // The UTF-16 literal needs its explicit length, or std::string would stop at the first zero
    // byte.
    const Case cases[] = {
        {HX3STR_VARYING | HX3STR_ADAPTIVE, kLatin1, "<null>", &HX3StringOpsSBCS, 0x60},
        {HX3STR_ADAPTIVE, kLatin1, std::string(6, ' '), &HX3StringOpsSBCS, 0x60},
        {HX3STR_ADAPTIVE, kUtf16, std::string(" \0 \0 \0", 6), &HX3StringOpsMBCS, 0x00},
        {HX3STR_ADAPTIVE, kEbcdic, std::string(6, '\x40'), &HX3StringOpsSBCS, 0x20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.to);
        _HX3String* s = make(kUtf8, 6, k.typeFlags);
        if (k.typeFlags & HX3STR_VARYING) put(s, "abc");
        EXPECT_EQ(s->ops->changeCei(s, k.to), 0u);
        EXPECT_EQ(s->cei, k.to);
        EXPECT_EQ(s->ops, k.ops);
        EXPECT_EQ(s->flags & HX3STR_ENCODING_BITS, k.bits);
        EXPECT_EQ(value(s), k.missing);
        expectValid(s);
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(ChangeCeiTest, AFailedEntryLeavesTheValueMissingInTheOldEncoding) {
    _HX3String* s = make(kLatin1, 4, HX3STR_ADAPTIVE);
    put(s, "abcd");
    // Index 300 is out of range, so the change fails, but the old value abcd is already gone. The
    // caller gets four Latin-1 blanks and a string that is still usable in its old encoding.
    EXPECT_EQ(s->ops->changeCei(s, 300), 0x817FF2C0u);
    EXPECT_EQ(s->cei, kLatin1);
    EXPECT_EQ(value(s), "    ");
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x817FF2C0}));
    expectValid(s);
}

}  // namespace
}  // namespace strtest
