// The "__mw" wrapper source of each return type and parameter passing,
// exactly as written, how it is handed to the compiler, and the failures of
// the build.
#include <gtest/gtest.h>

#include "native_fixture.h"

namespace nativetest {
namespace {

using WrapperSource = NativeTest;

// The source reaches the compiler as nine numbered pieces that join to the text above. The call's
// opening "(*(__ff))(__gcb" is a piece apart from its ");", since the result and parameter
// arguments of the other tests fall between the two. The return type is a piece of its own,
// written once for the typedef and once for the head.
TEST_F(WrapperSource, NoneWithoutParametersIsWrittenPieceByPiece) {
    addRow(u"m", u"()V", ZRHX_TypeNone);
    zrhxNativeMethodTable* t = table();
    ASSERT_EQ(zrhxBuildMethodWrapper(t, 0), 0);
    std::vector<zrhost::CcService::UnitRecord> units = cc.units();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].source,
              "typedef void (*__f)(void *, ...);\n"
              "void __mw(void *__gcb, __f __ff)\n"
              "{\n"
              "(*(__ff))(__gcb);\n"
              "}\n");
    using Piece = std::pair<int32_t, std::string>;
    EXPECT_EQ(units[0].pieces, (std::vector<Piece>{{0, "typedef "},
                                                   {0, "void"},
                                                   {1, " (*__f)(void *, ...);\n"},
                                                   {0, "void"},
                                                   {1, " __mw(void *__gcb, __f __ff)\n"},
                                                   {1, "{\n"},
                                                   {1, "(*(__ff))(__gcb"},
                                                   {1, ");\n"},
                                                   {1, "}\n"}}));
    EXPECT_EQ(units[0].options, (std::vector<std::pair<int32_t, int32_t>>{{49, 1}, {42, 3}}));
    EXPECT_EQ(units[0].title, "Method Call");
    EXPECT_TRUE(units[0].compiled);
    EXPECT_TRUE(units[0].ended);
    // A successful build shows in two places: the row gets its module, and it becomes the head of
    // the global block's chain of built wrappers.
    EXPECT_NE(row(0)->module, nullptr);
    EXPECT_EQ(program.globalBlock()->wrapperModules, row(0));

    std::vector<zrhost::FileOutput::Opening> openings = files.openings();
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].extension, u"zrfileio");
    EXPECT_EQ(openings[0].fileRef, u"mw_code");
    EXPECT_EQ(openings[0].mode, 1);
    EXPECT_EQ(openings[0].recordLength, 1024u);
    EXPECT_TRUE(openings[0].reservedZero);
    EXPECT_EQ(files.closes(), 1);
    EXPECT_FALSE(files.texts(u"mw_code").empty()) << "the compiler wrote nothing to the code stream";
}

TEST_F(WrapperSource, IntWithOneIntByValue) {
    addRow(u"m", u"(I)I", ZRHX_TypeInt, {{ZRHX_TypeInt}});
    ASSERT_EQ(zrhxBuildMethodWrapper(table(), 0), 0);
    // The wrapper holds the absolute addresses of the slot's fields as hexadecimal constants, so
    // the expected text must be made from the row's slot in place. The int is loaded from offset
    // 12 when the wrapper runs, while the int8_t at offset 8 is passed by address.
    const zrhxCallArg* slot = &row(0)->params[0];
    EXPECT_EQ(lastSource(), "typedef int32_t (*__f)(void *, ...);\n"
                            "int32_t __mw(void *__gcb, __f __ff, int8_t * __retind)\n"
                            "{\n"
                            "int32_t ret;\n"
                            "ret = (*(__ff))(__gcb, __retind, *(int32_t *)0x" + at(slot, 12) + ", (int8_t *)0x" +
                                at(slot, 8) + ");\n"
                            "return ret;\n"
                            "}\n");
}

// The head and body of every return type, without parameters.
struct ReturnCase {
    int32_t type;
    const char* source;
};

class WrapperReturns : public NativeTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(WrapperReturns, HeadResultAndCall) {
    // The signature ends in V even for the cases that return a value, so the expected heads can
    // only follow from the row's return type, not from the signature text.
    addRow(u"m", u"()V", GetParam().type);
    ASSERT_EQ(zrhxBuildMethodWrapper(table(), 0), 0);
    EXPECT_EQ(lastSource(), GetParam().source);
}

