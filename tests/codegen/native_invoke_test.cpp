// Calling native methods through their compiled wrappers: results of every
// return type, arguments of every passing copied into the slots, repeated
// calls with new values, and the calls that are not made.
#include <gtest/gtest.h>

#include <cstring>

#include "native_fixture.h"

namespace nativetest {
namespace {

using NativeInvoke = NativeTest;

// What the last called test method saw.
struct Seen {
    // Pointers are kept exactly as received, so a test can compare them with the addresses of its
    // own variables and see that the wrapper handed on the same object. A field that the called
    // method does not set keeps the zero value from reset().
    void* gcb = nullptr;
    void* ret = nullptr;
    zrhxIndicator* retind = nullptr;
    int64_t numbers[4] = {};
    double real = 0;
    const void* pointers[4] = {};
    zrhxIndicator indicators[4] = {};
    // Counts entries into a test method. A value of 0 after an invoke shows that the failure came
    // before the call, which the return code alone would not tell.
    int calls = 0;
};
// The test methods are plain functions entered through a compiled wrapper and get no pointer to
// the fixture, so they report through this one global. It outlives a single test, which is why the
// tests here start with reset().
Seen seen;

void reset() { seen = Seen{}; }

// Doubles the value and sets the return indicator to 5. Input, result and both indicators differ
// in the test, so swapped parameters show up: 21 with indicator 7 comes back as 42 with indicator
// 5.
int32_t intMethod(void* gcb, zrhxIndicator* retind, int32_t value, zrhxIndicator* indicator) {
    ++seen.calls;
    seen.gcb = gcb;
    seen.retind = retind;
    seen.numbers[0] = value;
    seen.indicators[0] = *indicator;
    *retind = 5;
    return value * 2;
}

// Adds up the array and then 2 to the power of 40, so a result cut to 32 bits somewhere on the way
// back could not pass. The count must not exceed 4, because each indicator is copied into the four
// elements of seen.indicators.
int64_t bigIntMethod(void* gcb, zrhxIndicator* retind, int64_t* values, zrhxIndicator* indicators, int count) {
    ++seen.calls;
    seen.gcb = gcb;
    seen.retind = retind;
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += values[i];
        seen.indicators[i] = indicators[i];
    }
    seen.numbers[0] = count;
    *retind = -1;
    return sum + (int64_t{1} << 40);
}

// Takes one double as a copy and one through pointers to the caller's variables. The first
// parameter stays unnamed because this method does not record the context.
double doubleMethod(void*, zrhxIndicator* retind, double value, zrhxIndicator* indicator, double* ref,
                    zrhxIndicator* refIndicator) {
    ++seen.calls;
    seen.retind = retind;
    seen.real = value;
    seen.indicators[0] = *indicator;
    // The incoming indicator has to be read before the write below replaces it with 3; the test
    // expects to find the caller's 9 here.
    seen.indicators[1] = *refIndicator;
    *ref = value + 1;
    *refIndicator = 3;
    *retind = 0;
    return value * 1.5;
}

// Lives for the whole program, so the address that objMethod returns stays valid after the call
// and can be compared in the test.
ZRHXC_OBJ_EXEC replacement{nullptr};

// Receives the caller's present object and returns the one to put in its place. Unlike the numeric
// methods, it has no return indicator, and its argument comes without one.
ZRHXC_OBJ_EXEC* objMethod(void*, void* current, ZRHXC_OBJ_EXEC* argument) {
    ++seen.calls;
    seen.ret = current;
    seen.pointers[0] = argument;
    return &replacement;
}

// Returns nothing: the result is written through the target. The three arguments are recorded but
// never dereferenced, which lets the test pass zeroed buffers in place of real strings. The target
// must have room and alignment for an int32_t.
void stringMethod(void* gcb, void* target, _HX3String* value, ZRHXC_STRING* nstr, ZRHXC_CHARSTRING* chars,
                  int count) {
    ++seen.calls;
    seen.gcb = gcb;
    seen.ret = target;
    seen.pointers[0] = value;
    seen.pointers[1] = nstr;
    seen.pointers[2] = chars;
    seen.numbers[0] = count;
    *static_cast<int32_t*>(target) = 42;
}

// Serves rows of three return types, yet it always writes a date structure to the target, so a
// caller must supply at least that much room for each of them.
void dateMethod(void*, void* target, zrhxIndicator* retind, tagZRRK_DATE_STRUCT* date, zrhxIndicator* indicator,
                tagZRRK_TIMESTAMP_STRUCT* time, zrhxIndicator* timeIndicator) {
    ++seen.calls;
    seen.ret = target;
    seen.retind = retind;
    // Packs the parts into one decimal number so that a single comparison checks them all: 2026,
    // 12 and 19 become 20261219, and 2:51:30 in the next line becomes 25130.
    seen.numbers[0] = date->year * 10000 + date->month * 100 + date->day;
    seen.numbers[1] = time->hour * 10000 + time->minute * 100 + time->second;
    seen.numbers[2] = time->fraction;
    seen.indicators[0] = *indicator;
    seen.indicators[1] = *timeIndicator;
    *static_cast<tagZRRK_DATE_STRUCT*>(target) = *date;
    *retind = 0;
}

// Reads just the first date of the array and changes the time through its pointer, so the test can
// tell that the slot refers to the caller's variable.
void timeRefMethod(void*, void* target, zrhxIndicator* retind, tagZRRK_TIMESTAMP_STRUCT* times,
                   zrhxIndicator* indicators, tagZRRK_DATE_STRUCT* date, zrhxIndicator* dateIndicator) {
    ++seen.calls;
    seen.ret = target;
    seen.retind = retind;
    // The hour is recorded before it is overwritten with 23; in the other order the test could not
    // see the 11 that was passed in.
    seen.numbers[0] = times->hour;
    seen.numbers[1] = date->year;
    seen.indicators[0] = *indicators;
    seen.indicators[1] = *dateIndicator;
    times->hour = 23;
    *retind = 1;
}

// With no result there is neither a target nor a return indicator, so the argument follows the
// context directly.
void noneMethod(void* gcb, ZRHXC_OBJ_EXEC* package) {
    ++seen.calls;
    seen.gcb = gcb;
    seen.pointers[0] = package;
}

TEST_F(NativeInvoke, IntByValueCopiesValueAndIndicatorAndStoresTheResult) {
    reset();
    addRow(u"twice", u"(I)I", ZRHX_TypeInt, {{ZRHX_TypeInt}}, {}, method(intMethod));
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddInt(l, 21, 7);
    int32_t number = zrhxCallArgsResolveInt(l, u"twice");
    ASSERT_EQ(number, 0);
    int32_t result = 0;
    zrhxIndicator indicator = 0;
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, number, &result, &indicator), 0);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(indicator, 5);
    EXPECT_EQ(seen.retind, &indicator);
    EXPECT_EQ(seen.gcb, gcb());
    EXPECT_EQ(seen.numbers[0], 21);
    EXPECT_EQ(seen.indicators[0], 7);
    EXPECT_EQ(row(0)->params[0].value.asInt.value, 21) << "the value stays in the slot";
    EXPECT_EQ(row(0)->params[0].type, ZRHX_TypeInt);

    // Edits the item in the list, not the slot in the row. The invoker copies the items into the
    // slots on each call, so the second call sees -4 and yields -8 although nothing was resolved
    // again.
    l->items[0].value.asInt.value = -4;
    l->items[0].value.asInt.indicator = 0;
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, number, &result, &indicator), 0) << "again, without a new resolve";
    EXPECT_EQ(result, -8);
    EXPECT_EQ(seen.numbers[0], -4);
    EXPECT_EQ(seen.indicators[0], 0);
    EXPECT_EQ(seen.calls, 2);
    // One unit after two calls: invoking a row again reuses the module that the resolve built.
    EXPECT_EQ(cc.units().size(), 1u);
}

