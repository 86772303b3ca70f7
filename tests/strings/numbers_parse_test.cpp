// Doubles, 64-bit integers and decimals read from string values: the text
// without trailing white space goes to the string manager's readers (or the
// decimal service), missing values come back as indicators, and the value
// itself never changes.
#include <climits>
#include <cmath>

#include "numbers_support.h"

namespace strtest {
namespace {

using ParseNumbers = NumbersTest;

// Start value for a double result that no row's text parses to. Finding it after a call that
// returned 0 shows the reader left the caller's variable alone.
constexpr double kUntouched = -12345.5;
constexpr int64_t kUntouchedInt = 777;

// Each text is read from a plain value and from one carrying kAnsiChar. The flag changes only the
// indicator: the missing kinds -87, -88, -89 and -62 all become -1, while the status and the
// double stay as they were. Null, empty and blank text return 0 without writing the double; a text
// such as "." also returns 0 but does write a missing double.
TEST_F(ParseNumbers, DoublesAndTheirMissingKinds) {
    const struct {
        std::u16string text;
        uint32_t status;
        // 8 goes with a number that was read; a negative indicator means there is none. Refused
        // text such as "abc" gets the same -88 as a null, so only the status tells the two apart.
        zrhxIndicator indicator, ansiIndicator;
        double x;  // kUntouched: not written
    } cases[] = {
        {u"1.5", 0, 8, 8, 1.5},
        {u"  -2e3 \t\n", 0, 8, 8, -2000},
        {u"+.25", 0, 8, 8, 0.25},
        {u"1E21", 0, 8, 8, 1e21},
        {u"<null>", 0, -88, -1, kUntouched},
        {u"", 0, -88, -1, kUntouched},
        {u"   ", 0, -88, -1, kUntouched},
        {u"\t \u3000", 0, -88, -1, kUntouched},  // white space, not just blanks
        {u".", 0, -88, -1, NAN},
        {u" .A ", 0, -87, -1, NAN},
        {u"._", 0, -89, -1, NAN},
        {u".z", 0, -62, -1, NAN},
        {u"abc", 0x803FE810, -88, -1, kUntouched},
        {u"1 2", 0x803FE810, -88, -1, kUntouched},
        {u"1e999", 0x803FE811, -88, -1, kUntouched},
    };
    for (int32_t cei : kEncodings) {
        for (bool ansi : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "cei " << cei << (ansi ? " ANSI " : " ")
                                                << std::string(c.text.begin(), c.text.end()));
                // Latin-1 has no U+3000, so the row with the ideographic space cannot be built in
                // that encoding.
                if (cei == kLatin1 && c.text.find(u'\u3000') != std::u16string::npos) continue;
                _HX3String* s = val(cei, kVarchar | (ansi ? kAnsiChar : 0), c.text);
                const std::string before = value(s);
                double x = kUntouched;
                // 99 is no row's expected indicator, so a match proves that the call wrote it on
                // the failing paths too.
                zrhxIndicator indicator = 99;
                EXPECT_EQ(s->ops->toDouble(s, &x, &indicator), c.status);
                EXPECT_EQ(indicator, ansi ? c.ansiIndicator : c.indicator);
                // NAN in a row stands for some missing double. A NaN never compares equal, not
                // even to itself, so the bits are examined instead: the top 16 must all be set.
                // Which kind it is gets checked in the next test.
                if (std::isnan(c.x)) {
                    EXPECT_EQ(bitsOf(x) >> 48, 0xFFFFu);
                } else if (c.status == 0) {
                    // Rows that return 0 without a number hold kUntouched here, so this comparison
                    // also proves that nothing was written for them.
                    EXPECT_EQ(x, c.x);
                }
                EXPECT_EQ(value(s), before);
            }
        }
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ParseNumbers, TheKindOfAMissingDoubleIsReadFromItsByte) {
    const struct {
        std::u16string text;
        // Indicators run in the order "._", ".", then the letters: -89, -88, and -87 for A. M is
        // 12 letters after A, giving -75, and Z is 25 after it, giving -62.
        zrhxIndicator indicator;
    } kinds[] = {{u".", -88}, {u"._", -89}, {u".A", -87}, {u".M", -75}, {u".Z", -62}};
    for (const auto& k : kinds) {
        _HX3String* s = val(kUtf8, kVarchar, k.text);
        double x = 0;
        zrhxIndicator indicator = 0;
        ASSERT_EQ(s->ops->toDouble(s, &x, &indicator), 0u);
        EXPECT_EQ(indicator, k.indicator);
        // Adding 89 turns the indicator into a table index: "._" is 0, "." is 1, ".A" is 2 and
        // ".Z" is 27. Both sides are NaNs, so their bits are compared.
        EXPECT_EQ(bitsOf(x), bitsOf(zrhxMissingDoubles[k.indicator + 89]));
        // And back: the double names the same kind.
        _HX3String* t = make(kUtf8, 4, kVarchar);
        // The negative indicator is replaced by 0, so the kind can come only from the bits of the
        // double. Passing the indicator through would let the test succeed without those bits
        // being read.
        EXPECT_EQ(t->ops->assignDouble(x, indicator < 0 ? 0 : indicator, t), 0u);
        EXPECT_EQ(text(t), std::u16string(1, zrhxMissingKindText[k.indicator + 89]));
    }
}

// A fraction is refused rather than truncated, a sign must touch its digits, and ".A" is no
// missing value here but unreadable text. Only an overflow leaves a message; unreadable text is
// told by its status alone.
TEST_F(ParseNumbers, Int64TakesSignsAndReportsAnOverflow) {
    const struct {
        std::u16string text;
        uint32_t status;
        zrhxIndicator indicator;
        int64_t v;
        std::vector<Reported> reported;
    } cases[] = {
        {u"42", 0, 8, 42, {}},
        {u"  -17 \t", 0, 8, -17, {}},
        {u"+5", 0, 8, 5, {}},
        {u"9223372036854775807", 0, 8, INT64_MAX, {}},
        {u"-9223372036854775808", 0, 8, INT64_MIN, {}},
        {u"9223372036854775808", 0x803FE811, -1, kUntouchedInt, {plain(0x817FF2BE)}},
        {u"-99999999999999999999", 0x803FE811, -1, kUntouchedInt, {plain(0x817FF2BE)}},
        {u"<null>", 0, -1, kUntouchedInt, {}},
        {u"", 0, -1, kUntouchedInt, {}},
        {u"  ", 0, -1, kUntouchedInt, {}},
        {u"1.5", 0x803FE810, -1, kUntouchedInt, {}},
        {u".A", 0x803FE810, -1, kUntouchedInt, {}},
        {u"- 1", 0x803FE810, -1, kUntouchedInt, {}},
    };
    for (int32_t cei : kEncodings) {
        for (uint32_t flags : {kVarchar, kVarchar | kAnsiChar}) {  // the ANSI flag plays no part
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "cei " << cei << " flags " << flags << " "
                                                << std::string(c.text.begin(), c.text.end()));
                // The whole log is compared with the row below, so messages of an earlier row must
                // be gone first.
                clearLog();
                _HX3String* s = val(cei, flags, c.text, 64);
                int64_t v = kUntouchedInt;
                zrhxIndicator indicator = 99;
                EXPECT_EQ(s->ops->toInt64(s, &v, &indicator), c.status);
                // Null, blank, unreadable and overflowing text all give -1; a caller has to look
                // at the status to tell a missing value from a failure.
                EXPECT_EQ(indicator, c.indicator);
                if (c.status == 0) {
                    EXPECT_EQ(v, c.v);
                }
                EXPECT_EQ(reported(), c.reported);
            }
        }
    }
}