// Int, BigInt and Double come back through ret and pass __retind on; Obj comes back through ret
// but passes __ret. The two string types and Binary return void and pass __ret, the date and time
// types return void and pass both, and None passes neither. Blanks count too: the head has "void
// *__ret" alone but "void * __ret" before __retind.
INSTANTIATE_TEST_SUITE_P(
    EveryReturnType, WrapperReturns,
    ::testing::Values(
        ReturnCase{ZRHX_TypeInt, "typedef int32_t (*__f)(void *, ...);\n"
                                 "int32_t __mw(void *__gcb, __f __ff, int8_t * __retind)\n{\nint32_t ret;\n"
                                 "ret = (*(__ff))(__gcb, __retind);\nreturn ret;\n}\n"},
        ReturnCase{ZRHX_TypeBigInt, "typedef int64_t (*__f)(void *, ...);\n"
                                    "int64_t __mw(void *__gcb, __f __ff, int8_t * __retind)\n{\nint64_t ret;\n"
                                    "ret = (*(__ff))(__gcb, __retind);\nreturn ret;\n}\n"},
        ReturnCase{ZRHX_TypeDouble, "typedef double (*__f)(void *, ...);\n"
                                    "double __mw(void *__gcb, __f __ff, int8_t * __retind)\n{\ndouble ret;\n"
                                    "ret = (*(__ff))(__gcb, __retind);\nreturn ret;\n}\n"},
        ReturnCase{ZRHX_TypeObj, "typedef struct ZRHXC_OBJ_EXEC * (*__f)(void *, ...);\n"
                                 "struct ZRHXC_OBJ_EXEC * __mw(void *__gcb, __f __ff, void *__ret)\n{\n"
                                 "struct ZRHXC_OBJ_EXEC * ret;\n"
                                 "ret = (*(__ff))(__gcb, __ret);\nreturn ret;\n}\n"},
        ReturnCase{ZRHX_TypeHX3String, "typedef void (*__f)(void *, ...);\n"
                                       "void __mw(void *__gcb, __f __ff, void *__ret)\n{\n"
                                       "(*(__ff))(__gcb, __ret);\n}\n"},
        ReturnCase{ZRHX_TypeString, "typedef void (*__f)(void *, ...);\n"
                                    "void __mw(void *__gcb, __f __ff, void *__ret)\n{\n"
                                    "(*(__ff))(__gcb, __ret);\n}\n"},
        ReturnCase{ZRHX_TypeBinary, "typedef void (*__f)(void *, ...);\n"
                                    "void __mw(void *__gcb, __f __ff, void *__ret)\n{\n"
                                    "(*(__ff))(__gcb, __ret);\n}\n"},
        ReturnCase{ZRHX_TypeNone, "typedef void (*__f)(void *, ...);\n"
                                  "void __mw(void *__gcb, __f __ff)\n{\n(*(__ff))(__gcb);\n}\n"},
        ReturnCase{ZRHX_TypeDate, "typedef void (*__f)(void *, ...);\n"
                                  "void __mw(void *__gcb, __f __ff, void * __ret, int8_t * __retind)\n{\n"
                                  "(*(__ff))(__gcb, __ret, __retind);\n}\n"},
        ReturnCase{ZRHX_TypeTime, "typedef void (*__f)(void *, ...);\n"
                                  "void __mw(void *__gcb, __f __ff, void * __ret, int8_t * __retind)\n{\n"
                                  "(*(__ff))(__gcb, __ret, __retind);\n}\n"},
        ReturnCase{ZRHX_TypeTimeStamp, "typedef void (*__f)(void *, ...);\n"
                                       "void __mw(void *__gcb, __f __ff, void * __ret, int8_t * __retind)\n{\n"
                                       "(*(__ff))(__gcb, __ret, __retind);\n}\n"}));

// The text of one parameter slot: its template with the addresses of the
// slot's fields at the offsets given, in order.
struct SlotCase {
    uint32_t type;
    uint32_t flags;
    const char* text;  // "%P" stands for each address
    // Byte offsets from the start of the slot, one for each "%P" and in the same order as they
    // stand in the text.
    std::vector<size_t> offsets;
};

