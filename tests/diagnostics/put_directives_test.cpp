// The pieces of each directive, taken into a destination descriptor: the
// arguments each one reads, the letters that read none, and the joining of
// several formats into one line.
#include <functional>

#include "decimal/decimal_service.h"
#include "hx3/decimal.h"
#include "put_fixture.h"

namespace puttest {
namespace {

using desctest::textOf;

// Adds a decimal service to the running PUT program, which the fixture below it does not set up,
// and gives the tests destinations and reference texts.
class PutDirectivesTest : public PutTest {
protected:
    void SetUp() override {
        PutTest::SetUp();
        service = zrhost::createDecimalService();
        zrhx()->decimal = service;
    }
    void TearDown() override {
        // The program lets go of the service before it is released, and both happen before the
        // base class takes the program down.
        zrhx()->decimal = nullptr;
        zrRelease(service);
        PutTest::TearDown();
    }
    ZRHXC_STRING& target() { return national(1000, true); }
    // The text that a value conversion of its own gives, to compare with.
    template <typename Convert>
    std::u16string expected(Convert convert) {
        // Runs the conversion on a descriptor of its own, so a row checks that PUT agrees with the
        // conversion function and need not spell out how a double or a date looks.
        ZRHXC_STRING& d = national(1000, true);
        convert(&d);
        return textOf(d);
    }
    // The same between two texts.
    template <typename Convert>
    std::u16string expected(const char16_t* before, Convert convert, const char16_t* after) {
        std::u16string out(before);
        return out.append(expected(convert)).append(after);
    }
    void* service = nullptr;
};

// One PUT call and the whole text it must leave in the destination. The call is a std::function
// because some rows capture local values by reference.
struct Case {
    const char* name;
    std::function<void(zrhxGlobalBlock*, zrhxGcb*, ZRHXC_STRING*)> put;
    std::u16string text;
};

TEST_F(PutDirectivesTest, EachDirectiveReadsItsArgumentsAndAppendsItsPiece) {
    static const char16_t wide[] = u"wide";
    static const uint8_t utf8Bytes[] = {'h', 0xc3, 0xa9, '!'};
    static const uint8_t binaryBytes[] = {'A', 'B', 'C'};
    static const tagZRRK_DATE_STRUCT date{2024, 2, 29};
    static const tagZRRK_TIMESTAMP_STRUCT stamp{2024, 2, 29, 13, 5, 9, 500000000};
    ZRHXC_STRING& text = national(20, true);
    zrhxNStrAssignWide(u"desc", 4, &text);
    ZRHXC_CHARSTRING binary{};
    binary.curlen = 3;
    binary.maxlen = 3;
    binary.alloclen = 3;
    binary.s = const_cast<uint8_t*>(binaryBytes);
    // The %u row expects the bytes packed into units, not transcoded from this encoding:
    // transcoding ABC would give three units, not two.
    binary.cei = 20;
    zrhxDecimal decimal{};
    decimal.exponent = -2;
    // The coefficient holds the lowest digit first: 4, 3, 2, 1 reads as 1234, and exponent -2
    // makes it 12.34.
    decimal.digits = 4;
    decimal.coefficient[0] = 4;
    decimal.coefficient[1] = 3;
    decimal.coefficient[2] = 2;
    decimal.coefficient[3] = 1;
    // Two bytes make one unit with the first byte low, so A and B give 0x4241. The odd C is filled
    // up with a zero byte. The final 0 ends the array for the string constructor.
    const char16_t binaryUnits[] = {char16_t(0x4241), char16_t(0x0043), 0};

    // After each format and its length come the arguments of its directives, then the next format
    // or the null that ends the list. Variadic arguments are not converted to the width the reader
    // expects, so 64-bit lengths and values are written as int64_t. The order differs by letter:
    // %s takes the text before its length, %v the length first. For %g the value is narrowed to
    // single precision and -88 becomes -1, while %f passes -88 on. A percent sign at the end of a
    // format is dropped and does not join the next one.
    const std::vector<Case> cases = {
        {"plain", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"abc", 3, nullptr); }, u"abc"},
        {"%d", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"<%d>", 4, -42, 0, nullptr); }, u"<-42>"},
        {"%l", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%l|", 3, int64_t{-9000000000}, 0, nullptr); },
         u"-9000000000|"},
        {"%f", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%f", 2, 2.5, 0, nullptr); },
         expected([&](ZRHXC_STRING* d) { zrhxNStrAssignDouble(zrhx(), 2.5, 0, d); })},
        {"%g", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%g", 2, 0.1, 0, nullptr); },
         expected([&](ZRHXC_STRING* d) { zrhxNStrAssignDouble(zrhx(), double(0.1f), 0, d); })},
        {"%g -88", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"[%g]", 4, 1.0, -88, nullptr); },
         expected(u"[", [&](ZRHXC_STRING* d) { zrhxNStrAssignDouble(zrhx(), 1.0, -1, d); }, u"]")},
        {"%f -88", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"[%f]", 4, 1.0, -88, nullptr); },
         expected(u"[", [&](ZRHXC_STRING* d) { zrhxNStrAssignDouble(zrhx(), 1.0, -88, d); }, u"]")},
        {"%h", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%h", 2, utf8Bytes, int64_t{4}, 20, nullptr); },
         u"h\u00e9!"},
        {"%o", [&](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%o", 2, 0, 2, &decimal, 24, nullptr); },
         u"12.34"},
        {"%p", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%p", 2, &date, 0, nullptr); },
         expected([&](ZRHXC_STRING* d) { zrhxNStrAssignDate(zrhx(), &date, 0, d); })},
        {"%q", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%q", 2, &stamp, 0, nullptr); },
         expected([&](ZRHXC_STRING* d) { zrhxNStrAssignTime(zrhx(), &stamp, 0, d); })},
        {"%r", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%r", 2, &stamp, 0, nullptr); },
         expected([&](ZRHXC_STRING* d) { zrhxNStrAssignTimeStamp(zrhx(), &stamp, 0, d); })},
        {"%s", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%s.", 3, wide, int64_t{3}, nullptr); }, u"wid."},
        {"%t", [&](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%t%t", 4, &text, nullptr, nullptr); }, u"desc"},
        {"%u", [&](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%u", 2, &binary, nullptr); }, binaryUnits},
        {"%v", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%v", 2, 2, wide, nullptr); }, u"wi"},
        {"%x", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%x", 2, binaryBytes, int64_t{3}, nullptr); },
         binaryUnits},
        {"%%", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"100%%", 5, nullptr); }, u"100%"},
        {"no-argument letters",
         [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"%b%c%e%i%j%k%m%n%w%z%d", 22, 5, 0, nullptr); }, u"5"},
        {"trailing %", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"end%", 4, u"%d", 2, 1, 0, nullptr); },
         u"end1"},
        {"count bounds the format", [](auto z, auto g, auto t) { zrhxPut(z, g, t, u"ab%d", 2, nullptr); }, u"ab"},
        {"formats joined",
         [](auto z, auto g, auto t) {
             // The empty format in the middle does not end the list; only the null pointer does.
             // The pairs 1, 0 and 2, 0 belong to %d and %l, and the last format takes the text and
             // its length 1.
             zrhxPut(z, g, t, u"a=%d", 4, 1, 0, u"", 0, u"b=%l", 4, int64_t{2}, 0, u"%s", 2, u"!", int64_t{1},
                     nullptr);
         },
         u"a=1b=2!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZRHXC_STRING& t = target();
        c.put(zrhx(), gcb(), &t);
        EXPECT_EQ(textOf(t), c.text);
    }
    // With a destination given, nothing may reach the log writer, and no row may report a message.
    EXPECT_TRUE(writer.prints().empty());
    EXPECT_TRUE(codes().empty());
}

// Guards the %g and -88 rows above: if these texts were equal, those rows would pass even without
// the narrowing to float or the change from -88 to -1.
TEST_F(PutDirectivesTest, SinglePrecisionAndTheNullFormDiffer) {
    EXPECT_NE(expected([&](ZRHXC_STRING* d) { zrhxNStrAssignDouble(zrhx(), double(0.1f), 0, d); }),
              expected([&](ZRHXC_STRING* d) { zrhxNStrAssignDouble(zrhx(), 0.1, 0, d); }));
    EXPECT_NE(expected([&](ZRHXC_STRING* d) { zrhxNStrAssignDouble(zrhx(), 1.0, -1, d); }),
              expected([&](ZRHXC_STRING* d) { zrhxNStrAssignDouble(zrhx(), 1.0, -88, d); }));
}

}  // namespace
}  // namespace puttest
