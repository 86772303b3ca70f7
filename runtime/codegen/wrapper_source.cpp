/*
 * Writes the C source of a "__mw" function for one method row, compiles it and keeps the module in
 * the row. The addresses of the row's parameter slots go into the source as constants, so the
 * compiled function reads what the slots hold at the time of the call, and one build serves later
 * calls with other values. The return type picks the function's head and result arguments, and
 * each slot's type and flags pick its argument text. The slots must therefore keep their
 * addresses, types and flags while the module is in use.
 */
#include "codegen/wrapper_source.h"

#include <cstddef>

#include "strings/kernel_global.h"
#include "zr/cc.h"
#include "zr/stream.h"

namespace {

constexpr int32_t kDeclaration = 0;
constexpr int32_t kBody = 1;

constexpr char16_t kExtension[] = u"zrfileio";
constexpr char16_t kFileRef[] = u"mw_code";
constexpr uint64_t kRecordLength = 1024;

// The compiler options every wrapper is built with.
constexpr int32_t kOption49 = 49;
constexpr int32_t kOption42 = 42;

constexpr const char* kHeadIndicator = " __mw(void *__gcb, __f __ff, int8_t * __retind)\n";
constexpr const char* kHeadNone = " __mw(void *__gcb, __f __ff)\n";
constexpr const char* kHeadTarget = " __mw(void *__gcb, __f __ff, void *__ret)\n";
constexpr const char* kHeadTargetIndicator = " __mw(void *__gcb, __f __ff, void * __ret, int8_t * __retind)\n";

// These texts and resultArgs are given to zrccPrintf as the format, so they must hold no percent
// sign. The bracket stays open for the arguments that writeSource adds.
constexpr const char* kCallWithResult = "ret = (*(__ff))(__gcb";
constexpr const char* kCall = "(*(__ff))(__gcb";

// How the wrapper of one return type is written.
struct ReturnShape {
    const char* cType;
    const char* head;
    bool hasResult;          // a result variable that the wrapper returns
    const char* call;
    const char* resultArgs;  // null when the method gets none
};

bool shapeOf(int32_t returnType, ReturnShape* shape) {
    switch (returnType) {
        case ZRHX_TypeInt:
            *shape = {"int32_t", kHeadIndicator, true, kCallWithResult, ", __retind"};
            return true;
        case ZRHX_TypeBigInt:
            *shape = {"int64_t", kHeadIndicator, true, kCallWithResult, ", __retind"};
            return true;
        case ZRHX_TypeDouble:
            *shape = {"double", kHeadIndicator, true, kCallWithResult, ", __retind"};
            return true;
        // The one shape with both a target and a result variable: __ret is passed on, and the
        // pointer that the method returns is handed back.
        case ZRHX_TypeObj:
            *shape = {"struct ZRHXC_OBJ_EXEC *", kHeadTarget, true, kCallWithResult, ", __ret"};
            return true;
        case ZRHX_TypeHX3String:
        case ZRHX_TypeString:
        case ZRHX_TypeBinary:
            *shape = {"void", kHeadTarget, false, kCall, ", __ret"};
            return true;
        case ZRHX_TypeNone:
            *shape = {"void", kHeadNone, false, kCall, nullptr};
            return true;
        case ZRHX_TypeDate:
        case ZRHX_TypeTime:
        case ZRHX_TypeTimeStamp:
            *shape = {"void", kHeadTargetIndicator, false, kCall, ", __ret, __retind"};
            return true;
        default:
            return false;
    }
}

// The three templates of a slot type: by value, by reference, array.
struct SlotTexts {
    // The value and reference texts take two addresses, data then indicator; the array text takes
    // a third, that of an int. writeNumber passes them in this order, so each template must keep
    // it.
    const char* value;
    const char* reference;
    const char* array;
};

void* at(zrhxCallArg* slot, size_t offset) {
    return reinterpret_cast<unsigned char*>(slot) + offset;
}

// By value, the text points at the data inside the slot; otherwise offset 16 holds a pointer that
// the wrapper reads at each call. For an int slot at 0x1000 the value text gets 0x100C (offset 12)
// and 0x1008 (the indicator). The array flag is tested first, so a slot with both flags is written
// as an array.
void writeNumber(zrccUnit* unit, zrhxCallArg* slot, const SlotTexts& texts, size_t valueOffset) {
    if (slot->flags & ZRHX_CALLARG_ARRAY)
        zrccPrintf(unit, kBody, texts.array, at(slot, 16), at(slot, 8), at(slot, 24));
    else if (slot->flags & ZRHX_CALLARG_BYREF)
        zrccPrintf(unit, kBody, texts.reference, at(slot, 16), at(slot, 8));
    else
        zrccPrintf(unit, kBody, texts.value, at(slot, valueOffset), at(slot, 8));
}

// The slot holds the pointer at offset 8 in both forms, so the by-reference flag changes nothing
// here; an array adds the int at offset 16.
void writeHandle(zrccUnit* unit, zrhxCallArg* slot, const char* single, const char* array) {
    if (slot->flags & ZRHX_CALLARG_ARRAY)
        zrccPrintf(unit, kBody, array, at(slot, 8), at(slot, 16));
    else
        zrccPrintf(unit, kBody, single, at(slot, 8));
}

constexpr SlotTexts kInt{"*(int32_t *)0x%P, (int8_t *)0x%P", "*(int32_t **)0x%P, *(int8_t **)0x%P",
                         "*(int32_t **)0x%P, *(int8_t **)0x%P, *(int *)0x%P"};
constexpr SlotTexts kBigInt{"*(int64_t *)0x%P, (int8_t *)0x%P", "*(int64_t **)0x%P, *(int8_t **)0x%P",
                            "*(int64_t **)0x%P, *(int8_t **)0x%P, *(int *)0x%P"};
constexpr SlotTexts kDouble{"*(double *)0x%P, (int8_t *)0x%P", "*(double **)0x%P, *(int8_t **)0x%P",
                            "*(double **)0x%P, *(int8_t **)0x%P, *(int *)0x%P"};
// Structures go by address even in the value form: the text casts the slot address without reading
// through it, so the method gets a pointer into the slot.
constexpr SlotTexts kDate{"(struct tagZRRK_DATE_STRUCT *)0x%P,(int8_t *)0x%P",
                          "*(struct tagZRRK_DATE_STRUCT **)0x%P,*(int8_t **)0x%P",
                          "*(struct tagZRRK_DATE_STRUCT **)0x%P,*(int8_t **)0x%P, *(int *)0x%P"};
constexpr SlotTexts kTime{"(struct tagZRRK_TIMESTAMP_STRUCT *)0x%P,(int8_t *)0x%P",
                          "*(struct tagZRRK_TIMESTAMP_STRUCT **)0x%P,*(int8_t **)0x%P",
                          "*(struct tagZRRK_TIMESTAMP_STRUCT **)0x%P,*(int8_t **)0x%P, *(int *)0x%P"};

// The parameter's text; a slot of a type without C spelling writes none.
void writeSlot(zrccUnit* unit, zrhxCallArg* slot) {
    switch (slot->type) {
        // The last argument is the offset of by-value data in the slot, which differs by type: 10
        // for a date, 12 for an int or a time, 16 for the eight-byte numbers.
        case ZRHX_TypeInt: writeNumber(unit, slot, kInt, 12); break;
        case ZRHX_TypeBigInt: writeNumber(unit, slot, kBigInt, 16); break;
        case ZRHX_TypeDouble: writeNumber(unit, slot, kDouble, 16); break;
        case ZRHX_TypeHX3String:
            writeHandle(unit, slot, "*(struct _HX3String **)0x%P", "*(struct _HX3String **)0x%P, *(int *)0x%P");
            break;
        case ZRHX_TypeCharString:
        case ZRHX_TypeBinary:
            writeHandle(unit, slot, "*(struct ZRHXC_CHARSTRING **)0x%P",
                        "*(struct ZRHXC_CHARSTRING **)0x%P, *(int *)0x%P");
            break;
        case ZRHX_TypeString:
            writeHandle(unit, slot, "*(struct ZRHXC_STRING **)0x%P", "*(struct ZRHXC_STRING **)0x%P, *(int *)0x%P");
            break;
        case ZRHX_TypeObj: zrccPrintf(unit, kBody, "*(struct ZRHXC_OBJ_EXEC **)0x%P", at(slot, 8)); break;
        case ZRHX_TypeDate: writeNumber(unit, slot, kDate, 10); break;
        case ZRHX_TypeTime:
        case ZRHX_TypeTimeStamp: writeNumber(unit, slot, kTime, 12); break;
        default: break;
    }
}

void writeSource(zrccUnit* unit, const ReturnShape& shape, zrhxNativeMethodRow* row) {
    zrccAppend(unit, kDeclaration, "typedef ", -1);
    zrccAppend(unit, kDeclaration, shape.cType, -1);
    // The variadic type lets one pointer type serve every list of slots. It works because int32_t,
    // int64_t, double and pointers pass through "..." without promotion.
    zrccAppend(unit, kBody, " (*__f)(void *, ...);\n", -1);
    zrccAppend(unit, kDeclaration, shape.cType, -1);
    zrccAppend(unit, kBody, shape.head, -1);
    zrccAppend(unit, kBody, "{\n", -1);
    if (shape.hasResult) {
        zrccAppend(unit, kDeclaration, shape.cType, -1);
        zrccAppend(unit, kBody, " ret;\n", -1);
    }
    // Result arguments come before the parameters. An int method with one by-value int slot gets:
    // ret = (*(__ff))(__gcb, __retind, *(int32_t *)0x..., (int8_t *)0x...);
    zrccPrintf(unit, kBody, shape.call);
    if (shape.resultArgs) zrccPrintf(unit, kBody, shape.resultArgs);
    if (row->paramCount > 0) zrccAppend(unit, kBody, ", ", -1);
    for (int32_t i = 0; i < row->paramCount; ++i) {
        writeSlot(unit, &row->params[i]);
        if (i + 1 < row->paramCount) zrccAppend(unit, kBody, ",", -1);
    }
    zrccAppend(unit, kBody, ");\n", -1);
    if (shape.hasResult) zrccAppend(unit, kBody, "return ret;\n", -1);
    zrccAppend(unit, kBody, "}\n", -1);
}

template <size_t N>
constexpr uint64_t unitsOf(const char16_t (&)[N]) {
    // The array size counts the ending NUL: u"mw_code" has 8 elements and gives 7.
    return N - 1;
}

zrStream* openCodeStream() {
    const zrFileOutputParams file{kFileRef, unitsOf(kFileRef), ZR_FILEIO_MODE_WRITE, 0, kRecordLength, 0};
    const zrExtInstanceParams parameters{kExtension, unitsOf(kExtension), &file, 0, 0};
    return zrCreateExtInstance(hx3::kernel(), &parameters);
}

}  // namespace

