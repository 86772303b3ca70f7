// Doubles, 64-bit integers and decimals assigned to string values: the
// locale's text without its leading blanks, the names of the missing kinds,
// missing targets for the other missing values, and the formatter's failures.
#include <climits>
#include <functional>

#include "numbers_support.h"

namespace strtest {
namespace {

using AssignNumbers = NumbersTest;

// Every kind and encoding of target takes the same text through its own
// assignment: cut to its declared length, padded when fixed.
TEST_F(AssignNumbers, TheTextGoesThroughTheTargetsOwnAssignment) {
    const struct {
        double x;
        std::u16string text;
    } doubles[] = {{1.5, u"1.5"}, {-0.25, u"-0.25"}, {1e21, u"1E21"}, {123456.75, u"123456.75"}, {0.0, u"0"}};
    const struct {
        int64_t v;
        std::u16string text;
    } integers[] = {{0, u"0"}, {-42, u"-42"}, {INT64_MIN, u"-9223372036854775808"}, {INT64_MAX, u"9223372036854775807"}};
    for (int32_t cei : kEncodings) {
        for (bool varying : {true, false}) {
            SCOPED_TRACE(testing::Message() << "cei " << cei << (varying ? " varying" : " fixed"));
            const int64_t maxlen = varying ? 64 : 48;
            for (const auto& c : doubles) {
                _HX3String* t = make(cei, maxlen, varying ? kVarchar : kChar);
                EXPECT_EQ(t->ops->assignDouble(c.x, 0, t), 0u);
                EXPECT_EQ(value(t), storedValue(cei, maxlen, varying, c.text)) << c.x;
                expectValid(t);
            }
            for (const auto& c : integers) {
                _HX3String* t = make(cei, maxlen, varying ? kVarchar : kChar);
                EXPECT_EQ(t->ops->assignInt64(c.v, 8, t), 0u);
                EXPECT_EQ(value(t), storedValue(cei, maxlen, varying, c.text)) << c.v;
                expectValid(t);
            }
        }
    }
    EXPECT_TRUE(messages().empty());
}

// The text is UTF-16, so an adaptive target takes that encoding.
TEST_F(AssignNumbers, AnAdaptiveTargetTakesTheEncodingOfTheText) {
    _HX3String* t = make(kLatin1, 32, kVarchar | HX3STR_ADAPTIVE);
    tagZRRK_DATE_STRUCT date{2024, 5, 6};
    EXPECT_EQ(t->ops->assignDate(&date, 0, t), 0u);
    EXPECT_EQ(t->cei, kUtf16);
    EXPECT_EQ(text(t), u"2024-05-06");
    EXPECT_EQ(t->ops->assignInt64(-3, 0, t), 0u);
    EXPECT_EQ(text(t), u"-3");
    expectValid(t);
}

TEST_F(AssignNumbers, ATextLongerThanTheTargetIsCutWithoutAMessage) {
    _HX3String* t = make(kLatin1, 3, kVarchar);
    EXPECT_EQ(t->ops->assignDouble(1234.5, 0, t), 0u);
    EXPECT_EQ(text(t), u"123");
    EXPECT_EQ(t->ops->assignInt64(-98765, 0, t), 0u);
    EXPECT_EQ(text(t), u"-98");
    EXPECT_TRUE(messages().empty());
}

// A double with a missing indicator is named by its kind, unless the target
// is ANSI or the indicator names no kind; the other value kinds are missing
// whatever the indicator.
TEST_F(AssignNumbers, MissingIndicatorsNameTheirKindOnlyForDoubles) {
    const struct {
        zrhxIndicator indicator;
        std::u16string name;  // empty: the target becomes missing
    } cases[] = {{-88, u"."}, {-62, u"Z"}, {-89, u"_"}, {-87, u"A"}, {-70, u"R"},
                 {-1, u""},   {-61, u""},  {-90, u""},  {-128, u""}, {-2, u""}};
    const struct {
        uint32_t flags;
        std::u16string missing;
    } targets[] = {{kVarchar, u"<null>"}, {kChar, u"    "}, {kAnsiChar, u"<null>"}, {kVarchar | kAnsiChar, u"<null>"}};
    zrhxDecimal d = dec(u"7.5");
    tagZRRK_DATE_STRUCT date{2024, 1, 2};
    tagZRRK_TIMESTAMP_STRUCT stamp{2024, 1, 2, 3, 4, 5, 0};
    for (const auto& k : targets) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "flags " << k.flags << " indicator " << int{c.indicator});
            const bool ansi = (k.flags & HX3STR_ANSI) != 0;
            _HX3String* t = val(kLatin1, k.flags, u"abcd", 4);
            EXPECT_EQ(t->ops->assignDouble(3.0, c.indicator, t), 0u);
            std::u16string named = c.name + std::u16string(k.flags & kVarchar ? 0 : 3, u' ');
            EXPECT_EQ(text(t), c.name.empty() || ansi ? k.missing : named);
            expectValid(t);

