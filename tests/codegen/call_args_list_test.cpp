// Argument lists of native calls: creation, growth, reset and destruction,
// package-object arguments with their class nodes, and the end of the
// program when memory runs out.
#include <cstdint>
#include <vector>

#include "call_args_fixture.h"

namespace callargstest {
namespace {

using CallArgsListTest = CallArgsTest;

// A package object whose instance record leads to a class identity.
struct PackageObject {
    zrhxClassInfo info{};
    // Each buffer must be long enough for its offset plus one pointer, since the constructor
    // writes a pointer at that offset. The bytes around it stay zero.
    unsigned char holder[40] = {};
    unsigned char instance[128] = {};
    ZRHXC_OBJ_EXEC object{};

    // Links the chain from object.instance to the holder address inside instance, then to the
    // &info stored inside holder. The links point into this same PackageObject, so a copy would
    // still lead to the original's buffers; the tests use each one in place.
    PackageObject() {
        zrhxClassInfo* p = &info;
        // The link is a pointer at a byte offset in raw storage, so its bytes are copied in from a
        // named variable instead of being assigned through a cast.
        std::memcpy(holder + ZRHX_OBJ_CLASS_INFO_OFFSET, &p, sizeof p);
        unsigned char* h = holder;
        std::memcpy(instance + ZRHX_OBJ_CLASS_HOLDER_OFFSET, &h, sizeof h);
        object.instance = instance;
    }
};

TEST_F(CallArgsListTest, ANewListIsOpenEmptyAndHasTheSignatureOpen) {
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->state, 0u);
    EXPECT_EQ(list->gcb, gcb());
    EXPECT_EQ(list->allocator, gcb()->allocator);
    EXPECT_EQ(list->items, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->capacity, 0);
    ASSERT_NE(list->signature, nullptr);
    // An open list has only the opening bracket; the closing bracket and return letter are
    // appended when the list is closed.
    EXPECT_EQ(signatureOf(list), u"(");
    EXPECT_EQ(list->signature->firstClass, nullptr);
    EXPECT_EQ(list->signature->lastClass, nullptr);
    zrhxCallArgsDestroy(list);
}

TEST_F(CallArgsListTest, TheItemArrayGrowsByFiveAndItsFreeItemsStayEmpty) {
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    // Capacity after each add: the first allocates 5 items, the sixth finds count 5 equal to
    // capacity 5 and grows to 10, and the eleventh grows from 10 to 15.
    const int32_t expected[] = {5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15};
    for (int32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(zrhxCallArgsAddIntRef(list, nullptr, nullptr), 0u);
        EXPECT_EQ(list->count, i + 1);
        EXPECT_EQ(list->capacity, expected[i]) << i;
        // Checks the free tail after each add. After the sixth, for example, items 6 to 9 come
        // from the new block and must read as empty, not hold leftover bytes.
        for (int32_t k = list->count; k < list->capacity; ++k) {
            EXPECT_EQ(list->items[k].type, 0u);
            EXPECT_EQ(list->items[k].flags, 0u);
        }
    }
    EXPECT_EQ(signatureOf(list), u"(IIIIIIIIIII");
    zrhxCallArgsDestroy(list);
}

TEST_F(CallArgsListTest, PackageObjectsGiveOneLetterAndOneClassNodeEachInOrder) {
    PackageObject first, second;
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    zrhxCallArgsAddPackage(list, &first.object);
    zrhxCallArgsAddInt(list, 1, 0);
    zrhxCallArgsAddPackage(list, &second.object);
    EXPECT_EQ(signatureOf(list), u"(PIP");
    // The int between the packages adds a letter but no class node, so three letters go with two
    // nodes.
    EXPECT_EQ(classesOf(list), (std::vector<zrhxClassInfo*>{&first.info, &second.info}));
    EXPECT_EQ(list->items[0].type, ZRHX_CALLARG_PACKAGE);
    EXPECT_EQ(list->items[0].flags, 0u);
    // The item keeps the address of the object itself, not of the instance record it leads to.
    EXPECT_EQ(list->items[0].value.handle.address, &first.object);
    EXPECT_EQ(list->items[2].value.handle.address, &second.object);
    EXPECT_EQ(list->signature->lastClass->next, nullptr);
    zrhxCallArgsDestroy(list);
}

TEST_F(CallArgsListTest, AnObjectWhoseClassCannotBeReachedGetsAnEmptyClassNode) {
    PackageObject noHolder;
    // Breaks the chain at its second step: the instance exists but its holder address is null.
    // noInstance below breaks it at the first step, and the null argument has no object at all.
    std::memset(noHolder.instance + ZRHX_OBJ_CLASS_HOLDER_OFFSET, 0, sizeof(void*));
    ZRHXC_OBJ_EXEC noInstance{nullptr};
    PackageObject reachable;
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    zrhxCallArgsAddPackage(list, nullptr);
    zrhxCallArgsAddPackage(list, &noInstance);
    zrhxCallArgsAddPackage(list, &noHolder.object);
    zrhxCallArgsAddPackage(list, &reachable.object);
    EXPECT_EQ(signatureOf(list), u"(PPPP");
    // The empty nodes keep the pairing by position: the fourth P still matches the fourth node.
    // Leaving out unreachable classes would shift reachable.info to the first P.
    EXPECT_EQ(classesOf(list), (std::vector<zrhxClassInfo*>{nullptr, nullptr, nullptr, &reachable.info}));
    EXPECT_EQ(list->items[0].value.handle.address, nullptr);
    EXPECT_EQ(list->items[0].type, ZRHX_CALLARG_PACKAGE);
    zrhxCallArgsDestroy(list);
}

TEST_F(CallArgsListTest, ResetAfterAResolveReopensTheListAndKeepsItsItemArray) {
    PackageObject package;
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    int32_t value = 0;
    zrhxIndicator indicator = 0;
    zrhxCallArgsAddPackage(list, &package.object);
    zrhxCallArgsAddIntRef(list, &value, &indicator);
    zrhxCallArgsAddDoubleArray(list, nullptr, nullptr, 4);
    // What a resolver does when it closes the list.
    zrstringAppend(list->signature->text, u")V", 2, 25);
    list->state |= ZRHX_CALLARGS_CLOSED;
    // Kept to compare after the reset, which must reuse the array, the holder and the string
    // object instead of making new ones.
    zrhxCallArg* items = list->items;
    zrhxCallSignature* signature = list->signature;
    zrStringObject* text = signature->text;

    zrhxCallArgsReset(list);
    EXPECT_EQ(list->state, 0u);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->capacity, 5);
    EXPECT_EQ(list->items, items);
    EXPECT_EQ(list->signature, signature);
    EXPECT_EQ(list->signature->text, text);
    EXPECT_EQ(signatureOf(list), u"(");
    EXPECT_TRUE(classesOf(list).empty());
    EXPECT_EQ(list->signature->lastClass, nullptr);
    // Goes through the whole capacity, not just the three items that were used, because later adds
    // rely on every free item being empty.
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(items[k].type, 0u);
        EXPECT_EQ(items[k].flags, 0u);
    }
    // The slot of the reference argument is taken by a value argument.
    zrhxCallArgsAddInt(list, 7, 0);
    // The indicator of -1 changes neither the letter nor the type: the item is still an int and
    // adds an I.
    zrhxCallArgsAddInt(list, 8, -1);
    EXPECT_EQ(items[1].flags, 0u);
    EXPECT_EQ(items[1].type, ZRHX_TypeInt);
    EXPECT_EQ(signatureOf(list), u"(II");
    zrhxCallArgsReset(list);
    zrhxCallArgsDestroy(list);
}