TEST_F(NativeInvoke, BigIntArrayPassesValuesIndicatorsAndCount) {
    reset();
    addRow(u"sum", u"([J)J", ZRHX_TypeBigInt, {{ZRHX_TypeBigInt, ZRHX_CALLARG_ARRAY}}, {}, method(bigIntMethod));
    table();
    // The third value is 3 times 2 to the power of 33 and does not fit in 32 bits, so the elements
    // must travel at full width. The expected result is 1 + 2 plus that value plus the 2 to the
    // power of 40 that bigIntMethod adds.
    int64_t values[3] = {1, 2, int64_t{3} << 33};
    zrhxIndicator indicators[3] = {0, -1, 2};
    zrhxCallArgs* l = list();
    zrhxCallArgsAddBigIntArray(l, values, indicators, 3);
    ASSERT_EQ(zrhxCallArgsResolveBigInt(l, u"sum"), 0);
    int64_t result = 0;
    zrhxIndicator indicator = 0;
    EXPECT_EQ(zrhxCallArgsInvokeBigInt(l, 0, &result, &indicator), 0);
    EXPECT_EQ(result, 3 + (int64_t{3} << 33) + (int64_t{1} << 40));
    EXPECT_EQ(indicator, -1);
    EXPECT_EQ(seen.numbers[0], 3);
    EXPECT_EQ(seen.indicators[1], -1);
    EXPECT_EQ(seen.indicators[2], 2);
}