// The readers' statuses go through the status check without a name.
TEST_F(ParseNumbers, ReaderStatusesGoThroughTheStatusCheck) {
    // The forced statuses fall into groups: 0x803FE807 and 0x803FE813 pass silently as success,
    // 0x803FE82C succeeds with a message, and 0x803FE806 is returned without one. 0x803FC002
    // depends on the task: another task gets it back as a status, while the owner leaves through
    // the fatal exit, which caught() hands back in ended.
    const struct {
        uint32_t status;
        bool owner;
        int ended;
        uint32_t returned;
        std::vector<Reported> reported;
    } cases[] = {
        {0x803FE807, true, 0, 0, {}},
        {0x803FE813, true, 0, 0, {}},
        {0x803FE82C, true, 0, 0, {plain(0x817FF1B2)}},
        {0x803FE809, true, 0, 0x803FE809, {plain(0x803FE809)}},
        {0x803FE841, true, 0, 0x803FE841, {plain(0x803FE841)}},
        {0x803FC003, true, 0, 0x803FC003, {plain(0x803FC003)}},
        {0x803FE806, true, 0, 0x803FE806, {}},
        {0x803FC002, false, 0, 0x803FC002, {plain(0x803FC002)}},
        {0x803FC002, true, static_cast<int>(0x803FC002), 0, {plain(0x803FC002)}},
    };
    for (const char* service : {"zrnlsToDouble", "zrnlsToIntmax"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << service << " " << std::hex << c.status << (c.owner ? " owner" : ""));
            clearLog();
            _HX3String* s = val(kLatin1, kVarchar, u"12");
            double x = kUntouched;
            int64_t v = kUntouchedInt;
            zrhxIndicator indicator = 99;
            nls.failAt(service, 1, c.status);
            kernel.actAsOtherTask(!c.owner);
            const bool isDouble = std::string(service) == "zrnlsToDouble";
            // Declared outside the lambda so that the result outlives the call. It keeps its 0
            // when the fatal exit cuts the call short.
            uint32_t status = 0;
            // Nothing with a destructor may live across the fatal exit.
            int ended = caught(program->recovery(), [&] {
                status = isDouble ? s->ops->toDouble(s, &x, &indicator) : s->ops->toInt64(s, &v, &indicator);
            });
            // The task and the faults are reset before any check, and on the fatal path as well,
            // because caught() returns here either way. Otherwise the next row would start with
            // this row's settings.
            kernel.actAsOtherTask(false);
            nls.clearFaults();
            EXPECT_EQ(ended, c.ended);
            EXPECT_EQ(reported(), c.reported);
            // After a fatal exit the call never returned, so there is no status or indicator to
            // compare.
            if (ended) continue;
            EXPECT_EQ(status, c.returned);
            // A failure gives each reader's own missing indicator, -88 for doubles and -1 for
            // integers. A status that the check turns into 0 counts as a successful read, with 8.
            EXPECT_EQ(indicator, c.returned ? (isDouble ? -88 : -1) : 8);
            EXPECT_EQ(text(s), u"12");
        }
    }
}

