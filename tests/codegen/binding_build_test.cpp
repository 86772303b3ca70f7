// Building the binding list of the current frame: which symbols are bound,
// the nodes made for them, and the ends of the program when a node cannot
// be made.
#include "binding_fixture.h"

namespace {

using namespace bindtest;
using codegentest::caught;
using codegentest::Scope;
using BindingBuild = BindingTest;

// One symbol of each case in a frame of its own: bound or not.
TEST_F(BindingBuild, WhichSymbolsAreBound) {
    // The flags count differently by type. The integer and floating types are bound with either
    // flag set, the string and binary types drop out with ZRHX_SYM_ESA, and the date and time
    // types drop out with ZRHX_SYM_CONS. Dec and Num are not bound even without flags. The last
    // two rows take the kinds just below ZRHX_SymVar and just above ZRHX_SymParm.
    const struct {
        uint32_t kind;
        uint32_t type;
        uint64_t flags;
        bool bound;
    } cases[] = {
        {ZRHX_SymVar, ZRHX_TypeTinyInt, 0, true},
        {ZRHX_SymVar, ZRHX_TypeSmallInt, 0, true},
        {ZRHX_SymVar, ZRHX_TypeInt, ZRHX_SYM_ESA | ZRHX_SYM_CONS, true},
        {ZRHX_SymParm, ZRHX_TypeBigInt, 0, true},
        {ZRHX_SymVar, ZRHX_TypeReal, 0, true},
        {ZRHX_SymParm, ZRHX_TypeDouble, ZRHX_SYM_CONS, true},
        {ZRHX_SymVar, ZRHX_TypeDec, 0, false},
        {ZRHX_SymVar, ZRHX_TypeNum, 0, false},
        {ZRHX_SymVar, ZRHX_TypeHX3String, 0, true},
        {ZRHX_SymVar, ZRHX_TypeHX3String, ZRHX_SYM_ESA, false},
        {ZRHX_SymParm, ZRHX_TypeCharString, ZRHX_SYM_CONS, true},
        {ZRHX_SymVar, ZRHX_TypeCharString, ZRHX_SYM_ESA, false},
        {ZRHX_SymVar, ZRHX_TypeString, 0, true},
        {ZRHX_SymVar, ZRHX_TypeString, ZRHX_SYM_ESA, false},
        {ZRHX_SymVar, ZRHX_TypeBinary, 0, true},
        {ZRHX_SymVar, ZRHX_TypeBinary, ZRHX_SYM_ESA, false},
        {ZRHX_SymVar, ZRHX_TypeDate, ZRHX_SYM_ESA, true},
        {ZRHX_SymVar, ZRHX_TypeDate, ZRHX_SYM_CONS, false},
        {ZRHX_SymParm, ZRHX_TypeTime, 0, true},
        {ZRHX_SymVar, ZRHX_TypeTime, ZRHX_SYM_CONS, false},
        {ZRHX_SymVar, ZRHX_TypeTimeStamp, 0, true},
        {ZRHX_SymParm, ZRHX_TypeTimeStamp, ZRHX_SYM_CONS, false},
        {ZRHX_SymVar, ZRHX_TypeInvalid, 0, false},
        {ZRHX_SymVar, ZRHX_TypeNone, 0, false},
        {ZRHX_SymVar, ZRHX_TypeObj, 0, false},
        {ZRHX_SymVar, ZRHX_TypeNull, 0, false},
        {ZRHX_SymVar, ZRHX_TypeInd8, 0, false},
        {ZRHX_SymVar, ZRHX_TypeIdentity, 0, false},
        {ZRHX_SymVar, ZRHX_TypeAny, 0, false},
        {ZRHX_SymLiteral, ZRHX_TypeInt, 0, false},
        {ZRHX_SymVar - 1, ZRHX_TypeInt, 0, false},
        {ZRHX_SymParm + 1, ZRHX_TypeInt, 0, false},
    };
    // Every round pushes one frame and frees it again. The fixture has room for four frames only,
    // so without the free the cases would run past the array.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " type " << c.type << " flags " << c.flags);
        Scope scope;
        // The flags are set on the symbol before the build, which is when they decide whether it
        // is bound.
        scope.add(u"v", c.kind, c.type)->flags = c.flags;
        zrhxFrame* frame = push(scope);
        zrhxBindListBuild(zrhx(), gcb());
        EXPECT_EQ(frame->boundCount, c.bound ? 1 : 0);
        EXPECT_EQ(nodes(frame).size(), c.bound ? 1u : 0u);
        zrhxBindListFree(zrhx(), gcb(), 0);
        // Checked in each round, so a block left behind is reported with the case that left it.
        EXPECT_EQ(kernel.liveBlocks(zrhx()->pool), 0u);
    }
}