TEST_F(NativeInvoke, DoubleByValueAndByReference) {
    reset();
    addRow(u"scale", u"(FF)F", ZRHX_TypeDouble, {{ZRHX_TypeDouble}, {ZRHX_TypeDouble, ZRHX_CALLARG_BYREF}}, {},
           method(doubleMethod));
    table();
    double ref = 0;
    zrhxIndicator refIndicator = 9;
    zrhxCallArgs* l = list();
    zrhxCallArgsAddDouble(l, 2.5, 4);
    zrhxCallArgsAddDoubleRef(l, &ref, &refIndicator);
    ASSERT_EQ(zrhxCallArgsResolveDouble(l, u"scale"), 0);
    double result = 0;
    // Starts at 1 because the method reports 0; an indicator that was never written would
    // otherwise look correct.
    zrhxIndicator indicator = 1;
    EXPECT_EQ(zrhxCallArgsInvokeDouble(l, 0, &result, &indicator), 0);
    // Exact comparison is fine here: 2.5 * 1.5 = 3.75 and 2.5 + 1 = 3.5 have no rounding error in
    // binary.
    EXPECT_EQ(result, 3.75);
    EXPECT_EQ(indicator, 0);
    EXPECT_EQ(seen.real, 2.5);
    EXPECT_EQ(seen.indicators[0], 4);
    EXPECT_EQ(seen.indicators[1], 9);
    EXPECT_EQ(ref, 3.5) << "written through the reference";
    EXPECT_EQ(refIndicator, 3);
}

TEST_F(NativeInvoke, ObjPassesTheCurrentObjectAndReplacesIt) {
    reset();
    addRow(u"swap", u"(P)P", ZRHX_TypeObj, {{ZRHX_TypeObj}}, {}, method(objMethod));
    table();
    ZRHXC_OBJ_EXEC argument{nullptr};
    ZRHXC_OBJ_EXEC current{nullptr};
    zrhxCallArgs* l = list();
    zrhxCallArgsAddPackage(l, &argument);
    ASSERT_EQ(l->items[0].type, ZRHX_CALLARG_PACKAGE);
    ASSERT_EQ(zrhxCallArgsResolveObj(l, u"swap"), 0);
    // The invoker gets the address of this pointer. It passes the old value to the method as the
    // current object and stores the returned one here, so the variable serves as both input and
    // output.
    ZRHXC_OBJ_EXEC* object = &current;
    EXPECT_EQ(zrhxCallArgsInvokeObj(l, 0, &object), 0);
    EXPECT_EQ(object, &replacement);
    EXPECT_EQ(seen.ret, &current);
    EXPECT_EQ(seen.pointers[0], &argument) << "a package argument reaches its slot of type 13";
}

