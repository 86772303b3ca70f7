/* What generated C code does with the runtime: keyword and name services,
 * and an argument list of a native call that no method of the program
 * matches. It prints one line per result. */
#include <hx3/runtime.h>
#include <stdio.h>

/* Mismatches counted by both helpers; hx3main returns it, so 0 means that the results matched. */
static int failures = 0;

static void expectNumber(const char* what, long long got, long long want) {
    printf("%s %lld\n", what, got);
    if (got != want) ++failures;
}

/* Steps through both texts while they agree and stops at the first difference or at the end of
   got. Comparing the units there also catches a got that is too short: "ab" against "abc" stops at
   the terminator and 'c', which counts as a failure. */
static void expectText(const char* what, const char* got, const char* want) {
    const char* g = got;
    const char* w = want;
    printf("%s %s\n", what, got);
    while (*g && *g == *w) ++g, ++w;
    if (*g != *w) ++failures;
}

/* Units of a NUL-terminated UTF-16 text. */
static int32_t units(const char16_t* text) {
    int32_t n = 0;
    while (text[n]) ++n;
    return n;
}

int hx3main(const struct zrKernelTable* table, struct zrhxGcb* gcb) {
    static const char16_t integer[] = u"INTEGER";
    static const char16_t keeps[] = u"keeps";
    static const char16_t quoted[] = u"\"my col\"";
    static const char16_t reserved[] = u"int";
    static const char16_t dotted[] = u"x.y";
    char mangled[64];
    /* An array rather than a pointer to a literal, since normalising rewrites it in place: the
       five units "Abc" with quotes become three, and the lookup below reads just those three. */
    char16_t name[] = u"\"Abc\"";
    const char16_t* text;
    struct zrhxCallArgs* list;
    double values[3] = {1.5, 2.5, 3.5};
    zrhxIndicator indicators[3] = {0, -1, 0};
    int32_t result = 0;
    zrhxIndicator indicator = 0;
    char ascii[32];
    int32_t i;

    expectNumber("kernel", zrhxSetKernelTable(table), 0);

    expectNumber("token INTEGER", zrhxKeywordToken(integer, units(integer)), 325);
    expectNumber("keyword keeps", zrhxNameIsKeyword(keeps, units(keeps)), 0);
    text = zrhxTokenKeyword(296);
    /* Stops at 31 units to leave room for the terminator. With a null text i stays 0, so ascii
       becomes empty and the comparison fails instead of reading through null. */
    for (i = 0; text && text[i] && i < 31; ++i) ascii[i] = (char)text[i];
    ascii[text ? i : 0] = '\0';
    expectText("token 296", ascii, "hx3_options");

    /* The quotes go and the space becomes _0020, its code in four hex digits. The buffer is reused
       by the next two calls, so each result is compared before the next one is made. */
    expectText("mangle quoted", zrhxNameMangle(mangled, quoted, units(quoted)), "__q__my_0020col");
    expectText("mangle reserved", zrhxNameMangle(mangled, reserved, units(reserved)), "__r__int");
    expectText("mangle dotted", zrhxNameMangle(mangled, dotted, units(dotted)), "__e__x_002Ey");
    expectNumber("normalize", zrhxNameNormalize(name, units(name)), 3);
    expectNumber("lookup without scope", zrhxSymLookup(0, name, 3, 1) == 0, 1);

    list = zrhxCallArgsCreate(gcb);
    expectNumber("add int", zrhxCallArgsAddInt(list, 7, 0), 0);
    expectNumber("add double array", zrhxCallArgsAddDoubleArray(list, values, indicators, 3), 0);
    /* No method matches an int and an array of three doubles, so the index is -1; invoking with
       that index must report -1 too. */
    i = zrhxCallArgsResolveInt(list, u"sum");
    expectNumber("resolve", i, -1);
    expectNumber("invoke", zrhxCallArgsInvokeInt(list, i, &result, &indicator), -1);
    zrhxCallArgsDestroy(list);

    printf("%s\n", failures ? "FAILED" : "done");
    return failures;
}