// Bound and unbound symbols share one scope here: the ones passed over must not be counted and
// must not stop the walk before it reaches the int.
TEST_F(BindingBuild, OnlyTheIntOfIntDecEsaVarcharAndConsDate) {
    Scope scope;
    zrhxSymbol* i = scope.add(u"i", ZRHX_SymVar, ZRHX_TypeInt);
    scope.add(u"d", ZRHX_SymVar, ZRHX_TypeDec);
    scope.add(u"s", ZRHX_SymVar, ZRHX_TypeCharString)->flags = ZRHX_SYM_ESA;
    scope.add(u"t", ZRHX_SymVar, ZRHX_TypeDate)->flags = ZRHX_SYM_CONS;
    zrhxFrame* frame = push(scope);
    zrhxBindListBuild(zrhx(), gcb());
    EXPECT_EQ(frame->boundCount, 1);
    auto list = nodes(frame);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->symbol, i);
}

TEST_F(BindingBuild, ANodeCopiesTheNameAndHoldsAnEmptyVaryingValue) {
    Scope scope;
    zrhxSymbol* symbol = scope.add(u"amount", ZRHX_SymParm, ZRHX_TypeDouble);
    zrhxFrame* frame = push(scope);
    zrhxBindListBuild(zrhx(), gcb());
    auto list = nodes(frame);
    ASSERT_EQ(list.size(), 1u);
    const zrhxBindNode* node = list[0];
    EXPECT_EQ(nameOf(node), u"amount");
    // The two pointers must differ, because the node keeps its own copy of the name and does not
    // point into the symbol.
    EXPECT_NE(node->name->text, symbol->name);
    EXPECT_EQ(node->type, static_cast<int32_t>(ZRHX_TypeDouble));
    EXPECT_EQ(node->symbol, symbol);
    EXPECT_EQ(node->next, nullptr);
    EXPECT_EQ(node->value.curlen, 0);
    // The value may grow to 65535 bytes but starts with no storage; an empty value is curlen 0
    // with a null pointer, which is distinct from the null value with curlen -1.
    EXPECT_EQ(node->value.maxlen, 65535);
    EXPECT_EQ(node->value.alloclen, 0);
    EXPECT_EQ(node->value.s, nullptr);
    // The value carries the pool of the global block, the one the fixture counts at the end. Its
    // global block is set while its context stays null.
    EXPECT_EQ(node->value.pool, zrhx()->pool);
    EXPECT_EQ(node->value.cei, 0u);
    EXPECT_EQ(node->value.zrhx, zrhx());
    EXPECT_EQ(node->value.gcb, nullptr);
    EXPECT_EQ(node->value.spare, 0u);
    EXPECT_EQ(node->reserved1, 0u);
    EXPECT_TRUE(program.log().messages().empty());
}

