// The typed appenders of argument lists: the type, mode, letters and value
// part of every one of them, read at the fixed byte offsets of an item, and
// what a failed signature append leaves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "call_args_fixture.h"

namespace callargstest {
namespace {

using CallArgsAppendTest = CallArgsTest;

// Copies the bytes out instead of casting the address, so no alignment or aliasing rule is broken
// whatever the offset. Reading by number and not by member name pins the layout of an item. The
// offset plus the size of T must stay within the item.
template <typename T>
T at(const zrhxCallArg& item, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&item) + offset, sizeof value);
    return value;
}
const void* pointerAt(const zrhxCallArg& item, size_t offset) { return at<const void*>(item, offset); }

TEST_F(CallArgsAppendTest, MixedArgumentsGiveTheirLettersAndModes) {
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    ZRHXC_STRING national{};
    // The three arguments take one form each: a value, a reference and an array.
    double values[3] = {1.0, 2.0, 3.0};
    zrhxIndicator indicators[3] = {0, -1, 0};
    EXPECT_EQ(zrhxCallArgsAddInt(list, 7, 0), 0u);
    EXPECT_EQ(zrhxCallArgsAddStringRef(list, &national), 0u);
    EXPECT_EQ(zrhxCallArgsAddDoubleArray(list, values, indicators, 3), 0u);
    // The list opens its signature with "(" and does not close it here. An array adds two letters,
    // "[" and that of its type, so three arguments give four letters.
    EXPECT_EQ(signatureOf(list), u"(IN[F");
    ASSERT_EQ(list->count, 3);
    // The three modes as stored: 0 for a value, 2 for a reference, 1 for an array.
    EXPECT_EQ(list->items[0].flags, 0u);
    EXPECT_EQ(list->items[1].flags, 2u);
    EXPECT_EQ(list->items[2].flags, 1u);
    EXPECT_EQ(at<int32_t>(list->items[0], 12), 7);
    // The array keeps its element count at byte 24, behind the two pointers to indicators and
    // values.
    EXPECT_EQ(at<int32_t>(list->items[2], 24), 3);
    zrhxCallArgsDestroy(list);
}

// Values that the appenders are handed; their addresses are what the items
// must hold.
struct Values {
    // Two elements each, so that the cases by value can use the first and those by reference the
    // second; a mixed-up address then fails the comparison.
    _HX3String hx3[2]{};
    ZRHXC_CHARSTRING chars[2]{};
    ZRHXC_STRING nationals[2]{};
    double d = 0;
    int32_t i = 0;
    int64_t j = 0;
    // The double, int and bigint references use elements 1, 2 and 3, which gives each its own
    // indicator address. The arrays start at element 0.
    zrhxIndicator ind[4] = {};
    // A negative indicator is stored next to a full date on purpose: the item must carry both, as
    // the date is not dropped because of the indicator.
    zrhxDateValue date{-88, 0, {2024, 2, 29}};
    zrhxTimeValue time{0, {0, 0, 0}, {0, 0, 0, 23, 59, 58, 999999999}};
    zrhxTimeValue stamp{-1, {0, 0, 0}, {1999, 12, 31, 1, 2, 3, 4}};
    tagZRRK_DATE_STRUCT dates[3]{};
    // Points at members of this same object, so a copy of the whole struct would still refer to
    // the original. The count of 9 is more than the three dates, which does no harm because the
    // cases compare the addresses and do not read the elements.
    zrhxValueRef ref{ind, dates, 9, 0};
};

// One row of the table: the call to make, then the type, flags and letters expected of the item,
// then a check of its value part. Both functions get the same Values, so the check can compare
// with the very addresses that were passed.
struct AppenderCase {
    const char* name;
    std::function<uint32_t(zrhxCallArgs*, Values&)> add;
    uint32_t type;
    uint32_t flags;
    std::u16string letters;
    std::function<void(const zrhxCallArg&, Values&)> check;
};

