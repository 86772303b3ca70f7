// Dates, times and timestamps assigned to string values through a fixed
// national descriptor of 100 units: their text, and the descriptor's own
// missing rule for the records it refuses.
#include "numbers_support.h"

namespace strtest {
namespace {

using AssignDates = NumbersTest;

using AssignRecord = uint32_t (*)(_HX3String*, const tagZRRK_TIMESTAMP_STRUCT&, zrhxIndicator);
uint32_t date(_HX3String* t, const tagZRRK_TIMESTAMP_STRUCT& r, zrhxIndicator i) {
    tagZRRK_DATE_STRUCT d{r.year, r.month, r.day};
    return t->ops->assignDate(&d, i, t);
}
uint32_t time(_HX3String* t, const tagZRRK_TIMESTAMP_STRUCT& r, zrhxIndicator i) {
    return t->ops->assignTime(&r, i, t);
}
uint32_t stamp(_HX3String* t, const tagZRRK_TIMESTAMP_STRUCT& r, zrhxIndicator i) {
    return t->ops->assignTimeStamp(&r, i, t);
}

TEST_F(AssignDates, RecordsAreWrittenInTheirFixedForms) {
    const struct {
        AssignRecord assign;
        tagZRRK_TIMESTAMP_STRUCT record;
        std::u16string text;
    } cases[] = {
        {date, {2024, 2, 29, 0, 0, 0, 0}, u"2024-02-29"},
        {date, {7, 1, 5, 0, 0, 0, 0}, u"0007-01-05"},
        {date, {9999, 99, 99, 0, 0, 0, 0}, u"9999-99-99"},  // no calendar check
        {time, {0, 0, 0, 7, 5, 9, 0}, u"07:05:09"},
        {time, {-5, 500, 500, 23, 59, 60, 5}, u"23:59:60.000000005"},  // the date part is not read
        {stamp, {2024, 2, 29, 7, 5, 9, 0}, u"2024-02-29 07:05:09"},
        {stamp, {1, 12, 31, 0, 0, 0, 999999999}, u"0001-12-31 00:00:00.999999999"},
    };
    for (int32_t cei : kEncodings) {
        for (bool varying : {true, false}) {
            SCOPED_TRACE(testing::Message() << "cei " << cei << (varying ? " varying" : " fixed"));
            const int64_t maxlen = varying ? 80 : 140;
            for (const auto& c : cases) {
                _HX3String* t = make(cei, maxlen, varying ? kVarchar : kChar);
                EXPECT_EQ(c.assign(t, c.record, 8), 0u);
                EXPECT_EQ(value(t), storedValue(cei, maxlen, varying, c.text))
                    << std::string(c.text.begin(), c.text.end());
                expectValid(t);
            }
        }
    }
    EXPECT_TRUE(messages().empty());
}

// A refused record makes the descriptor missing by its own rule: 100 blanks
// (cut to the target) outside ANSI mode, null in it.
TEST_F(AssignDates, ARefusedRecordGivesBlanksOrNullByTheDescriptorsRule) {
    const struct {
        AssignRecord assign;
        tagZRRK_TIMESTAMP_STRUCT record;
    } refused[] = {
        {date, {10000, 1, 1, 0, 0, 0, 0}}, {date, {-1, 1, 1, 0, 0, 0, 0}},  {date, {2024, 100, 1, 0, 0, 0, 0}},
        {time, {0, 0, 0, 100, 0, 0, 0}},   {time, {0, 0, 0, 1, 1, 100, 0}}, {stamp, {10000, 1, 1, 1, 1, 1, 0}},
        {stamp, {2024, 1, 1, 1, 100, 1, 0}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(&c - refused);
        _HX3String* small = make(kLatin1, 8, kVarchar);
        EXPECT_EQ(c.assign(small, c.record, 0), 0u);
        EXPECT_EQ(text(small), std::u16string(8, u' '));
        _HX3String* wide = make(kUtf16, 300, kVarchar);  // room for 150 units: the descriptor gives 100
        EXPECT_EQ(c.assign(wide, c.record, 0), 0u);
        EXPECT_EQ(text(wide), std::u16string(100, u' '));
        _HX3String* fixed = make(kEucJp, 12, kChar);
        EXPECT_EQ(c.assign(fixed, c.record, 0), 0u);
        EXPECT_EQ(text(fixed), std::u16string(4, u' '));
        expectValid(fixed);
    }
    ansiMode();
    for (const auto& c : refused) {
        SCOPED_TRACE(&c - refused);
        _HX3String* t = val(kUtf8, kVarchar, u"abc");
        EXPECT_EQ(c.assign(t, c.record, 0), 0u);
        EXPECT_EQ(text(t), u"<null>");
        _HX3String* fixed = val(kLatin1, kChar, u"abcd", 4);  // a CHAR value's missing form is blanks
        EXPECT_EQ(c.assign(fixed, c.record, 0), 0u);
        EXPECT_EQ(text(fixed), u"    ");
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(AssignDates, AFailingTargetAssignmentIsReturned) {
    _HX3String* t = val(kUtf8, kVarchar, u"abc", 64);
    kernel.failAllocation(1);  // the target has to grow for the text
    kernel.actAsOtherTask(true);
    tagZRRK_TIMESTAMP_STRUCT r{2024, 2, 29, 7, 5, 9, 1};
    uint32_t status = stamp(t, r, 0);
    kernel.actAsOtherTask(false);
    kernel.failAllocation(0);
    EXPECT_EQ(status, 0x803FC002u);
    EXPECT_EQ(text(t), u"<null>");
    EXPECT_EQ(reported(), std::vector<Reported>{plain(0x803FC002)});
}

}  // namespace
}  // namespace strtest
