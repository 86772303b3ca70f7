// The list joins of character descriptors: bytes copied as they are, each
// item stripped with the blank of its own encoding.
#include "functions_support.h"

namespace {

using desctest::bytesOf;

class CharacterListTest : public desctest::FunctionsTest {};

TEST_F(CharacterListTest, EachItemIsStrippedWithItsOwnEncodingsBlank) {
    // Latin-1 «·a·», EBCDIC «·A·» (0x40 blanks) and EBCDIC «·» with an ASCII
    // blank inside, which EBCDIC keeps.
    ZRHXC_CHARSTRING& latin = characterOf(29, " a ");
    ZRHXC_CHARSTRING& ebcdic = characterOf(77, "\x40\xC1\x40");
    ZRHXC_CHARSTRING& mixed = characterOf(78, "\x40 \xC2 \x40");
    ZRHXC_CHARSTRING& target = character(20, 20, true);
    zrhxCStrCatStripVA(&target, 2, &latin, &ebcdic, &mixed);
    EXPECT_EQ(bytesOf(target), "a\xC1 \xC2 ");
    zrhxCStrCatTrimVA(&target, 2, &latin, &ebcdic, &mixed);
    EXPECT_EQ(bytesOf(target), " a\x40\xC1\x40 \xC2 ");
    zrhxCStrCatVA(&target, 2, &latin, &ebcdic, &mixed);
    EXPECT_EQ(bytesOf(target), " a \x40\xC1\x40\x40 \xC2 \x40");
    EXPECT_EQ(nlsHost.calls("zrnlsByteEstimate"), 0u);
    EXPECT_EQ(nlsHost.profilesMade(), 0);
    EXPECT_TRUE(codes().empty());
}

TEST_F(CharacterListTest, MultiByteItemsAreCopiedAsBytesAndCutOnTheirCharacters) {
    // UTF-8 «é», Shift_JIS «あ» (its blank from the host's properties), UTF-8 «ü»,
    // which does not fit whole.
    ZRHXC_CHARSTRING& target = character(120, 5, false);
    zrhxCStrCatStripVA(&target, 2, &characterOf(20, " \xC3\xA9 "), &characterOf(120, "  \x82\xA0"),
                       &characterOf(20, "\xC3\xBC"));
    EXPECT_EQ(bytesOf(target), "\xC3\xA9\x82\xA0");
    EXPECT_EQ(target.curlen, 4);
    EXPECT_EQ(target.s[4], '#');
}

TEST_F(CharacterListTest, SeparatedItemsSkipTheAllBlankOnesOfTheirOwnEncoding) {
    ZRHXC_CHARSTRING& target = character(29, 20, true);
    // An EBCDIC item of ASCII blanks is no blank item there: it is kept whole.
    zrhxCStrCatSepVA(&target, 3, &characterOf(29, ", "), &characterOf(77, "\x40\x40"), &characterOf(29, " a"),
                     &characterOf(77, "  "), &nullCharacter(29));
    EXPECT_EQ(bytesOf(target), "a,   ");
    zrhxCStrCatSepVA(&target, 1, &nullCharacter(29), &characterOf(29, "  "), &characterOf(77, "\x40"));
    EXPECT_EQ(target.curlen, 0);
}

TEST_F(CharacterListTest, AppendStepsUseTheItemsBlank) {
    ZRHXC_CHARSTRING& target = character(77, 10, true);
    zrhxCStrAppendStrip(&target, &characterOf(77, "\x40\x40"));
    EXPECT_EQ(target.curlen, -1);
    zrhxCStrAppendStrip(&target, &characterOf(77, "\x40\xC1\x40"));
    EXPECT_EQ(bytesOf(target), "\xC1");
    zrhxCStrAppendTrim(&target, &characterOf(29, " b  "));
    EXPECT_EQ(bytesOf(target), "\xC1 b");
    zrhxCStrAppendTrim(&target, &nullCharacter(29));
    EXPECT_EQ(bytesOf(target), "\xC1 b");
}

TEST_F(CharacterListTest, NoFurtherItemsAndAFixedTarget) {
    ZRHXC_CHARSTRING& target = character(77, 6, false);
    zrhxCStrCatVA(&target, 0, &characterOf(29, "ab "));
    EXPECT_EQ(bytesOf(target), "ab ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target.s) + 3, 3), "###");
    zrhxCStrCatStripVA(&target, 0, &nullCharacter(29));
    EXPECT_EQ(target.curlen, 0);
}

}  // namespace