// Layout of the descriptor types: the address at byte 8 and the count at byte 16. The count is 0
// for a value, 1 for a reference and the number of elements for an array.
void expectHandle(const zrhxCallArg& item, const void* address, int32_t count) {
    EXPECT_EQ(pointerAt(item, 8), address);
    EXPECT_EQ(at<int32_t>(item, 16), count);
}
// Layout for types whose indicators stand apart from their values: two pointers at bytes 8 and 16,
// then the count at byte 24.
void expectRef(const zrhxCallArg& item, const void* indicators, const void* values, int32_t count) {
    EXPECT_EQ(pointerAt(item, 8), indicators);
    EXPECT_EQ(pointerAt(item, 16), values);
    EXPECT_EQ(at<int32_t>(item, 24), count);
}
// A date passed by value lies inside the item, with its indicator at byte 8 and its fields from
// byte 10 on in steps of two.
void expectDate(const zrhxCallArg& item, int8_t indicator, int16_t year, uint16_t month, uint16_t day) {
    EXPECT_EQ(at<int8_t>(item, 8), indicator);
    EXPECT_EQ(at<int16_t>(item, 10), year);
    EXPECT_EQ(at<uint16_t>(item, 12), month);
    EXPECT_EQ(at<uint16_t>(item, 14), day);
}
// Times and timestamps share this form. The 16 bytes from byte 12 are compared as one block, so a
// difference in any field is found without naming it.
void expectTime(const zrhxCallArg& item, const zrhxTimeValue& value) {
    EXPECT_EQ(at<int8_t>(item, 8), value.indicator);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const unsigned char*>(&item) + 12, &value.time, 16), 0);
}