// A decimal that was read gives 24. Unlike the double and integer readers, toDecimal returns 0 for
// "abc" and leaves no message, so the indicator -1 is the only sign that there is no value.
TEST_F(ParseNumbers, DecimalsFromEveryEncoding) {
    const struct {
        std::u16string text;
        zrhxIndicator indicator;
        std::u16string decimal;  // empty: not written
    } cases[] = {
        {u"123.45", 24, u"123.45"},   {u"   -0.5  \t", 24, u"-0.5"}, {u"<null>", -1, u""},
        {u"", -1, u""},               {u"    ", -1, u""},             {u"abc", -1, u""},
    };
    for (int32_t cei : kEncodings) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "cei " << cei << " " << std::string(c.text.begin(), c.text.end()));
            _HX3String* s = val(cei, kVarchar, c.text);
            zrhxDecimal d = dec(u"99");
            zrhxIndicator indicator = 99;
            EXPECT_EQ(s->ops->toDecimal(s, &d, &indicator), 0u);
            EXPECT_EQ(indicator, c.indicator);
            if (!c.decimal.empty()) {
                EXPECT_EQ(decText(d), c.decimal);
            }
            EXPECT_EQ(text(s), c.text);
        }
    }
    EXPECT_TRUE(messages().empty());
}

// Single-byte and multi-byte text is read from its first non-blank byte and
// whole; UTF-16 text goes whole, its blanks left to the service.
TEST_F(ParseNumbers, DecimalTextIsReadWhole) {
    spyOnDecimalReads();
    const std::u16string digits(130, u'7');
    // UTF-16 is left out of this loop because its text takes another route, tested below.
    for (int32_t cei : {kLatin1, kUtf8, kEucJp}) {
        SCOPED_TRACE(cei);
        decimalReads.clear();
        clearLog();
        // Three blanks and 130 digits make 133 units, which fit the 200 given here, so the value
        // itself cuts nothing off.
        _HX3String* s = val(cei, kVarchar, u"   " + digits, 200);
        zrhxDecimal d;
        zrhxIndicator indicator = 0;
        EXPECT_EQ(s->ops->toDecimal(s, &d, &indicator), 0u);
        ASSERT_EQ(decimalReads.size(), 1u);
        EXPECT_EQ(decimalReads[0], digits);
        // 130 digits are more than a decimal holds: refused, not rounded.
        EXPECT_EQ(indicator, -1);
        EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF23D});
    }
    decimalReads.clear();
    clearLog();
    // Only 20 digits this time, which a decimal can hold, so the read succeeds with 24 and no
    // message.
    _HX3String* w = val(kUtf16, kVarchar, u"  " + digits.substr(0, 20) + u"  ", 200);
    zrhxDecimal d;
    zrhxIndicator indicator = 0;
    EXPECT_EQ(w->ops->toDecimal(w, &d, &indicator), 0u);
    EXPECT_EQ(indicator, 24);
    ASSERT_EQ(decimalReads.size(), 1u);
    EXPECT_EQ(decimalReads[0], digits.substr(0, 20));
    EXPECT_TRUE(messages().empty());
}