// The string invokers hand the target to the method; each row has the
// same parameters (an HX3 string, a descriptor by reference, an array of
// character strings).
struct TargetCase {
    // The four members must describe the same type: the letter closes the row's signature, this
    // value becomes the row's return type, and the resolver and invoker have to agree with both. A
    // mixed case would fail in the resolve or be refused by the invoker.
    int32_t returnType;
    char16_t letter;
    int32_t (*resolve)(zrhxCallArgs*, const char16_t*);
    int32_t (*invoke)(zrhxCallArgs*, int32_t, void*);
};

class TargetInvokers : public NativeTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetInvokers, MethodWritesThroughTheTarget) {
    reset();
    const TargetCase& c = GetParam();
    addRow(u"text", std::u16string(u"(XN[C)") + c.letter, c.returnType,
           {{ZRHX_TypeHX3String}, {ZRHX_TypeString, ZRHX_CALLARG_BYREF}, {ZRHX_TypeCharString, ZRHX_CALLARG_ARRAY}},
           {}, method(stringMethod));
    table();
    // Opaque storage, since only the addresses are checked. Neither stringMethod nor the test
    // looks inside these buffers.
    alignas(8) unsigned char hx3[64] = {};
    alignas(8) unsigned char nstr[64] = {};
    alignas(8) unsigned char chars[128] = {};
    zrhxCallArgs* l = list();
    zrhxCallArgsAddHX3String(l, reinterpret_cast<_HX3String*>(hx3));
    zrhxCallArgsAddStringRef(l, reinterpret_cast<ZRHXC_STRING*>(nstr));
    zrhxCallArgsAddCharStringArray(l, reinterpret_cast<ZRHXC_CHARSTRING*>(chars), 3);
    ASSERT_EQ(c.resolve(l, u"text"), 0);
    // An int32_t matches what stringMethod writes, whatever string type the row declares, so one
    // check covers all cases.
    int32_t target = 0;
    EXPECT_EQ(c.invoke(l, 0, &target), 0);
    EXPECT_EQ(target, 42);
    EXPECT_EQ(seen.gcb, gcb());
    EXPECT_EQ(seen.ret, &target);
    EXPECT_EQ(seen.pointers[0], hx3);
    EXPECT_EQ(seen.pointers[1], nstr);
    EXPECT_EQ(seen.pointers[2], chars);
    EXPECT_EQ(seen.numbers[0], 3);
}

INSTANTIATE_TEST_SUITE_P(
    StringResults, TargetInvokers,
    ::testing::Values(TargetCase{ZRHX_TypeHX3String, u'X', zrhxCallArgsResolveHX3String, zrhxCallArgsInvokeHX3String},
                      TargetCase{ZRHX_TypeString, u'N', zrhxCallArgsResolveString, zrhxCallArgsInvokeString},
                      TargetCase{ZRHX_TypeBinary, u'B', zrhxCallArgsResolveBinary, zrhxCallArgsInvokeBinary}));