std::vector<AppenderCase> appenderCases() {
    using V = Values;
    using A = zrhxCallArg;
    // The date, time and timestamp rows all pass the same reference record, whose count is 9: the
    // reference forms must store 1 in its place, while the array forms keep the 9. The IntArray
    // row passes a count of 0 and still expects a complete item with both letters.
    return {
        {"Date", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddDate(l, &v.date); }, 23, 0, u"D",
         [](const A& a, V&) { expectDate(a, -88, 2024, 2, 29); }},
        {"DateRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddDateRef(l, &v.ref); }, 23, 2, u"D",
         [](const A& a, V& v) { expectRef(a, v.ind, v.dates, 1); }},
        {"DateArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddDateArray(l, &v.ref); }, 23, 1, u"[D",
         [](const A& a, V& v) { expectRef(a, v.ind, v.dates, 9); }},
        {"Time", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddTime(l, &v.time); }, 24, 0, u"T",
         [](const A& a, V& v) { expectTime(a, v.time); }},
        {"TimeRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddTimeRef(l, &v.ref); }, 24, 2, u"T",
         [](const A& a, V& v) { expectRef(a, v.ind, v.dates, 1); }},
        {"TimeArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddTimeArray(l, &v.ref); }, 24, 1, u"[T",
         [](const A& a, V& v) { expectRef(a, v.ind, v.dates, 9); }},
        {"TimeStamp", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddTimeStamp(l, &v.stamp); }, 25, 0, u"S",
         [](const A& a, V& v) { expectTime(a, v.stamp); }},
        {"TimeStampRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddTimeStampRef(l, &v.ref); }, 25, 2, u"S",
         [](const A& a, V& v) { expectRef(a, v.ind, v.dates, 1); }},
        {"TimeStampArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddTimeStampArray(l, &v.ref); }, 25, 1,
         u"[S", [](const A& a, V& v) { expectRef(a, v.ind, v.dates, 9); }},
        {"HX3String", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddHX3String(l, &v.hx3[0]); }, 9, 0, u"X",
         [](const A& a, V& v) { expectHandle(a, &v.hx3[0], 0); }},
        {"HX3StringRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddHX3StringRef(l, &v.hx3[1]); }, 9, 2, u"X",
         [](const A& a, V& v) { expectHandle(a, &v.hx3[1], 1); }},
        {"HX3StringArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddHX3StringArray(l, v.hx3, 2); }, 9, 1,
         u"[X", [](const A& a, V& v) { expectHandle(a, v.hx3, 2); }},
        {"Binary", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddBinary(l, &v.chars[0]); }, 29, 0, u"B",
         [](const A& a, V& v) { expectHandle(a, &v.chars[0], 0); }},
        {"BinaryRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddBinaryRef(l, &v.chars[1]); }, 29, 2, u"B",
         [](const A& a, V& v) { expectHandle(a, &v.chars[1], 1); }},
        {"BinaryArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddBinaryArray(l, v.chars, 2); }, 29, 1, u"[B",
         [](const A& a, V& v) { expectHandle(a, v.chars, 2); }},
        {"String", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddString(l, &v.nationals[0]); }, 11, 0, u"N",
         [](const A& a, V& v) { expectHandle(a, &v.nationals[0], 0); }},
        {"StringRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddStringRef(l, &v.nationals[1]); }, 11, 2, u"N",
         [](const A& a, V& v) { expectHandle(a, &v.nationals[1], 1); }},
        {"StringArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddStringArray(l, v.nationals, 2); }, 11, 1,
         u"[N", [](const A& a, V& v) { expectHandle(a, v.nationals, 2); }},
        {"CharString", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddCharString(l, &v.chars[0]); }, 10, 0, u"C",
         [](const A& a, V& v) { expectHandle(a, &v.chars[0], 0); }},
        {"CharStringRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddCharStringRef(l, &v.chars[1]); }, 10, 2,
         u"C", [](const A& a, V& v) { expectHandle(a, &v.chars[1], 1); }},
        {"CharStringArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddCharStringArray(l, v.chars, 2); }, 10,
         1, u"[C", [](const A& a, V& v) { expectHandle(a, v.chars, 2); }},
        {"Double", [](zrhxCallArgs* l, V&) { return zrhxCallArgsAddDouble(l, -2.5, -89); }, 8, 0, u"F",
         [](const A& a, V&) {
             // The indicator takes one byte at 8 and the double starts at 16, which leaves it
             // aligned to eight bytes.
             EXPECT_EQ(at<int8_t>(a, 8), -89);
             EXPECT_EQ(at<double>(a, 16), -2.5);
         }},
        {"DoubleRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddDoubleRef(l, &v.d, &v.ind[1]); }, 8, 2, u"F",
         [](const A& a, V& v) { expectRef(a, &v.ind[1], &v.d, 1); }},
        {"DoubleArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddDoubleArray(l, &v.d, v.ind, 4); }, 8, 1,
         u"[F", [](const A& a, V& v) { expectRef(a, v.ind, &v.d, 4); }},
        {"Int", [](zrhxCallArgs* l, V&) { return zrhxCallArgsAddInt(l, -123456, -1); }, 3, 0, u"I",
         [](const A& a, V&) {
             // A 32-bit value starts already at byte 12, unlike the 64-bit ones at byte 16.
             EXPECT_EQ(at<int8_t>(a, 8), -1);
             EXPECT_EQ(at<int32_t>(a, 12), -123456);
         }},
        {"IntRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddIntRef(l, &v.i, &v.ind[2]); }, 3, 2, u"I",
         [](const A& a, V& v) { expectRef(a, &v.ind[2], &v.i, 1); }},
        {"IntArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddIntArray(l, &v.i, v.ind, 0); }, 3, 1, u"[I",
         [](const A& a, V& v) { expectRef(a, v.ind, &v.i, 0); }},
        {"BigInt", [](zrhxCallArgs* l, V&) { return zrhxCallArgsAddBigInt(l, INT64_MIN + 1, -62); }, 4, 0, u"J",
         [](const A& a, V&) {
             // The value needs all 64 bits, so a store that cut it to 32 would be noticed.
             EXPECT_EQ(at<int8_t>(a, 8), -62);
             EXPECT_EQ(at<int64_t>(a, 16), INT64_MIN + 1);
         }},
        {"BigIntRef", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddBigIntRef(l, &v.j, &v.ind[3]); }, 4, 2, u"J",
         [](const A& a, V& v) { expectRef(a, &v.ind[3], &v.j, 1); }},
        {"BigIntArray", [](zrhxCallArgs* l, V& v) { return zrhxCallArgsAddBigIntArray(l, &v.j, v.ind, 2); }, 4, 1,
         u"[J", [](const A& a, V& v) { expectRef(a, v.ind, &v.j, 2); }},
    };
}