// Leading zeros make a long text of a short number: it keeps its value in
// every encoding, however long the text, and the value is never changed.
TEST_F(ParseNumbers, LongDecimalTextKeepsItsValue) {
    // The lengths run from 125 to 804 units, while the values stay short. In the last row the 5
    // stands at the 501st decimal place, so E+501 moves it just before the point and gives -5. An
    // exponent that large is accepted because the resulting value is small.
    const struct {
        std::u16string text;
        std::u16string value;
    } cases[] = {{u"  " + std::u16string(120, u'0') + u"12345", u"12345"},
                 {std::u16string(120, u'0') + u"1.5E+10", u"15000000000"},
                 {std::u16string(u"-").append(200, u'0').append(u"2.5"), u"-2.5"},
                 {std::u16string(300, u'0') + u"12345", u"12345"},
                 {std::u16string(u"  ").append(216, u'0').append(u"9  "), u"9"},
                 {std::u16string(800, u'0') + u"1E+3", u"1000"},
                 {u"-0." + std::u16string(500, u'0') + u"5E+501", u"-5"}};
    for (int32_t cei : kEncodings) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "cei " << cei << " units " << c.text.size());
            clearLog();
            _HX3String* s = val(cei, kVarchar, c.text, 2000);
            // Counted after the value is built, so its own storage is included. An equal count
            // after the call shows that whatever toDecimal allocated for a long text has been
            // released.
            size_t blocks = kernel.liveBlocks();
            zrhxDecimal d;
            zrhxIndicator indicator = 0;
            EXPECT_EQ(s->ops->toDecimal(s, &d, &indicator), 0u);
            EXPECT_EQ(indicator, 24);
            EXPECT_EQ(decText(d), c.value);
            EXPECT_EQ(text(s), c.text);
            EXPECT_EQ(kernel.liveBlocks(), blocks);
            EXPECT_TRUE(messages().empty());
        }
    }
}