extern "C" int32_t zrhxBuildMethodWrapper(zrhxNativeMethodTable* table, int32_t number) {
    if (!table || number < 0 || number >= table->rowCount) return -1;
    zrhxNativeMethodRow* row = zrhxNativeMethodRowAt(table, number);
    ReturnShape shape{};
    // Tested before the unit is created, so an unsupported return type leaves nothing to end.
    if (!shapeOf(row->returnType, &shape)) return -1;
    zrhxGlobalBlock* zrhx = table->zrhx;
    // Once the unit exists, each way out below has to end it.
    zrccUnit* unit = zrhx && zrhx->ccService ? zrccCreateUnit(zrhx->ccService, 0) : nullptr;
    if (!unit) return -1;
    zrccSetOption(unit, kOption49, 1);
    zrccSetOption(unit, kOption42, 3);
    writeSource(unit, shape, row);
    zrStream* stream = openCodeStream();
    if (!stream) {
        zrccEndUnit(unit);
        return -1;
    }
    row->module = zrccCompile(unit, stream, "Method Call");
    zrStreamClose(stream);
    zrRelease(stream);
    if (!row->module) {
        zrccEndUnit(unit);
        return -1;
    }
    // The row goes to the front of the list, and only after a successful compile. It must not be
    // linked already: a second push would overwrite its nextModule and could cut the list or link
    // the row to itself.
    row->nextModule = static_cast<zrhxNativeMethodRow*>(zrhx->wrapperModules);
    zrhx->wrapperModules = row;
    zrccEndUnit(unit);
    return 0;
}
