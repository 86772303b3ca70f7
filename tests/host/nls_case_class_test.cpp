// Case mapping of single units and their classes by general category; the
// class test answers only once the Unicode-database extension is loaded.
#include "nls/char_class.h"
#include "nls_fixture.h"

namespace nlstest {
namespace {

namespace cc = zrhost::charclass;

// Drives case mapping and the class test through the nls function table, on one UTF-16 unit at a
// time. The two kinds of test differ in the state they need: case mapping runs without the
// database, while category answers depend on nls->udb. That pointer is null when a test starts, so
// tests that expect categories call loadUdb first.
class NlsCaseClassTest : public NlsTest {
protected:
    // Returns void because ASSERT_NE needs a void function. The 8 is the length of the name in
    // units, without its terminator.
    void loadUdb() {
        const char16_t name[] = u"zrnlsudb";
        nls->udb = kernel.table()->loadExtension(kernel.table(), name, 8, nullptr);
        ASSERT_NE(nls->udb, nullptr);
    }
};

// Mapping a unit up and down again need not return it: U+0131 goes up to I, whose lowercase is i.
// The surrogate rows form U+10428 when paired, a letter that has a capital, yet each half alone
// must come back unchanged.
TEST_F(NlsCaseClassTest, UnitsMapToSingleUnits) {
    struct Case {
        char16_t unit, upper, lower;
    } cases[] = {
        {u'a', u'A', u'a'},
        {u'Z', u'Z', u'z'},
        {u'\u00E9', u'\u00C9', u'\u00E9'},
        {u'\u00FF', u'\u0178', u'\u00FF'},
        {u'\u0131', u'I', u'\u0131'},
        {u'\u0130', u'\u0130', u'i'},
        {u'\u00DF', u'\u00DF', u'\u00DF'},     // no single-unit capital
        {u'\u01C5', u'\u01C4', u'\u01C6'},     // a titlecase digraph goes both ways
        {u'\u212A', u'\u212A', u'k'},          // the Kelvin sign
        {u'\u10A0', u'\u10A0', u'\u2D00'},
        {char16_t{0xD801}, char16_t{0xD801}, char16_t{0xD801}},     // surrogates stay
        {char16_t{0xDC28}, char16_t{0xDC28}, char16_t{0xDC28}},
        {u'1', u'1', u'1'},
    };
    for (const Case& c : cases) {
        // The cast to int makes a failure print the unit's code as a hex number.
        EXPECT_EQ(nls->vt->charUpper(nls, c.unit, 1), c.upper) << std::hex << int(c.unit);
        EXPECT_EQ(nls->vt->charLower(nls, c.unit, 1), c.lower) << std::hex << int(c.unit);
    }
}

TEST_F(NlsCaseClassTest, ClassTestAnswersNothingWithoutTheDatabase) {
    ASSERT_EQ(nls->udb, nullptr);
    // With every mask bit set any category would match, so 0 can only mean that the database is
    // absent.
    EXPECT_EQ(nls->vt->charIsClass(nls, u'\u00C0', 0xFFFFFFFF), 0u);
    EXPECT_EQ(nls->vt->charIsClass(nls, u'A', 0xFFFFFFFF), 0u);
}

TEST_F(NlsCaseClassTest, EachCategoryHasItsOwnBit) {
    loadUdb();
    struct Case {
        char16_t unit;
        uint32_t bit;
    } cases[] = {
        {u'\u00C0', cc::Lu}, {u'\u00E0', cc::Ll}, {u'\u01C5', cc::Lt}, {u'\u0301', cc::Mn},
        {u'\u0903', cc::Mc}, {u'\u20DD', cc::Me}, {u'\u0660', cc::Nd}, {u'\u2160', cc::Nl},
        {u'\u00B2', cc::No}, {u'\u3000', cc::Zs}, {u'\u2028', cc::Zl}, {u'\u2029', cc::Zp},
        {u'\u0085', cc::Cc}, {u'\u00AD', cc::Cf}, {char16_t{0xD800}, cc::Cs}, {u'\uE000', cc::Co},
        {u'\u0378', cc::Cn}, {u'\u02B0', cc::Lm}, {u'\u4E00', cc::Lo}, {u'\u203F', cc::Pc},
        {u'\u2010', cc::Pd}, {u'\u2045', cc::Ps}, {u'\u2046', cc::Pe}, {u'\u00AB', cc::Pi},
        {u'\u00BB', cc::Pf}, {u'\u00A1', cc::Po}, {u'\u00D7', cc::Sm}, {u'\u20AC', cc::Sc},
        {u'\u02C2', cc::Sk}, {u'\u00A9', cc::So}, {u'$', cc::Sc},      {u'_', cc::Pc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.unit));
        EXPECT_EQ(zrhost::classBitOf(c.unit), c.bit);
        EXPECT_EQ(nls->vt->charIsClass(nls, c.unit, c.bit), 1u);
        // The complement catches a unit that carries a second bit, which the single-bit test above
        // would let through.
        EXPECT_EQ(nls->vt->charIsClass(nls, c.unit, ~c.bit), 0u);
    }
    // The runtime's masks: print leaves out the line separator, alpha takes letters.
    EXPECT_EQ(nls->vt->charIsClass(nls, u'\u2028', 0x3ffe03ff), 0u);
    EXPECT_EQ(nls->vt->charIsClass(nls, u'\u02B0', 0x60007), 1u);
    EXPECT_EQ(nls->vt->charIsClass(nls, u'\u0660', 0x60007), 0u);
}

TEST(NlsUdbTest, TheHostReleasesTheDatabaseItHolds) {
    zrhost::Kernel kernel;
    {
        // The kernel is declared outside this scope, so its release count can still be read once
        // the host is gone.
        zrhost::NlsHost host;
        host.install(kernel);
        const char16_t name[] = u"zrnlsudb";
        host.nls()->udb = kernel.table()->loadExtension(kernel.table(), name, 8, nullptr);
        ASSERT_NE(host.nls()->udb, nullptr);
        EXPECT_EQ(kernel.loads("zrnlsudb"), 1);
        EXPECT_EQ(kernel.releases("zrnlsudb"), 0);
    }
    EXPECT_EQ(kernel.releases("zrnlsudb"), 1);
    EXPECT_EQ(kernel.table()->nls, nullptr) << "the kernel is left without the departed services";
}

TEST(NlsUdbTest, AFailedLoadLeavesTheClassTestSilent) {
    zrhost::Kernel kernel;
    zrhost::NlsHost host;
    host.install(kernel);
    // The load must be set to fail before loadExtension runs. U+00C0 with cc::Lu gives 1 once the
    // database is loaded, so the 0 below comes from the failed load.
    kernel.failLoad("zrnlsudb", true);
    const char16_t name[] = u"zrnlsudb";
    zrNls* nls = host.nls();
    nls->udb = kernel.table()->loadExtension(kernel.table(), name, 8, nullptr);
    EXPECT_EQ(nls->udb, nullptr);
    EXPECT_EQ(nls->vt->charIsClass(nls, u'\u00C0', cc::Lu), 0u);
}

}  // namespace
}  // namespace nlstest