// These statuses are checked with the service's name. So 0x803FE806 is reported here, though the
// double and integer readers return it silently, while 0x803FE809 is reported without a name.
// 0x803FE807 still counts as success and the decimal is read.
TEST_F(ParseNumbers, DecimalServiceFailuresSetTheIndicator) {
    const struct {
        const char* service;
        uint32_t status;
        uint32_t returned;
        std::vector<Reported> reported;
    } cases[] = {
        {"zrnlsJustify", 0x803FE806, 0x803FE806, {failed("zrnlsJustify", 0x803FE806)}},
        {"zrnlsTranscodeByTP", 0x803FE806, 0x803FE806, {failed("zrnlsTranscodeByTP", 0x803FE806)}},
        {"zrnlsTranscodeByTP", 0x803FE809, 0x803FE809, {plain(0x803FE809)}},
        {"zrnlsJustify", 0x803FE807, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.service << " " << std::hex << c.status);
        clearLog();
        _HX3String* s = val(kUtf8, kVarchar, u" 12");
        zrhxDecimal d = dec(u"5");
        zrhxIndicator indicator = 99;
        nls.failAt(c.service, 1, c.status);
        EXPECT_EQ(s->ops->toDecimal(s, &d, &indicator), c.returned);
        nls.clearFaults();
        EXPECT_EQ(indicator, c.returned ? -1 : 24);
        EXPECT_EQ(reported(), c.reported);
    }
    // Between encodings that need no profile the text is moved by UTF-16's
    // string manager.
    _HX3String* s = val(kLatin1, kVarchar, u"12");
    zrhxDecimal d;
    zrhxIndicator indicator = 99;
    clearLog();
    // Answering 0 selects the route without a profile. Only then is zrnlsMove called, so the
    // second fault needs the first one to be reached.
    nls.failAt("zrnlsNeedTP", 1, 0);
    nls.failAt("zrnlsMove", 1, 0x803FE806);
    EXPECT_EQ(s->ops->toDecimal(s, &d, &indicator), 0x803FE806u);
    EXPECT_EQ(indicator, -1);
    EXPECT_EQ(reported(), std::vector<Reported>{failed("zrnlsMove", 0x803FE806)});
}

// A trimmed length or a count of leading blanks that the host gives beyond
// the value is taken as the value's own length: nothing past it is read.
TEST_F(ParseNumbers, HostLengthsBeyondTheValueAreNotTrusted) {
    _HX3String* s = val(kLatin1, kVarchar, u"12", 2);
    double x = 0;
    int64_t v = 0;
    zrhxDecimal d;
    zrhxIndicator indicator = 0;
    // The value holds 2 characters, far fewer than the forced length. The fault is set again
    // before each reader so that all three meet it.
    nls.failAt("zrnlsTrimLength", 1, 0x7FFFFFFF);
    EXPECT_EQ(s->ops->toDouble(s, &x, &indicator), 0u);
    EXPECT_EQ(x, 12);
    nls.failAt("zrnlsTrimLength", 1, 0x7FFFFFFF);
    EXPECT_EQ(s->ops->toInt64(s, &v, &indicator), 0u);
    EXPECT_EQ(v, 12);
    nls.failAt("zrnlsTrimLength", 1, 0x7FFFFFFF);
    EXPECT_EQ(s->ops->toDecimal(s, &d, &indicator), 0u);
    EXPECT_EQ(decText(d), u"12");
    EXPECT_EQ(indicator, 24);
    EXPECT_TRUE(messages().empty());
}

// A decimal the service cannot hold is reported by the decimal functions.
TEST_F(ParseNumbers, ADecimalOutOfRangeIsReportedAndNull) {
    _HX3String* s = val(kLatin1, kVarchar, u"1E500");
    zrhxDecimal d;
    zrhxIndicator indicator = 99;
    // The call returns 0 although a message is logged, the same code as for the 130 digits above.
    // A caller that checks only the status would miss the failure; the indicator carries it.
    EXPECT_EQ(s->ops->toDecimal(s, &d, &indicator), 0u);
    EXPECT_EQ(indicator, -1);
    EXPECT_EQ(reported(), std::vector<Reported>{plain(0x817FF23D)});
}

}  // namespace
}  // namespace strtest