TEST_F(CallArgsListTest, ResetRemakesAMissingSignatureHolderOrText) {
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    zrhxCallArgsAddInt(list, 1, 0);
    zrRelease(list->signature->text);
    // Reset recognises a missing text by the null pointer, so the released object must not stay
    // referenced here.
    list->signature->text = nullptr;
    zrhxCallArgsReset(list);
    ASSERT_NE(list->signature->text, nullptr);
    EXPECT_EQ(signatureOf(list), u"(");

    // The text goes first, because the holder has the pointer to it and is freed on the next line.
    zrRelease(list->signature->text);
    zrPoolFree(list->allocator, list->signature);
    list->signature = nullptr;
    zrhxCallArgsReset(list);
    ASSERT_NE(list->signature, nullptr);
    EXPECT_EQ(signatureOf(list), u"(");
    EXPECT_EQ(list->signature->firstClass, nullptr);
    zrhxCallArgsDestroy(list);
}

TEST_F(CallArgsListTest, DestroyFreesWhatTheListHoldsAndANullListIsNothing) {
    PackageObject package;
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    // Seven packages take the array past its first 5 items and chain seven class nodes, so
    // destruction has a regrown array and a longer node list to free.
    for (int i = 0; i < 7; ++i) zrhxCallArgsAddPackage(list, &package.object);
    EXPECT_GT(kernel.liveBlocks(gcb()->allocator), 0u);
    zrhxCallArgsDestroy(list);
    EXPECT_EQ(kernel.liveBlocks(gcb()->allocator), 0u);
    EXPECT_EQ(strings.liveObjects(), 0);
    zrhxCallArgsDestroy(nullptr);
    zrhxCallArgsReset(nullptr);
}