TEST_F(CallArgsAppendTest, EveryAppenderStoresItsTypeModeLettersAndValue) {
    auto cases = appenderCases();
    // Ten types in three forms each. A row added or removed has to be matched here and in the
    // totals at the end.
    EXPECT_EQ(cases.size(), 30u);
    Values values;
    zrhxCallArgs* all = zrhxCallArgsCreate(gcb());
    // Grows by the letters of each case and is compared with the signature of the common list at
    // the end.
    std::u16string signature = u"(";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
        EXPECT_EQ(c.add(list, values), 0u);
        // Asserted because the checks below read the first item.
        ASSERT_EQ(list->count, 1);
        EXPECT_EQ(list->items[0].type, c.type);
        EXPECT_EQ(list->items[0].flags, c.flags);
        EXPECT_EQ(signatureOf(list), u"(" + c.letters);
        c.check(list->items[0], values);
        zrhxCallArgsDestroy(list);

        // Appended after others the same item is made.
        EXPECT_EQ(c.add(all, values), 0u);
        signature += c.letters;
        // Fetched anew after each append, since a growing list may move its items; a reference
        // kept from an earlier round could be stale.
        const zrhxCallArg& item = all->items[all->count - 1];
        EXPECT_EQ(item.type, c.type);
        EXPECT_EQ(item.flags, c.flags);
        c.check(item, values);
    }
    EXPECT_EQ(all->count, 30);
    // Thirty items fill the array exactly, so a change in how it grows shows up here.
    EXPECT_EQ(all->capacity, 30);
    EXPECT_EQ(signatureOf(all), signature);
    zrhxCallArgsDestroy(all);
}

TEST_F(CallArgsAppendTest, ReferenceRecordsAreCopiedWholeAndOnlyTheirCountOverwritten) {
    zrhxIndicator indicator = 5;
    tagZRRK_DATE_STRUCT date{1, 2, 3};
    // The count of 42 has nothing to do with the single date behind the pointer; it only has to be
    // told apart from the 1 of a reference.
    const zrhxValueRef ref{&indicator, &date, 42, 0};
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    zrhxCallArgsAddDateRef(list, &ref);
    zrhxCallArgsAddTimeStampArray(list, &ref);
    // The same record gives 1 by reference and 42 as an array, with both pointers unchanged.
    expectRef(list->items[0], &indicator, &date, 1);
    expectRef(list->items[1], &indicator, &date, 42);
    EXPECT_EQ(ref.count, 42);  // the caller's record is not changed
    zrhxCallArgsDestroy(list);
}

TEST_F(CallArgsAppendTest, AFailedSignatureAppendLeavesTheListAsItWas) {
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    // Makes the array of items exist beforehand. Otherwise the allocation failing in the loop
    // could be that of the array and not that of the signature.
    zrhxCallArgsAddInt(list, 1, 0);  // the array has room from now on
    // A copy by value, used to compare the first item byte for byte after each failure.
    const zrhxCallArg first = list->items[0];

    // One appender of each kind: by value, by reference, and the arrays whose
    // "[" comes before their letter.
    int32_t value = 0;
    zrhxIndicator indicator = 0;
    const zrhxValueRef ref{&indicator, &value, 1, 0};
    // The string array passes a null pointer with a count of 3. That is enough here, as each of
    // these calls is meant to fail and none of the strings is needed.
    const std::function<uint32_t()> appenders[] = {
        [&] { return zrhxCallArgsAddBigInt(list, 2, 0); },
        [&] { return zrhxCallArgsAddIntRef(list, &value, &indicator); },
        [&] { return zrhxCallArgsAddIntArray(list, &value, &indicator, 1); },
        [&] { return zrhxCallArgsAddDateArray(list, &ref); },
        [&] { return zrhxCallArgsAddHX3StringArray(list, nullptr, 3); },
    };
    for (const auto& append : appenders) {
        kernel.failAllocation(1);  // the text of the letters
        // The failure comes back as the return value and the program goes on, so a caller has to
        // look at the result of each append.
        EXPECT_EQ(append(), 0x803FC002u);
        // Lifted before the checks, so that nothing they do can meet the failure.
        kernel.failAllocation(0);
        EXPECT_EQ(list->count, 1);
        // For the array forms this also shows that no single "[" was left behind, which would
        // change the meaning of the next letter.
        EXPECT_EQ(signatureOf(list), u"(I");
        EXPECT_EQ(std::memcmp(&list->items[0], &first, sizeof first), 0);
        // Reads one item beyond the count, which is within the array only because of the room made
        // by the first append.
        EXPECT_EQ(list->items[1].type, 0u);  // the unused item is empty
        EXPECT_EQ(list->items[1].flags, 0u);
    }
    // The same appender then adds its argument whole.
    EXPECT_EQ(zrhxCallArgsAddIntArray(list, &value, &indicator, 1), 0u);
    EXPECT_EQ(signatureOf(list), u"(I[I");
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list->items[1].flags, ZRHX_CALLARG_ARRAY);
    // The failed appends gave their code to the caller alone and reported no message.
    EXPECT_TRUE(program.log().messages().empty());
    zrhxCallArgsDestroy(list);
}

}  // namespace
}  // namespace callargstest
