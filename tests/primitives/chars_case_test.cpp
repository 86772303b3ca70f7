// Case mapping of single units and texts: the marks of the tables and the two
// sources of truth of zrWLower and zrWUpper.
#include "chars_fixture.h"

namespace charstest {
namespace {

class CharsCase : public CharsTest {};

struct CaseMark {
    char16_t unit;
    char16_t upper;
    char16_t lower;
};

// Without national-language services: the marks of the older case data.
TEST_F(CharsCase, LowerAndUpperWithoutServicesFollowTheOlderData) {
    const CaseMark marks[] = {
        {u'A', u'A', u'a'},
        {u'z', u'Z', u'z'},
        {0x0400, 0x0400, 0x0400},  // added with 3.0: no mapping
        {0x0450, 0x0450, 0x0450},
        {0x0218, 0x0218, 0x0218},
        {0x0219, 0x0219, 0x0219},
        {0x01F6, 0x01F6, 0x01F6},
        {0x0195, 0x0195, 0x0195},  // its capital U+01F6 came with 3.0
        {0x10A0, 0x10A0, 0x10D0},  // Georgian capitals lower-case
        {0x10C5, 0x10C5, 0x10F5},
        {0x10D0, 0x10D0, 0x10D0},
        {0x018E, 0x018E, 0x0258},  // U+018E and U+0258 map to each other
        {0x0258, 0x018E, 0x0258},
        {0x01DD, 0x01DD, 0x01DD},
        {0x0189, 0x0189, 0x0189},  // no mapping
        {0x0256, 0x0256, 0x0256},
        {0x0130, 0x0130, 0x0130},
        {0x0131, 0x0131, 0x0131},
        {0x00B5, 0x00B5, 0x00B5},
        {0x03C2, 0x03C2, 0x03C2},
        {0x01C4, 0x01C4, 0x01C6},  // titlecase digraphs map both ways
        {0x01C5, 0x01C4, 0x01C6},
        {0x01C6, 0x01C4, 0x01C6},
        {0x01F2, 0x01F1, 0x01F3},
        {0x017F, 0x0053, 0x017F},  // exception list
        {0x0253, 0x0181, 0x0253},
        {0x0181, 0x0181, 0x0253},
        {0x0292, 0x01B7, 0x0292},
        {0x01B7, 0x01B7, 0x0292},
        {0x1F78, 0x1FF8, 0x1F78},
        {0x1FF9, 0x1FF9, 0x1F79},
        {0x1F80, 0x1F88, 0x1F80},  // Greek with iota: to the titlecase partner
        {0x1F88, 0x1F88, 0x1F80},
        {0x1F97, 0x1F9F, 0x1F97},
        {0x1FA7, 0x1FAF, 0x1FA7},
        {0x1FB3, 0x1FBC, 0x1FB3},
        {0x1FC3, 0x1FCC, 0x1FC3},
        {0x1FF3, 0x1FFC, 0x1FF3},
        {0x2160, 0x2160, 0x2170},  // Roman numerals, circled and full-width letters
        {0x216F, 0x216F, 0x217F},
        {0x24B6, 0x24B6, 0x24D0},
        {0x24CF, 0x24CF, 0x24E9},
        {0xFF21, 0xFF21, 0xFF41},
        {0xFF3A, 0xFF3A, 0xFF5A},
        {0x212A, 0x212A, 0x212A},  // Kelvin sign: no mapping
        {0x0345, 0x0345, 0x0345},  // outside the table's blocks
        {0x00C0, 0x00C0, 0x00E0},
        {0x00FF, 0x0178, 0x00FF},
        {0x0531, 0x0531, 0x0561},
    };
    for (const CaseMark& m : marks) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(m.unit));
        EXPECT_EQ(mapped(zrWUpper, m.unit), m.upper);
        EXPECT_EQ(mapped(zrWLower, m.unit), m.lower);
    }
    EXPECT_EQ(nls.calls(), 0);
}

TEST_F(CharsCase, RunsOfTheOlderDataMapByTheirOffset) {
    const struct {
        char16_t first, last;
        void (*map)(char16_t*, int64_t);
        int offset;
    } runs[] = {
        {0x10A0, 0x10C5, zrWLower, 0x30},  {0x10D0, 0x10F5, zrWUpper, 0},
        {0x1F80, 0x1F87, zrWUpper, 8},     {0x1F90, 0x1F97, zrWUpper, 8},
        {0x1FA0, 0x1FA7, zrWUpper, 8},     {0x1F88, 0x1F8F, zrWLower, -8},
        {0x1FB3, 0x1FB3, zrWUpper, 9},     {0x1FC3, 0x1FC3, zrWUpper, 9},
        {0x1FF3, 0x1FF3, zrWUpper, 9},     {0x2160, 0x216F, zrWLower, 0x10},
        {0x24B6, 0x24CF, zrWLower, 26},    {0xFF21, 0xFF3A, zrWLower, 0x20},
        {0x2170, 0x217F, zrWUpper, -0x10}, {0x24D0, 0x24E9, zrWUpper, -26},
        {0xFF41, 0xFF5A, zrWUpper, -0x20},
    };
    for (const auto& run : runs) {
        for (char16_t u = run.first; u <= run.last; ++u)
            EXPECT_EQ(mapped(run.map, u), u + run.offset) << "U+" << std::hex << static_cast<int>(u);
    }
}