// Each node goes in front: the list runs opposite to the walk of the buckets
// and of each bucket's chain.
TEST_F(BindingBuild, NodesGoInFrontOfTheList) {
    // Seven names in four buckets put at least two into one bucket, so the order within a chain is
    // tested as well as the order of the buckets.
    Scope scope(4);
    std::vector<zrhxSymbol*> made;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e", u"f", u"g"})
        made.push_back(scope.add(name, ZRHX_SymVar, ZRHX_TypeInt));
    // The expected order is taken from the table itself and not written out, so the test does not
    // depend on how the names are hashed.
    std::vector<zrhxSymbol*> walk;
    for (uint32_t b = 0; b < 4; ++b)
        for (zrhxSymbol* s = scope.table()->buckets[b]; s; s = s->nextInBucket) walk.push_back(s);
    zrhxFrame* frame = push(scope);
    zrhxBindListBuild(zrhx(), gcb());
    EXPECT_EQ(frame->boundCount, 7);
    std::vector<zrhxSymbol*> listed;
    for (zrhxBindNode* n : nodes(frame)) listed.push_back(n->symbol);
    // Compared with the walk read backwards: a walk of s1, s2, s3 must give the list s3, s2, s1.
    EXPECT_EQ(listed, std::vector<zrhxSymbol*>(walk.rbegin(), walk.rend()));
}

// Only the current (innermost) frame is built; a second build goes in front
// of the first one's nodes and counts its own.
TEST_F(BindingBuild, TheCurrentFrameOnlyAndRepeatedBuilds) {
    Scope outer, inner;
    outer.add(u"o", ZRHX_SymVar, ZRHX_TypeInt);
    inner.add(u"p", ZRHX_SymVar, ZRHX_TypeInt);
    inner.add(u"q", ZRHX_SymVar, ZRHX_TypeReal);
    zrhxFrame* first = push(outer);
    zrhxFrame* second = push(inner);
    zrhxBindListBuild(zrhx(), gcb());
    // The outer scope has a symbol that could be bound, so an empty list here shows that its frame
    // was passed over.
    EXPECT_EQ(first->bindList, nullptr);
    EXPECT_EQ(second->boundCount, 2);
    zrhxBindListBuild(zrhx(), gcb());
    // The count is that of the last build alone, 2, while the list has grown to 4 nodes. After
    // repeated builds the count can therefore not stand for the length of the list.
    EXPECT_EQ(second->boundCount, 2);
    EXPECT_EQ(nodes(second).size(), 4u);
}

TEST_F(BindingBuild, NothingToBuild) {
    // The allocation counter is compared at the end, so none of the four builds below may
    // allocate, not even something it frees again.
    const uint64_t before = kernel.allocations();
    zrhxBindListBuild(zrhx(), gcb());  // no frame
    zrhxBindListBuild(zrhx(), nullptr);
    Scope empty;
    zrhxFrame* frame = push(empty);
    frame->symbols = nullptr;
    // A leftover count must be reset to 0 even when the frame has no symbol table to walk.
    frame->boundCount = 9;
    zrhxBindListBuild(zrhx(), gcb());
    EXPECT_EQ(frame->boundCount, 0);
    frame->symbols = empty.table();
    zrhxBindListBuild(zrhx(), gcb());
    EXPECT_EQ(frame->boundCount, 0);
    EXPECT_EQ(frame->bindList, nullptr);
    EXPECT_EQ(kernel.allocations(), before);
}

// No node: the key through the reporter's second key operation, then the end
// of the program with out of memory. Nodes made before stay listed.
TEST_F(BindingBuild, NoMemoryForANode) {
    Scope scope;
    scope.add(u"a", ZRHX_SymVar, ZRHX_TypeInt);
    scope.add(u"b", ZRHX_SymVar, ZRHX_TypeInt);
    zrhxFrame* frame = push(scope);
    const uint64_t before = kernel.allocations();
    zrhxBindListBuild(zrhx(), gcb());
    // The number of allocations for a node is measured rather than written down: a build of two
    // equal nodes is counted and halved.
    const uint64_t perNode = (kernel.allocations() - before) / 2;
    zrhxBindListFree(zrhx(), gcb(), 0);
    // The measuring build was freed with its frame, so the same scope is pushed again and starts
    // with an empty list.
    frame = push(scope);

    // The count starts at the next allocation. If a node took two, the third would fail, which is
    // the first one made for the second node.
    kernel.failAllocation(perNode + 1);  // the second node
    // The build does not return when it fails; the helper catches the end of the program and gives
    // back its status.
    int status = caught(program.recovery(), [&] { zrhxBindListBuild(zrhx(), gcb()); });
    EXPECT_EQ(static_cast<uint32_t>(status), 0x803FC002u);
    EXPECT_EQ(program.log().keys(), std::vector<std::u16string>{u"0x0CE68085AA69446D"});
    EXPECT_TRUE(program.log().messages().empty());
    // The finished first node is still in the list, where the free in TearDown finds it.
    EXPECT_EQ(nodes(frame).size(), 1u);
}