TEST_F(NativeInvoke, DateByValueWithTimeStampByValue) {
    reset();
    const std::pair<int32_t, char16_t> kinds[] = {{ZRHX_TypeDate, u'D'}, {ZRHX_TypeTime, u'T'},
                                                  {ZRHX_TypeTimeStamp, u'S'}};
    // Adds rows 0, 1 and 2 with equal parameters and the same method; they differ in name, closing
    // letter and return type. The loop below relies on this order when it picks the resolver,
    // invoker and name by row number.
    for (auto [type, letter] : kinds)
        addRow(std::u16string(u"day") + letter, std::u16string(u"(DS)") + letter, type,
               {{ZRHX_TypeDate}, {ZRHX_TypeTimeStamp}}, {}, method(dateMethod));
    table();
    // The -2 here and the 3 in the next line are the indicators, which the method must receive
    // along with the copied values.
    const zrhxDateValue date{-2, 0, {2026, 12, 19}};
    const zrhxTimeValue stamp{3, {}, {2026, 12, 19, 2, 51, 30, 123456789}};
    for (int32_t number = 0; number < 3; ++number) {
        zrhxCallArgs* l = list();
        zrhxCallArgsAddDate(l, &date);
        zrhxCallArgsAddTimeStamp(l, &stamp);
        auto resolve = number == 0 ? zrhxCallArgsResolveDate
                                   : number == 1 ? zrhxCallArgsResolveTime : zrhxCallArgsResolveTimeStamp;
        auto invoke = number == 0 ? zrhxCallArgsInvokeDate
                                  : number == 1 ? zrhxCallArgsInvokeTime : zrhxCallArgsInvokeTimeStamp;
        const char16_t* names[] = {u"dayD", u"dayT", u"dayS"};
        ASSERT_EQ(resolve(l, names[number]), number);
        // A date structure is right for the time and timestamp rows too, because dateMethod writes
        // one in every case.
        tagZRRK_DATE_STRUCT target{};
        zrhxIndicator indicator = 8;
        EXPECT_EQ(invoke(l, number, &target, &indicator), 0);
        EXPECT_EQ(seen.ret, &target);
        EXPECT_EQ(seen.retind, &indicator);
        EXPECT_EQ(indicator, 0);
        EXPECT_EQ(target.year, 2026);
        EXPECT_EQ(target.day, 19);
        EXPECT_EQ(seen.numbers[0], 20261219);
        EXPECT_EQ(seen.numbers[1], 25130);
        EXPECT_EQ(seen.numbers[2], 123456789);
        EXPECT_EQ(seen.indicators[0], -2);
        EXPECT_EQ(seen.indicators[1], 3);
    }
    EXPECT_EQ(seen.calls, 3);
}

TEST_F(NativeInvoke, TimeByReferenceWithDateArray) {
    reset();
    addRow(u"late", u"(T[D)T", ZRHX_TypeTime,
           {{ZRHX_TypeTime, ZRHX_CALLARG_BYREF}, {ZRHX_TypeDate, ZRHX_CALLARG_ARRAY}}, {}, method(timeRefMethod));
    table();
    tagZRRK_TIMESTAMP_STRUCT time{0, 0, 0, 11, 0, 0, 0};
    zrhxIndicator timeIndicator = 6;
    tagZRRK_DATE_STRUCT dates[2] = {{1999, 1, 1}, {2000, 2, 2}};
    zrhxIndicator dateIndicators[2] = {-1, 0};
    // Holds pointers to the caller's indicator and time, not copies. That is how the method's
    // write of 23 arrives in the local variable.
    const zrhxValueRef timeRef{&timeIndicator, &time, 1, 0};
    const zrhxValueRef dateRef{dateIndicators, dates, 2, 0};
    zrhxCallArgs* l = list();
    zrhxCallArgsAddTimeRef(l, &timeRef);
    zrhxCallArgsAddDateArray(l, &dateRef);
    ASSERT_EQ(zrhxCallArgsResolveTime(l, u"late"), 0);
    tagZRRK_TIMESTAMP_STRUCT target{};
    zrhxIndicator indicator = 0;
    EXPECT_EQ(zrhxCallArgsInvokeTime(l, 0, &target, &indicator), 0);
    EXPECT_EQ(seen.numbers[0], 11);
    EXPECT_EQ(seen.numbers[1], 1999);
    EXPECT_EQ(seen.indicators[0], 6);
    EXPECT_EQ(seen.indicators[1], -1);
    EXPECT_EQ(time.hour, 23) << "written through the reference";
    EXPECT_EQ(indicator, 1);
}