            using Assign = std::function<uint32_t(_HX3String*)>;
            const Assign others[] = {
                [&](_HX3String* s) { return s->ops->assignInt64(3, c.indicator, s); },
                [&](_HX3String* s) { return s->ops->assignDecimal(0, 0, &d, c.indicator, s); },
                [&](_HX3String* s) { return s->ops->assignDate(&date, c.indicator, s); },
                [&](_HX3String* s) { return s->ops->assignTime(&stamp, c.indicator, s); },
                [&](_HX3String* s) { return s->ops->assignTimeStamp(&stamp, c.indicator, s); },
            };
            for (const Assign& assign : others) {
                _HX3String* o = val(kLatin1, k.flags, u"abcd", 4);
                EXPECT_EQ(assign(o), 0u);
                EXPECT_EQ(text(o), k.missing);
                expectValid(o);
            }
        }
    }
    EXPECT_TRUE(messages().empty());
}

// A present indicator with a missing double: the kind is the complement of
// bits 40 to 47, whatever the ANSI flag and the low bits.
TEST_F(AssignNumbers, MissingDoublesAreNamedByTheirKindByte) {
    for (int k = 0; k < ZRHX_MISSING_KINDS; ++k) {
        SCOPED_TRACE(k);
        for (uint32_t flags : {kVarchar, kAnsiChar | kVarchar}) {
            _HX3String* t = make(kUtf8, 8, flags);
            t->flags |= flags & HX3STR_ANSI;
            EXPECT_EQ(t->ops->assignDouble(zrhxMissingDoubles[k], 8, t), 0u);
            EXPECT_EQ(text(t), std::u16string(1, zrhxMissingKindText[k]));
        }
    }
    const struct {
        uint64_t bits;
        std::u16string text;
    } cases[] = {{0xFFFFD20000000000, u"_"}, {0xFFFFBE0000000000, u"A"}, {0xFFFFD1FFFFFFFFFF, u"."},
                 {0xFFFFA50000000001, u"Z"}, {0x7FF8000000000000, u"NaN"},   {0xFFF8000000000000, u"NaN"},
                 {0xFFF0000000000000, u"-Infinity"}};
    for (const auto& c : cases) {
        _HX3String* t = make(kLatin1, 12, kVarchar);
        EXPECT_EQ(t->ops->assignDouble(doubleOf(c.bits), 0, t), 0u);
        EXPECT_EQ(text(t), c.text) << std::hex << c.bits;
    }
    EXPECT_TRUE(messages().empty());
}

// The formatter's status goes through the status check under its name: an
// accepted one goes on, any other leaves the target missing and is returned.
TEST_F(AssignNumbers, AFormatterFailureLeavesTheTargetMissing) {
    const struct {
        const char* service;
        uint32_t status;
        bool owner;
        int ended;
        uint32_t returned;
        std::vector<Reported> reported;
        std::u16string left;
    } cases[] = {
        {"zrnlsLocaleDoubleFormat", 0x803FE806, true, 0, 0x803FE806, {failed("zrnlsLocaleDoubleFormat", 0x803FE806)}, u"<null>"},
        {"zrnlsLocaleIntmaxFormat", 0x803FE806, true, 0, 0x803FE806, {failed("zrnlsLocaleIntmaxFormat", 0x803FE806)}, u"<null>"},
        {"zrnlsLocaleDoubleFormat", 0x803FC003, true, 0, 0x803FC003, {notAvailable("zrnlsLocaleDoubleFormat")}, u"<null>"},
        {"zrnlsLocaleDoubleFormat", 0x803FC002, false, 0, 0x803FC002, {plain(0x803FC002)}, u"<null>"},
        {"zrnlsLocaleIntmaxFormat", 0x803FC002, true, static_cast<int>(0x803FC002), 0, {plain(0x803FC002)}, u"abc"},
        {"zrnlsLocaleDoubleFormat", 0x803FE807, true, 0, 0, {}, u""},  // accepted: the (empty) text is assigned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.service << " " << std::hex << c.status << (c.owner ? " owner" : ""));
        clearLog();
        _HX3String* t = val(kUtf8, kVarchar, u"abc");
        nls.failAt(c.service, 1, c.status);
        kernel.actAsOtherTask(!c.owner);
        const bool isDouble = std::string(c.service) == "zrnlsLocaleDoubleFormat";
        uint32_t status = 0;
        // Nothing with a destructor may live across the fatal exit.
        int ended = caught(program->recovery(), [&] {
            status = isDouble ? t->ops->assignDouble(2.5, 0, t) : t->ops->assignInt64(25, 0, t);
        });
        kernel.actAsOtherTask(false);
        nls.clearFaults();
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(status, c.returned);
        EXPECT_EQ(reported(), c.reported);
        EXPECT_EQ(text(t), c.left);
    }
}