TEST_F(CallArgsListTest, EachFailedAllocationOfACreationEndsTheProgramAndLeavesNothing) {
    // The list, its holder, the signature object and the object's text.
    for (uint64_t failing = 1; failing <= 4; ++failing) {
        // The count starts at this call, so each round fails one allocation later and the creation
        // has one more earlier piece to give back.
        kernel.failAllocation(failing);
        // The fatal exit jumps out before the assignment, so list must still be null. Being
        // volatile, it is read from memory and not from a value held across the jump.
        zrhxCallArgs* volatile list = nullptr;
        // The status has its top bit set, so the int from setjmp is negative; comparing it with
        // the unsigned constant converts it back to the same bits.
        EXPECT_EQ(caught([&] { list = zrhxCallArgsCreate(gcb()); }), 0x817FF30A) << failing;
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(kernel.liveBlocks(gcb()->allocator), 0u) << failing;
        EXPECT_EQ(strings.liveObjects(), 0);
    }
    // Creation makes four allocations, so a failure set for the fifth does not touch it and the
    // call returns normally.
    kernel.failAllocation(5);
    zrhxCallArgs* list = nullptr;
    EXPECT_EQ(caught([&] { list = zrhxCallArgsCreate(gcb()); }), 0);
    zrhxCallArgsDestroy(list);
    EXPECT_TRUE(program.log().messages().empty());
    EXPECT_TRUE(program.log().keys().empty());
}

TEST_F(CallArgsListTest, AContextWithoutStringServicesOrAllocatorEndsTheProgram) {
    const struct {
        const char* what;
        void (*arrange)(zrhxGcb*);
    } cases[] = {
        {"no zrstring", [](zrhxGcb* g) { g->stringServices->zrstring = nullptr; }},
        {"no global block", [](zrhxGcb* g) { g->stringServices = nullptr; }},
        {"no allocator", [](zrhxGcb* g) { g->allocator = nullptr; }},
    };
    for (const auto& c : cases) {
        // Saves the context's own fields only. The first case clears zrstring in the block that
        // the context points to, which this copy does not cover, so it is set again separately
        // below.
        zrhxGcb saved = *gcb();
        c.arrange(gcb());
        EXPECT_EQ(caught([&] { zrhxCallArgsCreate(gcb()); }), 0x817FF30A) << c.what;
        *gcb() = saved;
        program.globalBlock()->zrstring = zrstring;
        // Has to follow the restore, as the third case had cleared the allocator that is read
        // here.
        EXPECT_EQ(kernel.liveBlocks(gcb()->allocator), 0u) << c.what;
    }
}

TEST_F(CallArgsListTest, NoMemoryForMoreItemsOrAClassNodeEndsTheProgramWithTheListIntact) {
    PackageObject package;
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    kernel.failAllocation(1);  // the item array
    EXPECT_EQ(caught([&] { zrhxCallArgsAddInt(list, 1, 0); }), 0x817FF30A);
    // The array is grown before anything is recorded, so the failed add leaves neither a count nor
    // a letter.
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->capacity, 0);
    EXPECT_EQ(signatureOf(list), u"(");

    // The item array, the letter, then the class node.
    kernel.failAllocation(3);
    EXPECT_EQ(caught([&] { zrhxCallArgsAddPackage(list, &package.object); }), 0x817FF30A);
    // Here the item and its letter are in place before the node is allocated, so one P remains
    // without a class node. The list can still take more arguments and be destroyed.
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(signatureOf(list), u"(P");
    EXPECT_TRUE(classesOf(list).empty());

    for (int i = 0; i < 4; ++i) zrhxCallArgsAddInt(list, i, 0);
    kernel.failAllocation(1);  // the array is full: growing it fails
    EXPECT_EQ(caught([&] { zrhxCallArgsAddBigInt(list, 5, 0); }), 0x817FF30A);
    // The failed growth keeps the old array with its five items; the sixth argument is not
    // counted.
    EXPECT_EQ(list->count, 5);
    EXPECT_EQ(list->capacity, 5);
    EXPECT_TRUE(program.log().messages().empty());
    zrhxCallArgsDestroy(list);
}

TEST_F(CallArgsListTest, NoMemoryToRemakeTheSignatureOnResetEndsTheProgram) {
    zrhxCallArgs* list = zrhxCallArgsCreate(gcb());
    zrRelease(list->signature->text);
    zrPoolFree(list->allocator, list->signature);
    list->signature = nullptr;
    kernel.failAllocation(1);  // the holder
    EXPECT_EQ(caught([&] { zrhxCallArgsReset(list); }), 0x817FF30A);
    // The holder is the first thing remade, so when it fails the list still has none.
    EXPECT_EQ(list->signature, nullptr);
    kernel.failAllocation(2);  // the signature object
    EXPECT_EQ(caught([&] { zrhxCallArgsReset(list); }), 0x817FF30A);
    // This time the holder was allocated and stays attached to the list, with a null text because
    // the string object failed.
    ASSERT_NE(list->signature, nullptr);
    EXPECT_EQ(list->signature->text, nullptr);
    // The failure set above happened once and is used up. This reset finds the holder in place and
    // only has to make the text.
    zrhxCallArgsReset(list);
    EXPECT_EQ(signatureOf(list), u"(");
    zrhxCallArgsDestroy(list);
}

}  // namespace
}  // namespace callargstest