class WrapperSlots : public NativeTest, public ::testing::WithParamInterface<SlotCase> {
protected:
    // Copies the template and puts the address of the next offset in place of each "%P". With {12,
    // 8} the first becomes the slot's address plus 12 and the second the address plus 8; the "0x"
    // comes from the template.
    static std::string expand(const SlotCase& c, const zrhxCallArg* slot) {
        std::string out;
        size_t next = 0;
        for (const char* p = c.text; *p; ++p) {
            if (p[0] == '%' && p[1] == 'P') {
                // The checked access throws when the template has more "%P" than offsets, so a
                // wrong table entry fails its test instead of reading past the vector.
                out += at(slot, c.offsets.at(next++));
                ++p;
            } else {
                out += *p;
            }
        }
        // The opposite mistake, offsets left over, would otherwise pass unnoticed.
        EXPECT_EQ(next, c.offsets.size());
        return out;
    }
};

TEST_P(WrapperSlots, ParameterTextCompiles) {
    addRow(u"m", u"(?)V", ZRHX_TypeNone, {{GetParam().type, GetParam().flags}});
    ASSERT_EQ(zrhxBuildMethodWrapper(table(), 0), 0) << "the wrapper did not compile";
    EXPECT_EQ(lastSource(), "typedef void (*__f)(void *, ...);\n"
                            "void __mw(void *__gcb, __f __ff)\n{\n"
                            "(*(__ff))(__gcb, " + expand(GetParam(), &row(0)->params[0]) + ");\n}\n");
}

constexpr uint32_t kArray = ZRHX_CALLARG_ARRAY;
// Together with kArray it changes nothing: the type 3 case with both flags expects the same text
// as with kArray alone.
constexpr uint32_t kRef = ZRHX_CALLARG_BYREF;

