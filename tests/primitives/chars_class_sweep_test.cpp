// Every one of the 65,536 units through each classifier: without
// national-language services against the general categories of Unicode 9.0
// (read here through ICU, whose later categories are set back where they
// changed), with them against ICU's categories under each function's mask.
#include "chars_fixture.h"

namespace charstest {
namespace {

class CharsClassSweep : public CharsTest {};

// Units assigned by 9.0 whose category changed afterwards, with their 9.0 category.
uint32_t category9(uint32_t c) {
    // Newer ICU data calls these Georgian letters lower case, while 9.0 had them as Lo. The range
    // leaves out U+10FB and U+10FC, a punctuation mark and a modifier letter, whose categories ICU
    // still gives as they were.
    if ((c >= 0x10D0 && c <= 0x10FA) || (c >= 0x10FD && c <= 0x10FF)) return ZR_CLASS_LO;
    switch (c) {
        case 0x166D: return ZR_CLASS_PO;
        case 0x1734: return ZR_CLASS_MN;
        case 0x1CF2:
        case 0x1CF3:
        case 0xA9BD: return ZR_CLASS_MC;
        default: break;
    }
    // A unit assigned after 9.0 has a real category in ICU, so it is forced to unassigned here.
    // Without this, print and graph would expect 1 for it.
    return assignedIn9(c) ? icuClassBit(c) : ZR_CLASS_CN;
}

// Letters only, ASCII and full-width. The digits reach xdigit through their ND category instead.
bool hexLetter(uint32_t c) {
    return (c >= 0x41 && c <= 0x46) || (c >= 0x61 && c <= 0x66) || (c >= 0xFF21 && c <= 0xFF26) ||
           (c >= 0xFF41 && c <= 0xFF46);
}

constexpr uint32_t kLetters = ZR_CLASS_LU | ZR_CLASS_LL | ZR_CLASS_LT | ZR_CLASS_LM | ZR_CLASS_LO;
constexpr uint32_t kUnprintable = ZR_CLASS_CC | ZR_CLASS_CF | ZR_CLASS_CS | ZR_CLASS_CO | ZR_CLASS_CN;
// Kept apart from kUnprintable because without services print accepts separators and graph does
// not.
constexpr uint32_t kSeparators = ZR_CLASS_ZS | ZR_CLASS_ZL | ZR_CLASS_ZP;
constexpr uint32_t kPunctuation = ZR_CLASS_PC | ZR_CLASS_PD | ZR_CLASS_PS | ZR_CLASS_PE |
                                  ZR_CLASS_PI | ZR_CLASS_PF | ZR_CLASS_PO;

// Holds both expectations for one function. The table predicate takes the unit as well as its
// category, since xdigit, graph and cntrl have members that the category alone does not pick out.
struct Classifier {
    const char* name;
    int32_t (*function)(uint32_t);
    // A unit belongs when its category bit is in the mask. The masks combine: alnum's 0x60047 is
    // alpha's 0x60007 with digit's 0x40 added.
    uint32_t mask;                           // with the services
    bool (*table)(uint32_t c, uint32_t cat);  // without: the 9.0 table's content
};

const Classifier kClassifiers[] = {
    {"digit", zrWIsDigit, 0x40, [](uint32_t, uint32_t k) { return k == ZR_CLASS_ND; }},
    {"lower", zrWIsLower, 0x2, [](uint32_t, uint32_t k) { return k == ZR_CLASS_LL; }},
    {"upper", zrWIsUpper, 0x1, [](uint32_t, uint32_t k) { return k == ZR_CLASS_LU; }},
    {"alpha", zrWIsAlpha, 0x60007, [](uint32_t, uint32_t k) { return (k & kLetters) != 0; }},
    {"alnum", zrWIsAlnum, 0x60047,
     [](uint32_t, uint32_t k) { return (k & (kLetters | ZR_CLASS_ND)) != 0; }},
    {"print", zrWIsPrint, 0x3ffe03ff, [](uint32_t, uint32_t k) { return (k & kUnprintable) == 0; }},
    {"xdigit", zrWIsXDigit, 0x40,
     [](uint32_t c, uint32_t k) { return k == ZR_CLASS_ND || hexLetter(c); }},
    {"punct", zrWIsPunct, 0x3f80000, [](uint32_t, uint32_t k) { return (k & kPunctuation) != 0; }},
    {"graph", zrWIsGraph, 0xfffe81ff,
     [](uint32_t c, uint32_t k) {
         // Private use is part of kUnprintable, so graph has to add its range back. U+E000 is
         // therefore graphic but not printable.
         return (k & (kUnprintable | kSeparators)) == 0 || (c >= 0xE000 && c <= 0xF8FF);
     }},
    {"cntrl", zrWIsCntrl, 0x3c00,
     [](uint32_t c, uint32_t k) {
         // The line and paragraph separators are neither CC nor CF, so they are named by unit.
         return (k & (ZR_CLASS_CC | ZR_CLASS_CF)) != 0 || c == 0x2028 || c == 0x2029;
     }},
};

TEST_F(CharsClassSweep, WithoutServicesEveryUnitFollowsTheTables) {
    for (const Classifier& f : kClassifiers) {
        SCOPED_TRACE(f.name);
        // Counts the expected members, so that a predicate that matches nothing cannot pass
        // against a function that returns 0 throughout.
        int members = 0;
        for (uint32_t c = 0; c < 0x10000; ++c) {
            const int32_t expected = f.table(c, category9(c)) ? 1 : 0;
            ASSERT_EQ(f.function(c), expected) << "U+" << std::hex << c;
            // Only the low 16 bits are the unit.
            ASSERT_EQ(f.function(c | 0x10000u), expected) << "U+" << std::hex << c;
            ASSERT_EQ(f.function(c | 0xFFFF0000u), expected) << "U+" << std::hex << c;
            members += expected;
        }
        EXPECT_GT(members, 0);
    }
    EXPECT_EQ(nls.calls(), 0);
    EXPECT_EQ(kernel.loads("zrnlsudb"), 0);
}

TEST_F(CharsClassSweep, WithServicesAsciiFromItsBitsAndTheRestFromThem) {
    withServices();
    for (const Classifier& f : kClassifiers) {
        SCOPED_TRACE(f.name);
        // The fixture's counter runs on from one classifier to the next, so each one is measured
        // from its own start.
        const int before = nls.classCalls;
        int asked = 0;
        for (uint32_t c = 0; c < 0x10000; ++c) {
            int32_t expected;
            // Full-width hex letters are above ASCII but are answered without the services, so
            // they do not add to asked. For xdigit that leaves 65,536 - 128 - 12 = 65,396 calls,
            // and 65,408 for each other classifier.
            if (f.function == zrWIsXDigit && hexLetter(c)) {
                expected = 1;
            } else if (c < 0x80) {
                // The ASCII class bits: the Unicode category, the hexadecimal
                // letter bit, and the separator bit of the line-breaking controls.
                uint32_t bits = icuClassBit(c) | (hexLetter(c) ? ZR_CLASS_HEX_LETTER : 0) |
                                (c >= 0x09 && c <= 0x0D ? ZR_CLASS_ZP : 0);
                expected = (bits & f.mask) != 0;
            } else {
                // Uses ICU's present category, not category9, because the services answer from ICU
                // too.
                expected = (icuClassBit(c) & f.mask) != 0;
                ++asked;
            }
            ASSERT_EQ(f.function(c), expected) << "U+" << std::hex << c;
        }
        EXPECT_EQ(nls.classCalls - before, asked);
    }
    EXPECT_EQ(nls.classCallsWithoutUdb, 0);
    // One load serves all ten classifiers, as the handle stays in the services object between
    // calls.
    EXPECT_EQ(kernel.loads("zrnlsudb"), 1);
    EXPECT_EQ(nls.upperCalls + nls.lowerCalls, 0);
}

}  // namespace
}  // namespace charstest
