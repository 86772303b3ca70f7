// Lists of decimals: the largest and the smallest present value, the sum of
// the present values, and the in-list test, with null and special missing
// items, the result left alone when nothing is present, and a result that is
// also one of the items.
#include <string>

#include "decimal_fixture.h"

namespace {

using dectest::DecimalTest;

TEST_F(DecimalTest, PickOfTheTwoFixedValues) {
    zrhxDecimal one = dec(u"1"), two = dec(u"2");
    zrhxDecimal r = sentinel();
    zrhxIndicator indicator = 0;
    zrhxDecPickVA(zrhx(), gcb(), &r, &indicator, 0, &one, -1, &two, 0);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(r), u"2");
    zrhxDecPickSwappedVA(zrhx(), gcb(), &r, &indicator, 0, &one, -1, &two, 0);
    EXPECT_EQ(text(r), u"2");
    zrhxDecPickVA(zrhx(), gcb(), &r, &indicator, 0, &one, 0, &two, -88);
    EXPECT_EQ(text(r), u"1");

    zrhxDecimal left = sentinel();
    zrhxDecPickVA(zrhx(), gcb(), &left, &indicator, 0, &one, -1, &two, -1);
    EXPECT_EQ(indicator, -1);
    EXPECT_TRUE(same(left, sentinel()));
    zrhxDecPickSwappedVA(zrhx(), gcb(), &left, &indicator, 1, &one, -88, &two, -62, &one, -1);
    EXPECT_EQ(indicator, -1);
    EXPECT_TRUE(same(left, sentinel()));
}

TEST_F(DecimalTest, PickGivesTheLargestAndSwappedTheSmallest) {
    zrhxDecimal a = dec(u"2.5"), b = dec(u"-7"), c = dec(u"10.00"), d = dec(u"99"), e = dec(u"-100"),
                f = dec(u"10");
    zrhxDecimal r;
    zrhxIndicator indicator = 0;
    // 99 and -100 have the special missing indicator -88 and a null: skipped.
    zrhxDecPickVA(zrhx(), gcb(), &r, &indicator, 4, &a, 0, &b, 0, &c, 0, &d, -88, &e, -1, &f, 0);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(r), u"10.00");  // the first of the equal values stays
    zrhxDecPickSwappedVA(zrhx(), gcb(), &r, &indicator, 4, &a, 0, &b, 0, &c, 0, &d, -88, &e, -1, &f, 0);
    EXPECT_EQ(text(r), u"-7");
    // The first present list item becomes current when the fixed values are null.
    zrhxDecPickVA(zrhx(), gcb(), &r, &indicator, 2, &d, -1, &e, -1, &b, 0, &a, 0);
    EXPECT_EQ(text(r), u"2.5");
    EXPECT_TRUE(codes().empty());
}

TEST_F(DecimalTest, PickIntoOneOfItsItems) {
    zrhxDecimal a = dec(u"3"), b = dec(u"8");
    zrhxIndicator indicator = 0;
    zrhxDecPickVA(zrhx(), gcb(), &a, &indicator, 0, &a, 0, &b, 0);
    EXPECT_EQ(text(a), u"8");
}

TEST_F(DecimalTest, SumOfThePresentValues) {
    zrhxDecimal x = dec(u"7"), a = dec(u"1.5"), b = dec(u"2.5");
    zrhxDecimal r = sentinel();
    zrhxIndicator indicator = 0;
    zrhxDecSumVA(zrhx(), gcb(), &r, &indicator, 1, &x, -1, &a, 0, &b, 0);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(r), u"4.0");
    zrhxDecSumVA(zrhx(), gcb(), &r, &indicator, 3, &a, 0, &b, 0, &x, -88, &x, 0, &a, 0);
    EXPECT_EQ(text(r), u"12.5");

    zrhxDecimal left = sentinel();
    zrhxDecSumVA(zrhx(), gcb(), &left, &indicator, 2, &x, -1, &a, -1, &b, -88, &x, -1);
    EXPECT_EQ(indicator, -1);
    EXPECT_TRUE(same(left, sentinel()));
    EXPECT_TRUE(codes().empty());
}

// x = sum(y, x): the sum is not disturbed by a result that is also an item.
TEST_F(DecimalTest, SumIntoOneOfItsItems) {
    zrhxDecimal x = dec(u"10"), y = dec(u"0.25");
    zrhxIndicator indicator = 0;
    zrhxDecSumVA(zrhx(), gcb(), &x, &indicator, 1, &y, 0, &x, 0, &x, 0);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(x), u"20.25");
}