TEST_F(BindingBuild, NoPoolInTheGlobalBlock) {
    Scope scope;
    scope.add(u"a", ZRHX_SymVar, ZRHX_TypeInt);
    push(scope);
    zrPool* pool = zrhx()->pool;
    zrhx()->pool = nullptr;
    int status = caught(program.recovery(), [&] { zrhxBindListBuild(zrhx(), gcb()); });
    // Put back before anything is checked, because TearDown counts the live blocks of this pool.
    zrhx()->pool = pool;
    EXPECT_EQ(static_cast<uint32_t>(status), 0x803FC002u);
    EXPECT_EQ(program.log().keys(), std::vector<std::u16string>{u"0x0CE68085AA69446D"});
}

// No name object: 0x803FC002 reported, the end with 0x817FF30A, and the node
// that could not be finished is not left in the pool.
TEST_F(BindingBuild, NoNameObject) {
    const struct {
        const char* what;
        bool dropExtension;
    } cases[] = {{"the object's allocation fails", false}, {"no zrstring", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is shared by both rounds and is emptied so that each sees only its own code.
        program.log().clear();
        Scope scope;
        scope.add(u"a", ZRHX_SymVar, ZRHX_TypeInt);
        zrhxFrame* frame = push(scope);
        // Two ways to lose the name object: without the extension it cannot be made at all,
        // otherwise the second allocation of the build fails, the first being the one for the
        // node.
        if (c.dropExtension) zrhx()->zrstring = nullptr;
        else kernel.failAllocation(2);
        int status = caught(program.recovery(), [&] { zrhxBindListBuild(zrhx(), gcb()); });
        // Both settings are undone in either case, before the checks and before the next round
        // builds again.
        zrhx()->zrstring = zrstring;
        kernel.failAllocation(0);
        EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF30Au);
        EXPECT_EQ(program.log().codes(), std::vector<uint32_t>{0x803FC002});
        EXPECT_EQ(frame->bindList, nullptr);
        EXPECT_EQ(kernel.liveBlocks(zrhx()->pool), 0u);
        // Nothing was listed, but the frame is still on the stack and has to be popped for the
        // next round.
        zrhxBindListFree(zrhx(), gcb(), 0);
    }
}

TEST_F(BindingBuild, NoMemoryAndNoReporter) {
    Scope scope;
    scope.add(u"a", ZRHX_SymVar, ZRHX_TypeInt);
    push(scope);
    // With no reporter left, the same failed allocation ends the program with another status than
    // in the tests above.
    program.dropReporter();
    kernel.failAllocation(1);
    int status = caught(program.recovery(), [&] { zrhxBindListBuild(zrhx(), gcb()); });
    EXPECT_EQ(static_cast<uint32_t>(status), 0x817FF455u);
}

TEST_F(BindingBuild, AddWithoutAContextEndsTheProcess) {
    Scope scope;
    zrhxSymbol* symbol = scope.add(u"a", ZRHX_SymVar, ZRHX_TypeInt);
    zrhxFrame frame{};
    // The statement runs in a child process, so its end leaves this test running. The empty
    // pattern accepts any error output; only the death itself is checked. The frame is a local one
    // and is not on the stack of the context.
    EXPECT_DEATH(zrhxBindListAdd(zrhx(), nullptr, symbol, &frame), "");
}

}  // namespace