// By value, numbers are loaded from the slot itself, at offset 12 for the 4-byte int and 16 for
// the 8-byte types. By reference or as an array the slot holds pointers at 16 and 8, and both are
// loaded; an array adds the int at 24. Types 9, 10, 11 and 29 have a single pointer at 8 and no
// int8_t, so their array int sits at 16. Type 13 gets no int even as an array. By value, types 23
// to 25 pass the address of the struct inside the slot.
INSTANTIATE_TEST_SUITE_P(
    EveryTypeAndPassing, WrapperSlots,
    ::testing::Values(
        SlotCase{3, 0, "*(int32_t *)0x%P, (int8_t *)0x%P", {12, 8}},
        SlotCase{3, kRef, "*(int32_t **)0x%P, *(int8_t **)0x%P", {16, 8}},
        SlotCase{3, kArray, "*(int32_t **)0x%P, *(int8_t **)0x%P, *(int *)0x%P", {16, 8, 24}},
        SlotCase{3, kArray | kRef, "*(int32_t **)0x%P, *(int8_t **)0x%P, *(int *)0x%P", {16, 8, 24}},
        SlotCase{4, 0, "*(int64_t *)0x%P, (int8_t *)0x%P", {16, 8}},
        SlotCase{4, kRef, "*(int64_t **)0x%P, *(int8_t **)0x%P", {16, 8}},
        SlotCase{4, kArray, "*(int64_t **)0x%P, *(int8_t **)0x%P, *(int *)0x%P", {16, 8, 24}},
        SlotCase{8, 0, "*(double *)0x%P, (int8_t *)0x%P", {16, 8}},
        SlotCase{8, kRef, "*(double **)0x%P, *(int8_t **)0x%P", {16, 8}},
        SlotCase{8, kArray, "*(double **)0x%P, *(int8_t **)0x%P, *(int *)0x%P", {16, 8, 24}},
        SlotCase{9, 0, "*(struct _HX3String **)0x%P", {8}},
        SlotCase{9, kRef, "*(struct _HX3String **)0x%P", {8}},
        SlotCase{9, kArray, "*(struct _HX3String **)0x%P, *(int *)0x%P", {8, 16}},
        SlotCase{10, 0, "*(struct ZRHXC_CHARSTRING **)0x%P", {8}},
        SlotCase{10, kArray, "*(struct ZRHXC_CHARSTRING **)0x%P, *(int *)0x%P", {8, 16}},
        SlotCase{29, kRef, "*(struct ZRHXC_CHARSTRING **)0x%P", {8}},
        SlotCase{29, kArray, "*(struct ZRHXC_CHARSTRING **)0x%P, *(int *)0x%P", {8, 16}},
        SlotCase{11, 0, "*(struct ZRHXC_STRING **)0x%P", {8}},
        SlotCase{11, kRef, "*(struct ZRHXC_STRING **)0x%P", {8}},
        SlotCase{11, kArray, "*(struct ZRHXC_STRING **)0x%P, *(int *)0x%P", {8, 16}},
        SlotCase{13, 0, "*(struct ZRHXC_OBJ_EXEC **)0x%P", {8}},
        SlotCase{13, kArray, "*(struct ZRHXC_OBJ_EXEC **)0x%P", {8}},
        SlotCase{13, kRef, "*(struct ZRHXC_OBJ_EXEC **)0x%P", {8}},
        SlotCase{23, 0, "(struct tagZRRK_DATE_STRUCT *)0x%P,(int8_t *)0x%P", {10, 8}},
        SlotCase{23, kRef, "*(struct tagZRRK_DATE_STRUCT **)0x%P,*(int8_t **)0x%P", {16, 8}},
        SlotCase{23, kArray, "*(struct tagZRRK_DATE_STRUCT **)0x%P,*(int8_t **)0x%P, *(int *)0x%P", {16, 8, 24}},
        SlotCase{24, 0, "(struct tagZRRK_TIMESTAMP_STRUCT *)0x%P,(int8_t *)0x%P", {12, 8}},
        SlotCase{25, 0, "(struct tagZRRK_TIMESTAMP_STRUCT *)0x%P,(int8_t *)0x%P", {12, 8}},
        SlotCase{25, kRef, "*(struct tagZRRK_TIMESTAMP_STRUCT **)0x%P,*(int8_t **)0x%P", {16, 8}},
        SlotCase{24, kArray, "*(struct tagZRRK_TIMESTAMP_STRUCT **)0x%P,*(int8_t **)0x%P, *(int *)0x%P",
                 {16, 8, 24}}));

// Two separators are in play: ", " after __gcb and inside a slot's text, but a bare "," between
// one slot and the next. The second parameter's offsets, 16 and 8, count from its own slot p[1].
TEST_F(WrapperSource, ParametersAreSeparatedByACommaWithoutBlank) {
    addRow(u"m", u"(IJ)V", ZRHX_TypeNone, {{ZRHX_TypeInt}, {ZRHX_TypeBigInt}});
    ASSERT_EQ(zrhxBuildMethodWrapper(table(), 0), 0);
    const zrhxCallArg* p = row(0)->params;
    EXPECT_EQ(lastSource(), "typedef void (*__f)(void *, ...);\nvoid __mw(void *__gcb, __f __ff)\n{\n"
                            "(*(__ff))(__gcb, *(int32_t *)0x" + at(&p[0], 12) + ", (int8_t *)0x" + at(&p[0], 8) +
                                ",*(int64_t *)0x" + at(&p[1], 16) + ", (int8_t *)0x" + at(&p[1], 8) + ");\n}\n");
}

// SmallInt has no slot text, yet the build does not refuse it up front: the comma before the
// second slot is still written, giving "__gcb, ,*(int32_t *)". Only the compiler rejects it, so a
// unit with this source exists although the build gives -1.
TEST_F(WrapperSource, SlotOfAnotherTypeWritesOnlyItsComma) {
    addRow(u"m", u"(??I)V", ZRHX_TypeNone, {{ZRHX_TypeSmallInt}, {ZRHX_TypeInt}});
    ASSERT_EQ(zrhxBuildMethodWrapper(table(), 0), -1) << "an empty argument does not compile";
    const zrhxCallArg* p = row(0)->params;
    EXPECT_EQ(lastSource(), "typedef void (*__f)(void *, ...);\nvoid __mw(void *__gcb, __f __ff)\n{\n"
                            "(*(__ff))(__gcb, ,*(int32_t *)0x" + at(&p[1], 12) + ", (int8_t *)0x" + at(&p[1], 8) +
                                ");\n}\n");
    EXPECT_EQ(row(0)->module, nullptr);
    EXPECT_EQ(program.globalBlock()->wrapperModules, nullptr);
}

