/*
 * Runs the printers that write flag words and bit sets as text into a caller's buffer, and the
 * bounded copy they can be compared with. Guard units behind each Buffer show a write past its
 * capacity. The fixture installs a kernel first, because flag words need its formatting service to
 * write an unnamed bit as a hex value. Bit sets instead skip unnamed bits, and end in dots when
 * cut short, which flag words do not.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/flag_printers.h"
#include "hx3/vocabulary.h"
#include "kernel/kernel.h"
#include "strings/kernel_global.h"

namespace {

constexpr char16_t kGuard = u'#';

// A buffer of `capacity` units followed by guard units.
struct Buffer {
    explicit Buffer(size_t capacity) : units(capacity + 8, kGuard), capacity(capacity) {}
    char16_t* data() { return units.data(); }
    // Reads to the first terminator. If a printer wrote none, the text runs on into the guard and
    // the comparison fails.
    std::u16string text() const { return std::u16string(units.data()); }
    bool guardIntact() const {
        for (size_t i = capacity; i < units.size(); ++i)
            if (units[i] != kGuard) return false;
        return true;
    }
    std::u16string units;
    size_t capacity;
};

using WordPrinter = char16_t* (*)(char16_t*, int64_t, uint64_t);

class VocabularyPrinters : public ::testing::Test {
protected:
    void SetUp() override { hx3::setKernel(kernel.table()); }
    void TearDown() override {
        // The kernel member is destroyed after this method, so the global setting must let go of
        // its table first.
        hx3::setKernel(nullptr);
        EXPECT_EQ(kernel.liveBlocks(), 0u);
    }
    std::u16string word(WordPrinter print, uint64_t flags, size_t capacity = 1024) {
        Buffer b(capacity);
        EXPECT_EQ(print(b.data(), static_cast<int64_t>(capacity), flags), b.data());
        EXPECT_TRUE(b.guardIntact());
        return b.text();
    }
    zrhost::Kernel kernel;
};

TEST_F(VocabularyPrinters, FlagWordsNameTheirBitsInOrder) {
    // 0x13 sets bits 0, 1 and 4. Each name brings its own blank in front, so a text starts with
    // one and an empty word gives no text.
    EXPECT_EQ(word(zrhxExprFlagsText, 0x13), u" VISITED MARKED INDSET");
    EXPECT_EQ(word(zrhxExprFlagsText, 0), u"");
    EXPECT_EQ(word(zrhxStmtFlagsText, ZRHX_STMT_DOWRAP | ZRHX_STMT_TRACE), u" TRACE DOWRAP");
    EXPECT_EQ(word(zrhxArrFlagsText, 0xF), u" ALIAS NOBNDS DIMBNDS EXPANDED");
    EXPECT_EQ(word(zrhxSymFlagsText, ZRHX_SYM_DROP | ZRHX_SYM_DROP_B16 | ZRHX_SYM_NATIONAL),
              u" DROP DROP NATIONAL");
}

TEST_F(VocabularyPrinters, UnnamedBitsAreWrittenAsTheirValue) {
    // Bit 2 has no statement name. Its value is padded to eight hex digits, while higher bits take
    // as many as they need: 1 << 40 has eleven.
    EXPECT_EQ(word(zrhxStmtFlagsText, 0x4 | 0x1), u" VISITED 0x00000004");
    EXPECT_EQ(word(zrhxSymFlagsText, 1ull << 18), u" 0x00040000");
    EXPECT_EQ(word(zrhxSymFlagsText, 1ull << 40), u" 0x10000000000");
    EXPECT_EQ(word(zrhxSymFlagsText, 1ull | (1ull << 63)), u" DECLARED 0x8000000000000000");
    EXPECT_EQ(word(zrhxExprFlagsText, 1ull << 15), u" 0x00008000");
    EXPECT_EQ(word(zrhxArrFlagsText, 0x10), u" 0x00000010");
}

TEST_F(VocabularyPrinters, TheLongestTextIsTheArrayWordWithEveryBit) {
    const std::u16string text = word(zrhxArrFlagsText, ~0ull);
    // The four names take 30 units. Bits 4 to 31 take 28 * 11 = 308, and bits 32 to 63, with 9 to
    // 16 digits each, take 4 * 100 + 32 * 3 = 496; together 834.
    EXPECT_EQ(text.size(), 834u);
    EXPECT_EQ(text.substr(0, 42), u" ALIAS NOBNDS DIMBNDS EXPANDED 0x00000010 ");
    EXPECT_EQ(text.substr(text.size() - 19), u" 0x8000000000000000");
    // Every symbol and expression word is shorter.
    EXPECT_LT(word(zrhxSymFlagsText, ~0ull).size(), 834u);
    EXPECT_LT(word(zrhxExprFlagsText, ~0ull).size(), 834u);
    EXPECT_LT(word(zrhxStmtFlagsText, ~0ull).size(), 834u);
    // Exactly enough room.
    EXPECT_EQ(word(zrhxArrFlagsText, ~0ull, 835), text);
}

TEST_F(VocabularyPrinters, AFlagWordNeverGoesBeyondTheCapacity) {
    // Twelve units hold eleven of text and the terminator, so the cut falls inside NOBNDS.
    EXPECT_EQ(word(zrhxArrFlagsText, ~0ull, 12), u" ALIAS NOBN");
    EXPECT_EQ(word(zrhxExprFlagsText, 0x3, 1), u"");
    // With no room even for a terminator there is no text to read, so word() is not used.
    Buffer none(0);
    EXPECT_EQ(zrhxExprFlagsText(none.data(), 0, 0x3), none.data());
    EXPECT_TRUE(none.guardIntact());
}

TEST_F(VocabularyPrinters, WithoutFormattingServiceAnUnnamedBitIsABlankOnly) {
    // Undoes SetUp. Names need no formatting, so VISITED still appears; bit 2 leaves just its
    // blank.
    hx3::setKernel(nullptr);
    EXPECT_EQ(word(zrhxStmtFlagsText, 0x5), u" VISITED ");
}

using SetPrinter = char16_t* (*)(char16_t*, uint64_t, const uint8_t*);

std::u16string bits(SetPrinter print, const std::vector<uint8_t>& bytes, size_t capacity) {
    Buffer b(capacity);
    EXPECT_EQ(print(b.data(), capacity, bytes.data()), b.data());
    EXPECT_TRUE(b.guardIntact());
    return b.text();
}

// The index is byte * 8 + bit, so DBZ_IGNORE at 55 is bit 7 of byte 6. A null entry is a bit that
// prints nothing.
const std::array<const char16_t*, 64> kOptionNames = {
    u"ANSIMODE", u"ASTER", u"CDUMP", u"CSOURCE", u"DB2", u"HX1_TO_C", u"HXL_CODE", u"QM",
    u"FORCEDQELMODE", u"INDB2STAGE", u"INDB_NLS", u"INDBHX3", u"INDBSQL", u"INDBWINDOWING",
    u"INDBTAB", u"IPON",
    u"IPPAR", u"IPPASSTHRU", u"KEEPMODEL", u"KORA", u"KORA_SETUP", u"LOADZRX", u"MACRO", u"NEO",
    u"NETEZZA", u"NOCOMP", u"NONATIVEBIND", u"NOPERSIST", u"NOSTORE", u"OPTFULL", u"OPTNORM",
    u"PACKAGE",
    u"PARALLEL", u"PG", u"PKGARGS", u"RF", u"SCTHR", u"STANDALONE", u"STRICT", u"SWI",
    u"TABLE_NOMSG", u"TERA", u"TERAMULTI", u"TERATABLE", u"TEST", u"ZRGDASM", u"ZRGMAC",
    u"ZRGOPT",
    u"TRACE", u"TYPEWARN", u"USERFORMATS", u"VALIDATE_ONLY", nullptr, u"WINDOWS", u"XMLDUMP",
    u"DBZ_IGNORE",
    nullptr, u"NOVALIDATE", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

const std::array<const char16_t*, 32> kStateNames = {
    u"ALLOW_INOUT", u"DATAERR", u"DROP", u"HX3_SOURCE", u"GLOBALDEC", u"GRETAIN",
    u"HAVE_STRING", u"HTBL_FIXED",
    u"INTERR", u"JUSTECHOTHD", u"KEEP", u"NATIVEBIND", u"NOCODEGEN", u"NOFLAGS",
    u"NOLINEBREAK", u"NONDETERM",
    u"NOSYNERR", u"ONELEVELNM", u"OUTPUTSTMT", u"PARSE_KEEP", nullptr, u"PRINTIND",
    u"PUNK_OPT", u"RETAIN",
    u"SEMERR", u"STRARR_INIT", u"SYNERR", u"TUDF_FOUND", u"UDF_WRAPPER", u"UFMT", nullptr,
    nullptr,
};

template <size_t Count>
void expectEveryBit(SetPrinter print, const std::array<const char16_t*, Count>& names,
                    size_t namedCount) {
    std::vector<uint8_t> all(Count / 8, 0xFF);
    std::u16string everything;
    size_t named = 0;
    for (size_t n = 0; n < Count; ++n) {
        std::vector<uint8_t> one(Count / 8, 0);
        // The low bit of a byte comes first: n = 57 sets 0x02 in byte 7.
        one[n / 8] = static_cast<uint8_t>(1u << (n % 8));
        const std::u16string expected = names[n] ? std::u16string(1, u' ').append(names[n]) : std::u16string();
        EXPECT_EQ(bits(print, one, 64), expected) << "bit " << n;
        if (names[n]) {
            everything += expected;
            ++named;
        }
    }
    EXPECT_EQ(named, namedCount);
    // The names must come in bit order, and one unit for the terminator is just enough room to
    // avoid the dots.
    EXPECT_EQ(bits(print, all, everything.size() + 1), everything);
}

TEST_F(VocabularyPrinters, EveryOptionBit) {
    expectEveryBit(zrhxOptionFlagsText, kOptionNames, 56);
}

TEST_F(VocabularyPrinters, EveryStateBit) { expectEveryBit(zrhxStateFlagsText, kStateNames, 29); }

TEST_F(VocabularyPrinters, BitSetsEndInDotsWhenTheyFillTheBuffer) {
    std::vector<uint8_t> options(8, 0);
    options[0] = 0x01;  // ANSIMODE
    options[6] = 0x80;  // DBZ_IGNORE
    EXPECT_EQ(bits(zrhxOptionFlagsText, options, 100), u" ANSIMODE DBZ_IGNORE");

    options.assign(8, 0);
    options[0] = 0x03;  // ANSIMODE, ASTER
    Buffer b(10);
    zrhxOptionFlagsText(b.data(), 10, options.data());
    // Nine units of text fit and the last three become dots, which leaves the blank and five
    // letters. The explicit length takes in the terminator.
    EXPECT_EQ(std::u16string(b.data(), 10), std::u16string(u" ANSIM...") + u'\0');
    EXPECT_TRUE(b.guardIntact());

    options[0] = 0x01;
    EXPECT_EQ(bits(zrhxOptionFlagsText, options, 10), u" ANSIMODE");  // one unit to spare
    EXPECT_EQ(bits(zrhxOptionFlagsText, options, 9), u" ANSI...");    // exactly full
    EXPECT_EQ(bits(zrhxOptionFlagsText, options, 4), u"...");

    const std::vector<uint8_t> states(4, 0);
    // An empty set gives an empty text even in four units, the least that can hold the dots and a
    // terminator.
    for (size_t capacity : {4u, 5u, 64u}) EXPECT_EQ(bits(zrhxStateFlagsText, states, capacity), u"");
    const std::vector<uint8_t> noOptions(8, 0);
    EXPECT_EQ(bits(zrhxOptionFlagsText, noOptions, 4), u"");
}

TEST_F(VocabularyPrinters, BitSetsOutsideTheContractStayInTheBuffer) {
    std::vector<uint8_t> options(8, 0xFF);
    // Too small for three dots and a terminator, so the content is left open: the last unit must
    // be the terminator and the guard must survive.
    for (size_t capacity : {1u, 2u, 3u}) {
        Buffer b(capacity);
        zrhxOptionFlagsText(b.data(), capacity, options.data());
        EXPECT_TRUE(b.guardIntact()) << capacity;
        EXPECT_EQ(b.units[capacity - 1], u'\0');
    }
    Buffer none(0);
    EXPECT_EQ(zrhxOptionFlagsText(none.data(), 0, options.data()), none.data());
    EXPECT_TRUE(none.guardIntact());
    EXPECT_EQ(bits(zrhxStateFlagsText, {}, 8), u"");  // no bytes at all: nothing set
}

TEST_F(VocabularyPrinters, BoundedCopyStopsAtTheEndAndWritesNoTerminator) {
    Buffer b(6);
    char16_t* end = b.data() + 6;
    char16_t* p = zrhxWStrCopyBounded(b.data(), end, u"abc");
    EXPECT_EQ(p, b.data() + 3);
    // The returned position is where the next copy starts, so calls can be chained. Three units
    // are left, which take def of defgh.
    p = zrhxWStrCopyBounded(p, end, u"defgh");
    EXPECT_EQ(p, end);
    // No terminator was written, so the units are compared by count instead of through text().
    EXPECT_EQ(b.units.substr(0, 6), u"abcdef");
    EXPECT_TRUE(b.guardIntact());
    EXPECT_EQ(zrhxWStrCopyBounded(p, end, u"x"), end);
    EXPECT_EQ(zrhxWStrCopyBounded(b.data(), end, u""), b.data());
    // A null source copies nothing, just as an empty one does.
    EXPECT_EQ(zrhxWStrCopyBounded(b.data(), end, nullptr), b.data());
    EXPECT_EQ(b.units.substr(0, 6), u"abcdef");
}

}  // namespace
