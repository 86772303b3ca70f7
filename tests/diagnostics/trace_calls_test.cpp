/*
 * Checks the trace output of a whole method call and of a plain list of texts, both passed as
 * variadic arguments ended by a null pointer. A test builds symbols, hands them over with their
 * labels and value slots, and compares the lines the recorder caught with the expected ones. How
 * many slots follow a symbol depends on its type, so the walk finds the next label only if the
 * value dump took the right number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/trace_dumps.h"
#include "diagnostics_fixture.h"
#include "diagnostics/vocabulary_names.h"
#include "hx3/values.h"
#include "hx3/vocabulary.h"

namespace diagtest {
namespace {

// Calls go to the logger of this slot and the lines are read back from the recorder of the same
// slot, so both must use the same index.
constexpr int32_t kSlot = 4;

class TraceCalls : public DiagnosticsTest {
protected:
    // The symbol keeps the caller's pointer, so the name must outlive it; the string literals used
    // here do. The flags stay 0, which is why the dumps below expect "flags: none".
    zrhxSymbol make(uint32_t type, const char16_t* name) {
        zrhxSymbol s{};
        s.name = name;
        s.nameLength = static_cast<int32_t>(std::char_traits<char16_t>::length(name));
        s.type = type;
        s.kind = ZRHX_SymParm;
        return s;
    }
    std::vector<std::string> written() { return lines(recorder(kSlot)); }
    // The leading 3 is the level, so an expectation built here also checks that the line was
    // written at level 3.
    static std::string at(const char* lineText, const std::string& text) {
        return std::string("3|") + lineText + "|zrhxlog|" + text;
    }
};

TEST_F(TraceCalls, AMethodWithoutArguments) {
    zrhxTraceMethodCall(logger(kSlot), u"close", nullptr);
    EXPECT_EQ(written(), (std::vector<std::string>{at("465", "method close {{{1"), at("477", "}}}1")}));
}

TEST_F(TraceCalls, EachArgumentIsFramedAndItsValueDumped) {
    zrhxSymbol count = make(ZRHX_TypeInt, u"count");
    zrhxSymbol ratio = make(ZRHX_TypeDouble, u"ratio");
    zrhxSymbol amount = make(ZRHX_TypeDec, u"amount");
    zrhxSymbol when = make(ZRHX_TypeDate, u"when");
    tagZRRK_DATE_STRUCT date{2023, 12, 1};
    // The count and ratio symbols are followed by a value and an indicator, and the date by a
    // pointer and an indicator. The decimal has no slots, so the label arg4 comes straight after
    // its symbol.
    zrhxTraceMethodCall(logger(kSlot), u"Pkg.run", u"arg1", &count, 7, 0, u"arg2", &ratio, 0.5, -1,
                        u"arg3", &amount, u"arg4", &when, &date, 0, nullptr);
    const std::string kind = " kind=Parm";
    // The digit after the braces is the nesting depth: 1 for the call, 2 for an argument. The
    // ratio has indicator -1, so its value 0.5 is not shown.
    EXPECT_EQ(written(), (std::vector<std::string>{
                             at("465", "method Pkg.run {{{1"),
                             at("471", "arg1 {{{2"),
                             at("392", "name=count type=Int" + kind),
                             at("400", "flags: none"),
                             at("182", "val=7 ind=0"),
                             at("473", "}}}2"),
                             at("471", "arg2 {{{2"),
                             at("392", "name=ratio type=Double" + kind),
                             at("400", "flags: none"),
                             at("168", "ind=-1"),
                             at("473", "}}}2"),
                             at("471", "arg3 {{{2"),
                             at("392", "name=amount type=Dec" + kind),
                             at("400", "flags: none"),
                             at("449", "unrecognized type: 5"),
                             at("473", "}}}2"),
                             at("471", "arg4 {{{2"),
                             at("392", "name=when type=Date" + kind),
                             at("400", "flags: none"),
                             at("306", "val=2023-12-01 ind=0"),
                             at("473", "}}}2"),
                             at("477", "}}}1"),
                         }));
}

TEST_F(TraceCalls, ADisabledCallStillWalksItsArguments) {
    // A threshold of 4 shuts out the lines, which are at level 3.
    recorder(kSlot).setThresholds(4, 0);
    zrhxSymbol count = make(ZRHX_TypeInt, u"count");
    zrhxSymbol ratio = make(ZRHX_TypeDouble, u"ratio");
    // Were the slots not taken, the label after them would be misread.
    zrhxTraceMethodCall(logger(kSlot), u"m", u"a", &count, 1, 0, u"b", &ratio, 2.0, 0, nullptr);
    EXPECT_TRUE(written().empty());
    recorder(kSlot).setThresholds(3, 0);
    zrhxTraceMethodCall(logger(kSlot), u"m", u"a", &count, 1, 0, u"b", &ratio, 2.0, 0, nullptr);
    // One line opens the call and one closes it; the two arguments give five each (open, name,
    // flags, value, close), so 1 + 5 + 5 + 1 = 12.
    EXPECT_EQ(written().size(), 12u);
}

TEST_F(TraceCalls, AnArgumentWithoutItsSymbolEndsTheWalk) {
    // The null in the symbol's place ends the walk, so the 1 and 0 after it are not dumped. Both
    // open frames are still closed, which keeps the nesting balanced.
    zrhxTraceMethodCall(logger(kSlot), u"m", u"a", nullptr, 1, 0, nullptr);
    EXPECT_EQ(written(), (std::vector<std::string>{at("465", "method m {{{1"), at("471", "a {{{2"),
                                                  at("473", "}}}2"), at("477", "}}}1")}));
}

TEST_F(TraceCalls, TextLists) {
    // An empty text gets a line of its own; it does not end the list as the null pointer does. The
    // accented letter comes out as two UTF-8 bytes.
    zrhxTraceTexts(logger(kSlot), u"first", u"", u"th\u00e9rd", nullptr);
    EXPECT_EQ(written(), (std::vector<std::string>{at("493", "first"), at("493", ""),
                                                  at("493", "th\xc3\xa9rd")}));
    recorder(kSlot).clear();
    recorder(kSlot).setThresholds(4, 0);
    zrhxTraceTexts(logger(kSlot), u"x", nullptr);
    EXPECT_TRUE(written().empty());
}

TEST_F(TraceCalls, NoLoggerWritesNothing) {
    zrhxSymbol count = make(ZRHX_TypeInt, u"count");
    zrhxTraceMethodCall(nullptr, u"m", u"a", &count, 1, 0, nullptr);
    zrhxTraceTexts(nullptr, u"x", nullptr);
    // Looking at all slots also catches output that went to some other logger.
    for (int32_t slot = 0; slot < ZRHX_LOGGER_COUNT; ++slot) EXPECT_TRUE(recorder(slot).lines().empty());
}

}  // namespace
}  // namespace diagtest