// The return type is checked before anything is created, so a refused type leaves no unit and no
// stream to clean up. Type 10 is refused here although it has a text as a parameter.
TEST_F(WrapperSource, ReturnTypesWithoutCTypeCreateNoUnit) {
    for (int32_t type : {0, 1, 2, 10, 14, 26, 30, 501}) addRow(u"m", u"()V", type);
    zrhxNativeMethodTable* t = table();
    for (int32_t number = 0; number < t->rowCount; ++number) {
        EXPECT_EQ(zrhxBuildMethodWrapper(t, number), -1) << "return type " << row(number)->returnType;
        EXPECT_EQ(row(number)->module, nullptr);
    }
    EXPECT_TRUE(cc.units().empty());
    EXPECT_TRUE(files.openings().empty());
}

// The switches fail three steps of a build one at a time, in the order it takes them: creating the
// unit, opening the code stream, compiling. Each is turned off before the next is set, so the step
// that failed is known.
TEST_F(WrapperSource, FailuresEndTheUnitAndLeaveTheRowUnbuilt) {
    addRow(u"m", u"()V", ZRHX_TypeNone);
    zrhxNativeMethodTable* t = table();

    cc.failUnits(true);
    EXPECT_EQ(zrhxBuildMethodWrapper(t, 0), -1);
    EXPECT_TRUE(cc.units().empty());
    EXPECT_TRUE(files.openings().empty());
    cc.failUnits(false);

    files.failCreation(true);
    EXPECT_EQ(zrhxBuildMethodWrapper(t, 0), -1);
    // The unit was there before the stream failed, so the build has to end it. Its title is still
    // empty, while the unit of the compile failure below has one.
    ASSERT_EQ(cc.units().size(), 1u);
    EXPECT_TRUE(cc.units()[0].ended);
    EXPECT_EQ(cc.units()[0].title, "") << "compiled without a stream";
    files.failCreation(false);

    cc.failCompiles(true);
    EXPECT_EQ(zrhxBuildMethodWrapper(t, 0), -1);
    // The ended unit of the stream failure stays in the record, so the new one is the second.
    ASSERT_EQ(cc.units().size(), 2u);
    EXPECT_TRUE(cc.units()[1].ended);
    EXPECT_EQ(cc.units()[1].title, "Method Call");
    // This time the stream was open, so the build must let go of it as well as end the unit.
    EXPECT_EQ(files.liveStreams(), 0);
    cc.failCompiles(false);

    EXPECT_EQ(row(0)->module, nullptr);
    EXPECT_EQ(program.globalBlock()->wrapperModules, nullptr);
    // None of the three failures leaves a mark on the row, so it can be built without being added
    // again.
    EXPECT_EQ(zrhxBuildMethodWrapper(t, 0), 0) << "a failed build is tried again";
    EXPECT_NE(row(0)->module, nullptr);
}

// Row 1 is built before row 0 so that build order and row order differ. Each build puts its row at
// the head: the chain is first row 1 alone, then row 0 followed by row 1, whose null nextModule
// ends it.
TEST_F(WrapperSource, BuiltRowsAreChainedNewestFirst) {
    addRow(u"a", u"()V", ZRHX_TypeNone);
    addRow(u"b", u"()I", ZRHX_TypeInt);
    zrhxNativeMethodTable* t = table();
    ASSERT_EQ(zrhxBuildMethodWrapper(t, 1), 0);
    ASSERT_EQ(zrhxBuildMethodWrapper(t, 0), 0);
    EXPECT_EQ(program.globalBlock()->wrapperModules, row(0));
    EXPECT_EQ(row(0)->nextModule, row(1));
    EXPECT_EQ(row(1)->nextModule, nullptr);
    EXPECT_EQ(cc.modules(), 2);
}

}  // namespace
}  // namespace nativetest