TEST_F(AssignNumbers, DecimalsTakeTheScaleRuleOfTheirText) {
    const struct {
        std::u16string value;
        int32_t precision, scale;
        std::u16string text;
    } cases[] = {{u"123.45", 0, 2, u"123.45"},  {u"123.45", 0, 4, u"123.4500"}, {u"123.45", 7, 3, u"123.450"},
                 {u"-0.5", 0, 0, u"-0.5"},      {u"42", 0, 0, u"42"}};
    for (int32_t cei : kEncodings) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "cei " << cei << " " << std::string(c.text.begin(), c.text.end()));
            zrhxDecimal d = dec(c.value);
            _HX3String* t = make(cei, 40, kVarchar);
            EXPECT_EQ(t->ops->assignDecimal(c.precision, c.scale, &d, ZRHX_IND_DECIMAL, t), 0u);
            EXPECT_EQ(text(t), c.text);
            _HX3String* fixed = make(cei, 48, kChar);
            EXPECT_EQ(fixed->ops->assignDecimal(c.precision, c.scale, &d, 0, fixed), 0u);
            EXPECT_EQ(value(fixed), storedValue(cei, 48, false, c.text));
        }
    }
    EXPECT_TRUE(messages().empty());
}

// A decimal that has no text (reported by the conversion) or no service
// leaves the target missing, never a present empty value, and returns the
// failure.
TEST_F(AssignNumbers, ADecimalWithoutTextLeavesTheTargetMissing) {
    zrhxDecimal d = dec(u"12345");
    _HX3String* t = val(kLatin1, kVarchar, u"abc");
    EXPECT_EQ(t->ops->assignDecimal(3, 0, &d, 0, t), 0x817FF23Eu);
    EXPECT_EQ(text(t), u"<null>");
    EXPECT_EQ(reported(), (std::vector<Reported>{{0x817FF23E, {i(3), i(0)}}}));

    clearLog();
    _HX3String* u = val(kUtf8, kVarchar, u"abc");
    EXPECT_EQ(u->ops->assignDecimal(3, 5, &d, 0, u), 0x817FF240u);  // scale above the precision
    EXPECT_EQ(text(u), u"<null>");
    EXPECT_EQ(reported(), (std::vector<Reported>{{0x817FF240, {i(3), i(5)}}}));

    clearLog();
    program->globalBlock()->decimal = nullptr;
    _HX3String* fixed = val(kLatin1, kChar, u"abcd", 4);
    EXPECT_EQ(fixed->ops->assignDecimal(0, 0, &d, 0, fixed), 0x817FF241u);
    EXPECT_EQ(text(fixed), u"    ");
    EXPECT_TRUE(messages().empty());
}