TEST_F(NativeInvoke, NoneWithAPackageArgument) {
    reset();
    addRow(u"poke", u"(P)V", ZRHX_TypeNone, {{ZRHX_TypeObj}}, {}, method(noneMethod));
    table();
    ZRHXC_OBJ_EXEC package{nullptr};
    zrhxCallArgs* l = list();
    zrhxCallArgsAddPackage(l, &package);
    ASSERT_EQ(zrhxCallArgsResolveNone(l, u"poke"), 0);
    EXPECT_EQ(zrhxCallArgsInvokeNone(l, 0), 0);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.gcb, gcb());
    EXPECT_EQ(seen.pointers[0], &package);
}

TEST_F(NativeInvoke, CallsThatAreNotMade) {
    reset();
    addRow(u"twice", u"(I)I", ZRHX_TypeInt, {{ZRHX_TypeInt}}, {}, method(intMethod));
    addRow(u"big", u"(I)I", ZRHX_TypeBigInt, {{ZRHX_TypeInt}}, {}, method(intMethod));
    // The address of seen was never registered through method(), so the method resolver has no
    // entry point to give back for it. The row can still be built, since the resolve succeeds.
    addRow(u"lost", u"(I)I", ZRHX_TypeInt, {{ZRHX_TypeInt}}, {}, &seen);
    // This row is never resolved below, so it has no module when it is invoked.
    addRow(u"unbuilt", u"(I)I", ZRHX_TypeInt, {{ZRHX_TypeInt}}, {}, method(intMethod));
    table();
    zrhxCallArgs* l = list();
    zrhxCallArgsAddInt(l, 21, 0);
    ASSERT_EQ(zrhxCallArgsResolveInt(l, u"twice"), 0);
    ASSERT_EQ(zrhxCallArgsResolveInt(l, u"big"), 1) << "the return type is not compared";
    ASSERT_EQ(zrhxCallArgsResolveInt(l, u"lost"), 2);
    // Values that no method here produces, so any write to the outputs during a refused call would
    // be noticed.
    int32_t result = -77;
    zrhxIndicator indicator = -77;
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, -1, &result, &indicator), -1) << "a failed resolve";
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, 4, &result, &indicator), -1) << "past the last row";
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, 1, &result, &indicator), -1) << "a row of return type 4";
    EXPECT_EQ(zrhxCallArgsInvokeNone(l, 0), -1) << "a row of return type 3";
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, 2, &result, &indicator), -1) << "no entry point";
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, 3, &result, &indicator), -1) << "no module";
    // Row 0 has been built by now, so this failure shows that the wrapper function is looked up in
    // the module at the time of the invoke, not during the resolve.
    cc.failLookups(true);
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, 0, &result, &indicator), -1) << "no __mw in the module";
    cc.failLookups(false);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(result, -77);
    EXPECT_EQ(indicator, -77);
    // The list holds 21, so a slot that still reads 0 proves that the copying starts after the
    // entry point, the module and the wrapper function have been found.
    EXPECT_EQ(row(2)->params[0].value.asInt.value, 0) << "no slot is written before a failure";
    EXPECT_EQ(row(3)->params[0].value.asInt.value, 0);
    EXPECT_EQ(row(0)->params[0].value.asInt.value, 0);
    // Even a row number from a successful resolve is worthless without the table, since the
    // invoker finds the row through the context.
    gcb()->nativeMethods = nullptr;
    EXPECT_EQ(zrhxCallArgsInvokeInt(l, 0, &result, &indicator), -1) << "no table";
    EXPECT_EQ(seen.calls, 0);
}

}  // namespace
}  // namespace nativetest
