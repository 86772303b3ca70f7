// Assigning by name to the bound values of the current frame, and freeing
// the lists of one frame or of all frames.
#include "binding_fixture.h"

namespace {

using namespace bindtest;
using codegentest::Scope;
using BindingAssign = BindingTest;
using BindingFree = BindingTest;

// The node of each symbol name, from a built frame.
std::vector<zrhxBindNode*> named(const std::vector<zrhxBindNode*>& list, const std::u16string& name) {
    // Nodes come back in list order, and the comparison is exact, so a test can tell the node "x"
    // from the node "X" although an assignment treats them alike. The text is read by its stored
    // length, not up to a terminator.
    std::vector<zrhxBindNode*> out;
    for (zrhxBindNode* n : list)
        if (std::u16string(n->name->text, static_cast<size_t>(n->name->length)) == name) out.push_back(n);
    return out;
}

TEST_F(BindingAssign, EveryNodeOfTheNameIgnoringCase) {
    Scope scope;
    scope.add(u"x", ZRHX_SymVar, ZRHX_TypeInt);
    // Differs from the first symbol in case, kind and type, so one assignment has to reach both a
    // variable and a parameter.
    scope.add(u"X", ZRHX_SymParm, ZRHX_TypeCharString);
    scope.add(u"y", ZRHX_SymVar, ZRHX_TypeInt);
    scope.add(u"xx", ZRHX_SymVar, ZRHX_TypeInt);
    zrhxFrame* frame = push(scope);
    zrhxBindListBuild(zrhx(), gcb());
    auto list = nodes(frame);
    // Asserted, not just expected, because the lookups below index their result with [0] and would
    // read past an empty vector.
    ASSERT_EQ(list.size(), 4u);

    // The argument after the name is its length in units. The node of the int symbol takes "hello"
    // as plain characters, so nothing is converted to the type of the symbol.
    zrhxBindListSetByName(zrhx(), gcb(), u"X", 1, source("hello"));
    EXPECT_EQ(valueOf(named(list, u"x")[0]), "hello");
    EXPECT_EQ(valueOf(named(list, u"X")[0]), "hello");
    EXPECT_EQ(valueOf(named(list, u"y")[0]), "");
    // A name that merely begins with the assigned one is left alone.
    EXPECT_EQ(valueOf(named(list, u"xx")[0]), "");

    // The last assignment is kept.
    zrhxBindListSetByName(zrhx(), gcb(), u"x", 1, source("hi"));
    EXPECT_EQ(valueOf(named(list, u"X")[0]), "hi");
    EXPECT_TRUE(program.log().messages().empty());
}

// The built-in case folding, beyond ASCII; names of other lengths never match.
TEST_F(BindingAssign, NamesCompareByTheBuiltInFolding) {
    Scope scope;
    scope.add(u"\u00E4rger", ZRHX_SymVar, ZRHX_TypeInt);
    scope.add(u"\u03C3", ZRHX_SymVar, ZRHX_TypeInt);
    zrhxFrame* frame = push(scope);
    zrhxBindListBuild(zrhx(), gcb());
    auto list = nodes(frame);
    // The expected values build up from case to case, as the nodes are not reset. The first case
    // writes "1" to one node, the second writes "2" to the other, and the remaining three match
    // neither, so both values stay.
    const struct {
        std::u16string name;
        const char* ae;
        const char* sigma;
    } cases[] = {
        {u"\u00C4RGER", "1", ""},
        {u"\u03A3", "1", "2"},
        {u"\u00C4RGE", "1", "2"},
        {u"\u00C4RGERN", "1", "2"},
        {u"", "1", "2"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(zrhost::toUtf8(c.name.data(), c.name.size()));
        // Each case assigns its own number, so a wrong match in the third case would show as "3"
        // in one of the nodes.
        zrhxBindListSetByName(zrhx(), gcb(), c.name.data(), static_cast<int32_t>(c.name.size()),
                              source(std::to_string(++n)));
        EXPECT_EQ(valueOf(named(list, u"\u00E4rger")[0]), c.ae);
        EXPECT_EQ(valueOf(named(list, u"\u03C3")[0]), c.sigma);
    }
}

// A null source makes the varying value null; a text above 65535 bytes is cut
// at the value's declared length.
TEST_F(BindingAssign, NullAndOverlongSources) {
    Scope scope;
    scope.add(u"v", ZRHX_SymVar, ZRHX_TypeString);
    zrhxFrame* frame = push(scope);
    zrhxBindListBuild(zrhx(), gcb());
    zrhxBindNode* node = nodes(frame)[0];

    // Of the 70000 bytes the first 65535 are kept and the last 4465 dropped; the allocation may
    // not exceed that length either.
    const std::string big(70000, 'q');
    zrhxBindListSetByName(zrhx(), gcb(), u"v", 1, source(big));
    EXPECT_EQ(node->value.curlen, 65535);
    EXPECT_EQ(valueOf(node), big.substr(0, 65535));
    EXPECT_LE(node->value.alloclen, 65535);

    // The fixture hands out a const descriptor, so a copy is changed here. A curlen of -1 marks it
    // null whatever its pointer holds.
    ZRHXC_CHARSTRING null = *source("");
    null.curlen = -1;
    zrhxBindListSetByName(zrhx(), gcb(), u"V", 1, &null);
    EXPECT_EQ(node->value.curlen, -1);
}

// Only the current frame's nodes are assigned.
TEST_F(BindingAssign, OnlyTheCurrentFrame) {
    Scope outer, inner;
    outer.add(u"a", ZRHX_SymVar, ZRHX_TypeInt);
    inner.add(u"a", ZRHX_SymVar, ZRHX_TypeInt);
    zrhxFrame* first = push(outer);
    zrhxBindListBuild(zrhx(), gcb());
    zrhxFrame* second = push(inner);
    zrhxBindListBuild(zrhx(), gcb());
    zrhxBindListSetByName(zrhx(), gcb(), u"a", 1, source("inner"));
    // Each frame has one symbol, so the head of its list is the node to look at. The outer one has
    // the same name and must still be empty.
    EXPECT_EQ(valueOf(first->bindList), "");
    EXPECT_EQ(valueOf(second->bindList), "inner");

    // Popping the inner frame makes the outer one current again, and the same name then reaches
    // the outer node.
    zrhxBindListFree(zrhx(), gcb(), 0);
    zrhxBindListSetByName(zrhx(), gcb(), u"a", 1, source("outer"));
    EXPECT_EQ(valueOf(first->bindList), "outer");
}

// Two ways to have nothing to assign to: a context with no frame pushed, and no context at all.
// Both calls must return without a report.
TEST_F(BindingAssign, NoFrameNoList) {
    zrhxBindListSetByName(zrhx(), gcb(), u"a", 1, source("x"));
    zrhxBindListSetByName(zrhx(), nullptr, u"a", 1, source("x"));
    EXPECT_TRUE(program.log().messages().empty());
}

// A frame with bound values and set scope fields, for the free.
class FreeBench : public BindingTest {
protected:
    // The marker, 0 to 3, gives each frame its own addresses and numbers, so that a free touching
    // the wrong frame can be noticed. The assignment comes while the frame is current and gives
    // the node of "a" a stored value to be freed as well.
    zrhxFrame* filled(Scope& scope, int marker) {
        scope.add(u"a", ZRHX_SymVar, ZRHX_TypeInt);
        scope.add(u"b", ZRHX_SymVar, ZRHX_TypeCharString);
        zrhxFrame* frame = push(scope);
        zrhxBindListBuild(zrhx(), gcb());
        zrhxBindListSetByName(zrhx(), gcb(), u"a", 1, source("value of a"));
        frame->scopeData = &markers[marker];
        frame->scopeLink = &markers[marker];
        frame->scopeValue1 = marker;
        frame->scopeValue2 = marker + 1;
        frame->bindState = 1;
        // A value the free must leave alone; expectCleared looks for it afterwards.
        frame->reserved1[0] = 77;
        return frame;
    }
    // Reads a frame after it was popped, which works because the frames live in an array of the
    // fixture and popping does not destroy them. The cast is there because the table is asked for
    // through a non-const Scope.
    void expectCleared(const zrhxFrame* frame, const Scope& scope) {
        EXPECT_EQ(frame->bindList, nullptr);
        EXPECT_EQ(frame->bindState, 0);
        EXPECT_EQ(frame->scopeData, nullptr);
        EXPECT_EQ(frame->scopeLink, nullptr);
        EXPECT_EQ(frame->scopeValue1, 0);
        EXPECT_EQ(frame->scopeValue2, 0);
        // Kept: the count, the symbol table and the fields the free does not own.
        EXPECT_EQ(frame->boundCount, 2);
        EXPECT_EQ(frame->symbols, const_cast<Scope&>(scope).table());
        EXPECT_EQ(frame->reserved1[0], 77u);
    }
    // Only the addresses of these are used, as recognisable pointers for the scope fields.
    int markers[4]{};
};

TEST_F(FreeBench, OneFramePopsTheInnermost) {
    Scope s0, s1, s2;
    zrhxFrame* f0 = filled(s0, 0);
    filled(s1, 1);
    zrhxFrame* f2 = filled(s2, 2);
    // The three frames are filled alike, so each holds a third of the live blocks and two thirds
    // must remain after one free: 15 blocks would become 10.
    const size_t blocksOfTwo = kernel.liveBlocks(zrhx()->pool) * 2 / 3;
    zrhxBindListFree(zrhx(), gcb(), 0);
    EXPECT_EQ(gcb()->frameDepth, 2);
    expectCleared(f2, s2);
    EXPECT_EQ(kernel.liveBlocks(zrhx()->pool), blocksOfTwo);
    EXPECT_EQ(nodes(f0).size(), 2u);
    EXPECT_EQ(f0->scopeValue1, 0);
    // The marker of this frame is 0, the same as a cleared scopeValue1, so it is this pointer that
    // shows the frame was not cleared.
    EXPECT_EQ(f0->scopeData, &markers[0]);
}

TEST_F(FreeBench, AllFramesEmptyTheStack) {
    Scope s0, s1, s2;
    zrhxFrame* f[] = {filled(s0, 0), filled(s1, 1), filled(s2, 2)};
    const Scope* s[] = {&s0, &s1, &s2};
    zrhxBindListFree(zrhx(), gcb(), 1);
    EXPECT_EQ(gcb()->frameDepth, 0);
    for (int i = 0; i < 3; ++i) expectCleared(f[i], *s[i]);
    EXPECT_EQ(kernel.liveBlocks(zrhx()->pool), 0u);
    EXPECT_EQ(strings.liveObjects(), 0);

    // Freeing on an empty stack must leave the depth at 0 and not take it below, in either mode.
    zrhxBindListFree(zrhx(), gcb(), 1);  // nothing left to pop
    zrhxBindListFree(zrhx(), gcb(), 0);
    EXPECT_EQ(gcb()->frameDepth, 0);
}

// A frame without a list is popped all the same.
TEST_F(BindingFree, AFrameWithoutAList) {
    Scope scope;
    // The frames are pushed but no list is built, so each bindList is still null when the free
    // meets it.
    push(scope);
    push(scope);
    zrhxBindListFree(zrhx(), gcb(), 0);
    EXPECT_EQ(gcb()->frameDepth, 1);
    // Without a context even the free of all frames has nothing to work on, and the remaining
    // frame stays.
    zrhxBindListFree(zrhx(), nullptr, 1);
    EXPECT_EQ(gcb()->frameDepth, 1);
}

}  // namespace