// A decimal's text that the target cannot hold whole would be cut into
// another number: the conversion fails with its message, the target is
// missing and the failure returned. A text that fits goes in whole and
// reads back as the same number, in the encoding the text lands in (an
// adaptive target takes UTF-16's two bytes a character).
TEST_F(AssignNumbers, ADecimalTextIsNeverCutIntoAnotherNumber) {
    const std::u16string big = u"-9" + std::u16string(63, u'9') + u"E+36";          // 101 units
    const std::u16string tiny = u"-1" + std::u16string(63, u'2') + u"E-162";        // 165 units
    const std::u16string nines = u"-0." + std::u16string(64, u'9');                 // 67 units
    const struct {
        int32_t cei;
        uint32_t flags;
        int64_t maxlen;
        std::u16string value;
        int32_t precision, scale;
        bool fits;
    } cases[] = {
        {kEucJp, kVarchar, 300, big, 0, 0, false},
        {kEucJp, kVarchar, 303, big, 0, 0, true},
        {kUtf8, kVarchar, 165, tiny, 0, 0, false},
        {kUtf8, kVarchar, 659, tiny, 0, 0, false},
        {kUtf8, kVarchar, 660, tiny, 0, 0, true},
        {kUtf16, kVarchar, 328, tiny, 0, 0, false},
        {kUtf16, kVarchar, 330, tiny, 0, 0, true},
        {kUtf16, 0, 330, tiny, 0, 0, true},
        {kLatin1, 0, 100, big, 0, 0, false},
        {kLatin1, 0, 101, big, 0, 0, true},
        {kLatin1, HX3STR_ADAPTIVE | kVarchar, 201, big, 0, 0, false},
        {kLatin1, HX3STR_ADAPTIVE | kVarchar, 202, big, 0, 0, true},
        {kUtf8, kVarchar, 264, nines, 64, 64, false},
        {kUtf8, kVarchar, 268, nines, 64, 64, true},
        {kUtf8, kVarchar, 863, u"-1E-162", 0, 250, false},
        {kUtf8, kVarchar, 864, u"-1E-162", 0, 250, true},
    };
    for (const auto& c : cases) {
        zrhxDecimal d = dec(c.value);
        char16_t buffer[300];
        int32_t n = zrhxDecToWide(program->globalBlock(), nullptr, c.precision, c.scale, &d, 0, buffer, 300, 0);
        ASSERT_GT(n, 0);
        const std::u16string shown(buffer, static_cast<size_t>(n));
        SCOPED_TRACE(testing::Message() << "cei " << c.cei << " flags " << c.flags << " maxlen " << c.maxlen
                                        << " units " << n);
        clearLog();
        _HX3String* t = make(c.cei, c.maxlen, c.flags);
        uint32_t status = t->ops->assignDecimal(c.precision, c.scale, &d, ZRHX_IND_DECIMAL, t);
        if (!c.fits) {
            const uint32_t failure = c.precision > 0 ? 0x817FF240u : 0x817FF241u;
            EXPECT_EQ(status, failure);
            const std::u16string missing =
                (c.flags & kVarchar) ? u"<null>" : std::u16string(static_cast<size_t>(c.maxlen), u' ');
            EXPECT_EQ(text(t), missing);
            EXPECT_EQ(codes(), std::vector<uint32_t>{failure});
            continue;
        }
        EXPECT_EQ(status, 0u);
        std::u16string got = text(t);
        EXPECT_EQ(got.substr(0, shown.size()), shown);
        EXPECT_EQ(got.find_first_not_of(u' ', shown.size()), std::u16string::npos);
        zrhxDecimal back;
        zrhxIndicator indicator = 0;
        EXPECT_EQ(t->ops->toDecimal(t, &back, &indicator), 0u);
        EXPECT_EQ(indicator, 24);
        zrhxDecimal want = dec(shown);
        zrhxDecimal order;
        service->vt->compare(&order, &want, &back, service->defaultStatus);
        EXPECT_NE(service->vt->isZero(&order), 0u);
        EXPECT_EQ(service->vt->exponent(&back), service->vt->exponent(&want));
        EXPECT_TRUE(messages().empty());
    }
}

// The longest texts a decimal has go into a string value and back whole.
TEST_F(AssignNumbers, EveryDecimalGoesIntoTextAndBack) {
    const std::u16string values[] = {u"-1.5E-99", u"1.5E-70", u"-1" + std::u16string(63, u'2') + u"E-162",
                                     u"9" + std::u16string(63, u'9') + u"E+36", u"0E-162"};
    for (int32_t cei : kEncodings) {
        for (const auto& v : values) {
            SCOPED_TRACE(testing::Message() << "cei " << cei << " " << std::string(v.begin(), v.end()));
            zrhxDecimal d = dec(v);
            std::u16string shown = decText(d);
            ASSERT_GT(shown.size(), 70u);
            _HX3String* t = make(cei, 1000, kVarchar);
            EXPECT_EQ(t->ops->assignDecimal(0, 0, &d, ZRHX_IND_DECIMAL, t), 0u);
            EXPECT_EQ(text(t), shown);
            zrhxDecimal back;
            zrhxIndicator indicator = 0;
            EXPECT_EQ(t->ops->toDecimal(t, &back, &indicator), 0u);
            EXPECT_EQ(indicator, 24);
            EXPECT_EQ(decText(back), shown);
        }
    }
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace strtest
