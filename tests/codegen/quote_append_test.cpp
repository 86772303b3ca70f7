// Appending texts, lists and quoted texts to host string objects, and the
// release of the object when an append fails.
#include <string>

#include "codegen/quote_append.h"
#include "codegen_fixture.h"

namespace codegentest {
namespace {

using AppendTest = CodegenTest;

// A host string object made by hand: only its text and length are read.
zrStringObject handMade(const char16_t* text, int64_t length) {
    zrStringObject o{};
    // The cast only fits the literal to the field's type. The literal must not be written to, so
    // objects made here serve as sources and never as the object appended to.
    o.text = const_cast<char16_t*>(text);
    o.length = length;
    return o;
}

// Each entry is a text and an int32_t length, up to a null text. A length of -1 takes the text to
// its NUL and 0 skips it, so "xyz" adds nothing and "ghij" with 1 adds "g". The null is given its
// pointer type because a bare 0 in a variable argument list need not be as wide as a pointer.
TEST_F(AppendTest, ListsOfTextsSkipEmptyOnesAndTakeNulTerminatedLengths) {
    zrStringObject* o = object(u"<");
    EXPECT_EQ(zrhxAppendWList(o, u"ab", int32_t{2}, u"cdef", int32_t{-1}, u"", int32_t{0}, u"xyz",
                              int32_t{0}, u"ghij", int32_t{1}, u"", int32_t{-1},
                              static_cast<const char16_t*>(nullptr)),
              o);
    EXPECT_EQ(textOf(o), u"<abcdefg");
    EXPECT_EQ(zrhxAppendWList(o, static_cast<const char16_t*>(nullptr)), o);
    EXPECT_EQ(textOf(o), u"<abcdefg");
    EXPECT_EQ(zrhxAppendWList(nullptr, u"ab", int32_t{2}, static_cast<const char16_t*>(nullptr)), nullptr);
}

TEST_F(AppendTest, ListsOfHostStringsSkipMissingAndEmptyTexts) {
    zrStringObject* o = object();
    zrStringObject* a = object(u"one");
    zrStringObject* empty = object(u"");
    // A null text is skipped although its length says 5, so the length alone does not decide.
    const zrStringObject noText = handMade(nullptr, 5);
    const zrStringObject terminated = handMade(u"two", -1);
    // Five of the six units are taken, which leaves out the "!".
    const zrStringObject counted = handMade(u"three!", 5);
    EXPECT_EQ(zrhxAppendHostStrList(o, a, empty, &noText, &terminated, &counted, a,
                                    static_cast<const zrStringObject*>(nullptr)),
              o);
    EXPECT_EQ(textOf(o), u"onetwothreeone");
    EXPECT_EQ(zrhxAppendHostStrList(nullptr, a, static_cast<const zrStringObject*>(nullptr)), nullptr);
    // The object may appear in its own list.
    EXPECT_EQ(zrhxAppendHostStrList(a, a, a, static_cast<const zrStringObject*>(nullptr)), a);
    // The second entry is read after the first was appended: "one" becomes "oneone", and that
    // doubled text is appended again, giving four copies rather than three.
    EXPECT_EQ(textOf(a), u"oneoneoneone");
}

// Each appender also gets a text with the other's quote, which must come through unchanged.
TEST_F(AppendTest, QuotingAppendersDoubleTheirQuoteOnly) {
    const struct {
        zrStringObject* (*append)(zrStringObject*, const char16_t*, int64_t);
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {zrhxAppendDquotedW, u"say \"hi\"", u"say \"\"hi\"\""},
        {zrhxAppendDquotedW, u"it's", u"it's"},
        {zrhxAppendDquotedW, u"\"", u"\"\""},
        {zrhxAppendDquotedW, u"\"\"", u"\"\"\"\""},
        {zrhxAppendSquotedW, u"it's", u"it''s"},
        {zrhxAppendSquotedW, u"say \"hi\"", u"say \"hi\""},
        {zrhxAppendSquotedW, u"''x", u"''''x"},
        {zrhxAppendSquotedW, u"plain", u"plain"},
    };
    for (const auto& c : cases) {
        zrStringObject* o = object(u"[");
        EXPECT_EQ(c.append(o, c.text.data(), static_cast<int64_t>(c.text.size())), o);
        EXPECT_EQ(textOf(o), u"[" + c.expected) << show(c.text);
        // A negative length takes the text up to its NUL.
        zrStringObject* t = object();
        EXPECT_EQ(c.append(t, c.text.c_str(), -1), t);
        EXPECT_EQ(textOf(t), c.expected) << show(c.text);
    }
}

TEST_F(AppendTest, TerminatedAndHostStringVariants) {
    zrStringObject* o = object();
    EXPECT_EQ(zrhxAppendDquotedWStr(o, u"a\"b"), o);
    EXPECT_EQ(zrhxAppendSquotedWStr(o, u"c'd"), o);
    const zrStringObject other = handMade(u"e\"f'g", -1);
    EXPECT_EQ(zrhxAppendDquotedHostStr(o, &other), o);
    EXPECT_EQ(zrhxAppendSquotedHostStr(o, &other), o);
    // Only the h and the first quote lie within the length of 2, so this append adds h and two
    // quotes.
    const zrStringObject counted = handMade(u"h\"i\"", 2);
    EXPECT_EQ(zrhxAppendDquotedHostStr(o, &counted), o);
    EXPECT_EQ(textOf(o), u"a\"\"bc''de\"\"f'ge\"f''gh\"\"");
}

// Source and target are the same object. The part to quote must be fixed before the first append,
// as the object's length grows while units are added, and it must stay readable if an append moves
// the text. So a"b gains a""b once and no more.
TEST_F(AppendTest, AnObjectQuotesItsOwnText) {
    zrStringObject* o = object(u"a\"b");
    EXPECT_EQ(zrhxAppendDquotedHostStr(o, o), o);
    EXPECT_EQ(textOf(o), u"a\"ba\"\"b");
    zrStringObject* s = object(u"x'y");
    EXPECT_EQ(zrhxAppendSquotedW(s, s->text, s->length), s);
    EXPECT_EQ(textOf(s), u"x'yx''y");
}

TEST_F(AppendTest, NothingToAppendLeavesTheObjectAsItIs) {
    zrStringObject* o = object(u"kept");
    // Taken after the object is made, so that its own allocations do not count.
    const uint64_t before = kernel.allocations();
    EXPECT_EQ(zrhxAppendDquotedW(o, nullptr, 3), o);
    EXPECT_EQ(zrhxAppendDquotedW(o, u"abc", 0), o);
    EXPECT_EQ(zrhxAppendSquotedWStr(o, u""), o);
    EXPECT_EQ(zrhxAppendSquotedWStr(o, nullptr), o);
    EXPECT_EQ(zrhxAppendDquotedHostStr(o, nullptr), o);
    const zrStringObject noText = handMade(nullptr, 3);
    EXPECT_EQ(zrhxAppendSquotedHostStr(o, &noText), o);
    EXPECT_EQ(kernel.allocations(), before) << "no append was made";
    EXPECT_EQ(textOf(o), u"kept");
    EXPECT_EQ(zrhxAppendDquotedW(nullptr, u"abc", 3), nullptr);
    EXPECT_EQ(zrhxAppendSquotedHostStr(nullptr, o), nullptr);
}

// Each append of the host's objects makes one allocation: a text without its
// quote goes in one append, one with it unit by unit.
TEST_F(AppendTest, ATextWithoutItsQuoteGoesInOneAppend) {
    zrStringObject* o = object();
    uint64_t before = kernel.allocations();
    EXPECT_EQ(zrhxAppendDquotedW(o, u"it's plain", -1), o);
    EXPECT_EQ(kernel.allocations() - before, 1u);
    before = kernel.allocations();
    EXPECT_EQ(zrhxAppendSquotedW(o, u"it's", -1), o);
    // The five are i, t, two apostrophes and s.
    EXPECT_EQ(kernel.allocations() - before, 5u);
}

// A failed append anywhere releases the object and gives null; nothing is
// left behind whichever append fails.
TEST_F(AppendTest, AFailedAppendReleasesTheObject) {
    struct Road {
        const char* name;
        zrStringObject* (*run)(zrStringObject*);
        // The number of appends on success, and so of places to fail: three list entries, four
        // units for a""b, five for it''s, one for the text without quotes.
        int appends;
    };
    const Road roads[] = {
        {"list", [](zrStringObject* o) {
             return zrhxAppendWList(o, u"ab", int32_t{2}, u"cd", int32_t{-1}, u"ef", int32_t{2},
                                    static_cast<const char16_t*>(nullptr));
         }, 3},
        {"double quotes", [](zrStringObject* o) { return zrhxAppendDquotedW(o, u"a\"b", 3); }, 4},
        {"apostrophes", [](zrStringObject* o) { return zrhxAppendSquotedWStr(o, u"it's"); }, 5},
        {"plain", [](zrStringObject* o) { return zrhxAppendDquotedWStr(o, u"plain"); }, 1},
    };
    for (const auto& road : roads) {
        for (int nth = 1; nth <= road.appends; ++nth) {
            SCOPED_TRACE(std::string(road.name) + " failing append " + std::to_string(nth));
            zrStringObject* o = object(u"x");
            // Set after the object exists, so the nth allocation is the nth append of the road.
            kernel.failAllocation(static_cast<uint64_t>(nth));
            EXPECT_EQ(road.run(o), nullptr);
            kernel.failAllocation(0);
            // The failed road has already released the object, so the fixture must not be left
            // holding it.
            forget(o);
            EXPECT_EQ(strings.liveObjects(), 0);
            EXPECT_EQ(kernel.liveBlocks(pool), 0u);
        }
        zrStringObject* o = object(u"x");
        EXPECT_EQ(road.run(o), o) << road.name;
        forget(o);
        // Released by hand, so that the next road's counts of live objects and blocks start from
        // zero.
        zrRelease(o);
    }
}

TEST_F(AppendTest, AFailureInTheMiddleOfAHostStringListReleasesTheObject) {
    zrStringObject* o = object(u"x");
    zrStringObject* a = object(u"one");
    zrStringObject* b = object(u"two");
    // The append of a succeeds and that of b fails. Only the target is released: the two objects
    // still alive are the sources a and b, which the list call does not own.
    kernel.failAllocation(2);
    EXPECT_EQ(zrhxAppendHostStrList(o, a, b, a, static_cast<const zrStringObject*>(nullptr)), nullptr);
    kernel.failAllocation(0);
    forget(o);
    EXPECT_EQ(strings.liveObjects(), 2);
    EXPECT_EQ(textOf(a), u"one");
}

}  // namespace
}  // namespace codegentest