TEST_F(CharsCase, WithServicesAsciiStaysBuiltInAndTheRestGoesToThem) {
    withServices();
    EXPECT_EQ(mapped(zrWLower, u'A'), u'a');
    EXPECT_EQ(mapped(zrWUpper, u'q'), u'Q');
    EXPECT_EQ(nls.calls(), 0);
    EXPECT_EQ(mapped(zrWLower, 0x00C0), 0x00E0);
    EXPECT_EQ(nls.lowerCalls, 1);
    // The services' own answers: here ICU's, which differ from the built-in tables.
    EXPECT_EQ(mapped(zrWLower, 0x0130), 0x0069);
    EXPECT_EQ(mapped(zrWUpper, 0x00B5), 0x039C);
    EXPECT_EQ(mapped(zrWLower, 0x10A0), 0x2D00);
    EXPECT_EQ(nls.lowerCalls, 3);
    EXPECT_EQ(nls.upperCalls, 1);
    // Case mapping never needs the Unicode database.
    EXPECT_EQ(kernel.loads("zrnlsudb"), 0);
}

TEST_F(CharsCase, TextsAreMappedInPlaceOverTheirCount) {
    EXPECT_EQ(mappedText(zrWLower, u"MiXeD \u00C9T\u00C9"), u"mixed \u00E9t\u00E9");
    EXPECT_EQ(mappedText(zrWUpper, u"MiXeD \u00E9t\u00E9"), u"MIXED \u00C9T\u00C9");
    std::u16string text = u"ABCD";
    zrWLower(text.data(), 2);
    EXPECT_EQ(text, u"abCD");
    for (int64_t n : {0, -1, -100}) {
        zrWLower(text.data(), n);
        zrWUpper(text.data(), n);
        zrWUpperStatic(text.data(), n);
        zrWLowerStatic(text.data(), n);
    }
    EXPECT_EQ(text, u"abCD");
    zrWLower(nullptr, 4);  // nothing to map
    // A surrogate pair is two units, each left alone.
    EXPECT_EQ(mappedText(zrWLower, u"\U00010400"), u"\U00010400");
    withServices();
    EXPECT_EQ(mappedText(zrWLower, u"AB\u00C0"), u"ab\u00E0");
    EXPECT_EQ(nls.lowerCalls, 1);
}

TEST_F(CharsCase, CaseClassMarks) {
    const CaseMark marks[] = {
        // unit, smallest member (zrWUpperStatic), largest member (zrWLowerStatic)
        {u'a', u'A', u'a'},
        {u'A', u'A', u'a'},
        {0x1F00, 0x1F00, 0x1F08},
        {0x1F08, 0x1F00, 0x1F08},
        {0x0178, 0x00FF, 0x0178},
        {0x00FF, 0x00FF, 0x0178},
        {u'K', u'K', 0x212A},
        {u'k', u'K', 0x212A},
        {0x212A, u'K', 0x212A},
        {u'S', u'S', 0x017F},
        {u's', u'S', 0x017F},
        {0x017F, u'S', 0x017F},
        {0x00B5, 0x00B5, 0x03BC},
        {0x039C, 0x00B5, 0x03BC},
        {0x03BC, 0x00B5, 0x03BC},
        {0x00DF, 0x00DF, 0x00DF},
        {0x1E9E, 0x00DF, 0x1E9E},
        {u'I', u'I', 0x0131},  // the Turkic letters form one class
        {u'i', u'I', 0x0131},
        {0x0130, u'I', 0x0131},
        {0x0131, u'I', 0x0131},
        {0x01C5, 0x01C4, 0x01C6},
        {0x10A0, 0x10A0, 0x2D00},
        {0x13A0, 0x13A0, 0xAB70},  // Cherokee: capitals first
        {u'1', u'1', u'1'},
        {0xD800, 0xD800, 0xD800},
    };
    withServices();  // never asked
    for (const CaseMark& m : marks) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(m.unit));
        EXPECT_EQ(mapped(zrWUpperStatic, m.unit), m.upper);
        EXPECT_EQ(mapped(zrWLowerStatic, m.unit), m.lower);
    }
    EXPECT_EQ(nls.calls(), 0);
}

}  // namespace
}  // namespace charstest