TEST_F(DecimalTest, SumWithAnErrorIsNull) {
    zrhxDecimal big = dec(u"9E+99"), one = dec(u"1");
    zrhxDecimal r;
    zrhxIndicator indicator = 0;
    zrhxDecSumVA(zrhx(), gcb(), &r, &indicator, 0, &big, 0, &big, 0);
    EXPECT_EQ(indicator, -1);
    EXPECT_NE(instanceStatus()->status & ZRDECNM_OVERFLOW, 0u);
    // The error of one sum is not the next one's.
    zrhxDecSumVA(zrhx(), gcb(), &r, &indicator, 0, &one, 0, &one, -1);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(r), u"1");
    zrhxDecSumVA(zrhx(), gcb(), &r, &indicator, 0, &one, 0, &one, 0);
    EXPECT_EQ(indicator, 24);
    EXPECT_EQ(text(r), u"2");
    EXPECT_TRUE(codes().empty());
}

TEST_F(DecimalTest, SumWithoutRuntimeContextUsesTheDefaultStatus) {
    zrhxDecimal big = dec(u"9E+99");
    zrhxDecimal r;
    zrhxIndicator indicator = 0;
    instanceStatus()->status = 0;
    zrhxDecSumVA(zrhx(), nullptr, &r, &indicator, 0, &big, 0, &big, 0);
    EXPECT_EQ(indicator, -1);
    EXPECT_NE(service->defaultStatus->status & ZRDECNM_OVERFLOW, 0u);
    EXPECT_EQ(instanceStatus()->status, 0u);
    zrhxDecSumVA(zrhx(), gcb(), &r, &indicator, 0, &big, 0, &big, 0);
    EXPECT_EQ(indicator, -1);
    EXPECT_NE(instanceStatus()->status & ZRDECNM_OVERFLOW, 0u);
}

// A sum starts from a clear status: an earlier quiet failure in the same
// context (text that is no decimal) does not make a later sum null.
TEST_F(DecimalTest, SumStartsFromAClearStatus) {
    zrhxDecimal one = dec(u"1"), two = dec(u"2");
    for (zrhxGcb* context : {gcb(), static_cast<zrhxGcb*>(nullptr)}) {
        zrhxDecimal parsed = sentinel();
        zrhxIndicator indicator = 0;
        std::u16string abc = u"abc";
        zrhxDecFromWide(zrhx(), context, abc.data(), 3, &parsed, &indicator);
        ASSERT_EQ(indicator, -1);
        zrhxDecimal r;
        zrhxDecSumVA(zrhx(), context, &r, &indicator, 0, &one, 0, &two, 0);
        EXPECT_EQ(indicator, 24);
        EXPECT_EQ(text(r), u"3");
        zrhxDecSumVA(zrhx(), context, &r, &indicator, 1, &one, -1, &two, 0, &one, 24);
        EXPECT_EQ(indicator, 24);
        EXPECT_EQ(text(r), u"3");
    }
    EXPECT_TRUE(codes().empty());
}

struct InListCase {
    const char* name;
    bool valueNull;
    std::vector<int32_t> itemIndicators;  // items: 1, 2, 3, ...
    int32_t expected;
};

class DecimalInList : public DecimalTest, public ::testing::WithParamInterface<InListCase> {};

TEST_P(DecimalInList, FindsTheValue) {
    const InListCase& c = GetParam();
    zrhxDecimal items[3] = {dec(u"1"), dec(u"2"), dec(u"3.00")};
    zrhxDecimal value = dec(u"3");
    zrhxIndicator vi = c.valueNull ? -1 : 0;
    const auto& i = c.itemIndicators;
    int32_t found = -7;
    switch (i.size()) {
        case 0: found = zrhxDecInListVA(zrhx(), gcb(), 0, &value, vi); break;
        case 1: found = zrhxDecInListVA(zrhx(), gcb(), 1, &value, vi, &items[0], i[0]); break;
        case 3:
            found = zrhxDecInListVA(zrhx(), gcb(), 3, &value, vi, &items[0], i[0], &items[1], i[1], &items[2], i[2]);
            break;
        default: FAIL();
    }
    EXPECT_EQ(found, c.expected);
    EXPECT_TRUE(codes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalInList,
    ::testing::Values(InListCase{"NullValueMeetsSpecialMissingItem", true, {-88}, 1},
                      InListCase{"NullValueMeetsNullItem", true, {0, 0, -1}, 1},
                      InListCase{"NullValueAmongPresentItems", true, {0, 0, 0}, 0},
                      InListCase{"EqualToTheThirdItem", false, {0, 0, 0}, 1},
                      InListCase{"NullThirdItemNeverMatches", false, {0, 0, -1}, 0},
                      InListCase{"MissingThirdItemNeverMatches", false, {-1, -1, -88}, 0},
                      InListCase{"NoItems", false, {}, 0},
                      InListCase{"NullValueNoItems", true, {}, 0},
                      InListCase{"NotInTheList", false, {0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
