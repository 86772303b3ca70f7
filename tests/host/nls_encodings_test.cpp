// The encoding table: which indexes have an encoding, and the properties
// record of each, checked against ICU's converters.
#include <set>

#include "nls_fixture.h"

namespace nlstest {
namespace {

using zrhost::Encoding;

// Holds the host's encoding table to a hand-written copy and to ICU, then checks how the nls calls
// treat known and unknown indexes. A row is looked up by its cei, and both the properties record
// and the Encoding behind it must agree with that row. Other tests walk zrhost::encodings()
// itself, so they cover whatever it lists. The last tests count objects made and released, and
// check the locale's lifetime.
struct Expected {
    int32_t cei;
    const char* converter;
    // A form number and not a width: the UTF-32 rows have 3 although their units take four bytes.
    uint32_t unitForm;
    // The blank's code value without byte order: UTF-16BE has 0x20 here, though it writes the
    // bytes 00 20. The EBCDIC rows have 0x40.
    uint8_t blank;
    // For UTF-16 this is 2, the size of one unit, so a surrogate pair takes twice as much.
    int8_t maxBytes;
};

constexpr Expected kTable[] = {
    {20, "UTF-8", 1, 0x20, 4},        {24, "UTF-16BE", 2, 0x20, 2},     {25, "UTF-16LE", 2, 0x20, 2},
    {26, "UTF-32BE", 3, 0x20, 4},     {27, "UTF-32LE", 3, 0x20, 4},     {28, "US-ASCII", 1, 0x20, 1},
    {29, "ISO-8859-1", 1, 0x20, 1},   {30, "windows-1252", 1, 0x20, 1}, {31, "ISO-8859-15", 1, 0x20, 1},
    {32, "windows-1250", 1, 0x20, 1}, {33, "windows-1251", 1, 0x20, 1}, {34, "ISO-8859-2", 1, 0x20, 1},
    {35, "ISO-8859-5", 1, 0x20, 1},   {36, "ISO-8859-7", 1, 0x20, 1},   {37, "KOI8-R", 1, 0x20, 1},
    {38, "ISO-8859-9", 1, 0x20, 1},   {39, "windows-1257", 1, 0x20, 1}, {40, "KOI8-U", 1, 0x20, 1},
    {77, "IBM037", 1, 0x40, 1},       {78, "IBM1047", 1, 0x40, 1},      {79, "IBM01140", 1, 0x40, 1},
    {120, "Shift_JIS", 1, 0x20, 2},   {121, "EUC-JP", 1, 0x20, 3},      {122, "GB18030", 1, 0x20, 4},
    {123, "Big5", 1, 0x20, 2},        {124, "EUC-KR", 1, 0x20, 2},
};

class NlsEncodingsTest : public NlsTest {};

TEST_F(NlsEncodingsTest, PropertiesOfEveryListedEncoding) {
    // The loop visits only the rows of kTable, so an encoding added to the host without a row here
    // would pass unseen but for this count.
    ASSERT_EQ(zrhost::encodings().size(), std::size(kTable));
    for (const Expected& e : kTable) {
        SCOPED_TRACE(e.converter);
        const zrnlsEncodingProps* props = nullptr;
        ASSERT_EQ(nls->vt->getEncodingProperties(nls, e.cei, &props), 0u);
        ASSERT_NE(props, nullptr);
        EXPECT_EQ(props->cei, static_cast<uint32_t>(e.cei));
        EXPECT_EQ(props->unitForm, e.unitForm);
        EXPECT_EQ(props->blank, e.blank);
        EXPECT_EQ(props->maxBytesPerChar, e.maxBytes);
        const Encoding* encoding = zrhost::findEncoding(e.cei);
        ASSERT_NE(encoding, nullptr);
        EXPECT_STREQ(encoding->converter, e.converter);
        // The same record every time: the kernel owns it.
        const zrnlsEncodingProps* again = nullptr;
        nls->vt->getEncodingProperties(nls, e.cei, &again);
        EXPECT_EQ(again, props);
    }
}

TEST_F(NlsEncodingsTest, WidthsAndBlanksAgreeWithIcu) {
    for (const Encoding& e : zrhost::encodings()) {
        SCOPED_TRACE(e.converter);
        UErrorCode error = U_ZERO_ERROR;
        UConverter* c = ucnv_open(e.converter, &error);
        ASSERT_TRUE(U_SUCCESS(error));
        int icuMax = ucnv_getMaxCharSize(c);
        ucnv_close(c);
        // ICU counts UTF-8 per UTF-16 unit (3); a character takes up to 4.
        if (e.form == zrhost::EncodingForm::Utf8)
            EXPECT_EQ(e.maxBytes, 4);
        else
            EXPECT_EQ(e.maxBytes, icuMax);
        // Four bytes hold the widest blank, that of UTF-32.
        uint8_t blank[4];
        size_t width = e.blankBytes(blank);
        // The length is passed because wide blanks contain zero bytes, which would end a C string
        // early.
        EXPECT_EQ(icuEncode(e.converter, u" "), std::string(reinterpret_cast<char*>(blank), width));
        EXPECT_EQ(static_cast<int>(width), e.unitWidth());
    }
}

// Flags are compared whole, so an extra bit fails as well as a missing one. GB18030, for example,
// must not carry the Unicode flag, and UTF-16LE must not count as variable width.
TEST_F(NlsEncodingsTest, FlagBits) {
    struct Case {
        int32_t cei;
        uint32_t flags;
    } cases[] = {
        {20, zrhost::kEncodingAsciiCompatible | zrhost::kEncodingUnicode | zrhost::kEncodingVariableWidth},
        {25, zrhost::kEncodingUnicode},
        {29, zrhost::kEncodingAsciiCompatible},
        {77, zrhost::kEncodingEbcdic},
        {122, zrhost::kEncodingAsciiCompatible | zrhost::kEncodingVariableWidth},
    };
    for (const Case& c : cases) EXPECT_EQ(zrhost::encodingProperties(c.cei)->flags, c.flags) << c.cei;
}

TEST_F(NlsEncodingsTest, IndexesWithoutAnEncodingFailEverywhere) {
    std::set<int32_t> known;
    for (const Encoding& e : zrhost::encodings()) known.insert(e.cei);
    // Most of these sit right beside the listed runs, such as 19 and 21 around 20, or 76 and 80
    // around 77 to 79.
    for (int32_t cei : {-1, 0, 1, 19, 21, 23, 41, 76, 80, 119, 125, 264, 265, 100000}) {
        SCOPED_TRACE(cei);
        // Stops here if an index in this list is later given an encoding, before the expectations
        // below fail for that reason.
        ASSERT_EQ(known.count(cei), 0u);
        // Starts as a non-null dummy, so the null found afterwards proves that the failing call
        // wrote it.
        zrnlsSM* made = reinterpret_cast<zrnlsSM*>(1);
        EXPECT_EQ(nls->vt->smCreate(nls, cei, 0, &made), zrhost::ZRNLS_S_NO_ENCODING);
        EXPECT_EQ(made, nullptr);
        const zrnlsEncodingProps* props = reinterpret_cast<const zrnlsEncodingProps*>(1);
        EXPECT_EQ(nls->vt->getEncodingProperties(nls, cei, &props), zrhost::ZRNLS_S_NO_ENCODING);
        EXPECT_EQ(props, nullptr);
        EXPECT_EQ(nls->vt->tpCreate(nls, cei, 20, nullptr, nullptr), nullptr);
        EXPECT_EQ(nls->vt->tpCreate(nls, 20, cei, nullptr, nullptr), nullptr);
        EXPECT_EQ(nls->vt->tpCreate(nls, cei, cei, nullptr, nullptr), nullptr);
        // Equal indexes normally need no profile, but an unknown one gives nonzero even against
        // itself.
        EXPECT_NE(nls->vt->needTP(nls, cei, cei, 0), 0u);
        // Unlike the pointer results above, the estimate must be left untouched on failure, so 7
        // has to survive both calls.
        int64_t needed = 7;
        EXPECT_EQ(nls->vt->byteEstimate(nls, cei, "ab", 2, 20, &needed), zrhost::ZRNLS_S_NO_ENCODING);
        EXPECT_EQ(nls->vt->byteEstimate(nls, 20, "ab", 2, cei, &needed), zrhost::ZRNLS_S_NO_ENCODING);
        EXPECT_EQ(needed, 7);
    }
    EXPECT_EQ(host.liveObjects(), 0);
}

// Pairs are tried in both orders, and each encoding with itself: 26 encodings make 676 calls.
TEST_F(NlsEncodingsTest, ProfilesAreNeededExactlyBetweenDifferentEncodings) {
    for (const Encoding& a : zrhost::encodings())
        for (const Encoding& b : zrhost::encodings())
            EXPECT_EQ(nls->vt->needTP(nls, a.cei, b.cei, 0) != 0, a.cei != b.cei) << a.cei << " " << b.cei;
}

TEST_F(NlsEncodingsTest, ManagersAndProfilesAreCountedUntilReleased) {
    zrnlsSM* a = nullptr;
    ASSERT_EQ(nls->vt->smCreate(nls, 20, 0, &a), 0u);
    zrnlsTP* t = nls->vt->tpCreate(nls, 29, 20, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(host.liveStringManagers(), 1);
    EXPECT_EQ(host.liveProfiles(), 1);
    EXPECT_EQ(zrRelease(a), 0u);
    EXPECT_EQ(zrRelease(t), 0u);
    EXPECT_EQ(host.liveObjects(), 0);
    // Release lowers the live counts, while the made counts keep their totals.
    EXPECT_EQ(host.stringManagersMade(), 1);
    EXPECT_EQ(host.profilesMade(), 1);
}

TEST_F(NlsEncodingsTest, LocaleIsTheHostsAndOutlivesItsRelease) {
    zrnlsLocale* locale = nls->vt->getLocale(nls);
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(zrRelease(locale), 0u);
    // The old pointer is only compared here. Getting the same one back shows that the release did
    // not make the host drop its locale.
    EXPECT_EQ(nls->vt->getLocale(nls), locale);
    EXPECT_EQ(nls->kernel, kernel.table());
}

TEST_F(NlsEncodingsTest, StringManagerRecordAsksForAPlainIterator) {
    zrnlsSM* m = sm(122);
    ASSERT_NE(m, nullptr);
    int32_t kind = -1;
    // Reads the field by its byte offset, so moving it within the record breaks this test. Since
    // kind starts at -1, the 0 must come from the object.
    std::memcpy(&kind, reinterpret_cast<const uint8_t*>(m) + 0x28, sizeof kind);
    EXPECT_EQ(kind, 0);
}

}  // namespace
}  // namespace nlstest
