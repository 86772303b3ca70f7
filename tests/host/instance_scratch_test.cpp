// The scratch string of an instance: made once, on first use, the same
// string from then on for every thread; none for an owner or without a
// maker; made again when the maker made none; given back at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "hx3/string.h"
#include "instances/instance_service.h"
#include "kernel/kernel.h"
#include "program/program.h"
#include "support/at_once.h"

namespace instancetest {
namespace {

// Passed to createInstance as the instance's end function; it has nothing to release, so it just
// returns 0.
uint32_t endNothing(void*) { return 0; }

// Runs as the extension's createInstance hook. The fixture leaves extension.instanceService null,
// so the service has to fill it in before it calls this hook.
void* makeInstance(zrExtension* extension, zrhxInstanceDesc* descriptor) {
    // Set before the descriptor is handed on; the instance is a bare PatscanInstance with no room
    // for state after it.
    descriptor->instanceSize = sizeof(PatscanInstance);
    auto* service = static_cast<zrhxInstanceService*>(extension->instanceService);
    return service->vt->createInstance(service, descriptor, endNothing, "scratch test");
}

class InstanceScratch : public ::testing::Test {
protected:
    void SetUp() override { extension.createInstance = makeInstance; }

    PatscanInstance* create() { return static_cast<PatscanInstance*>(service.createInstance(&extension)); }

    // A maker that makes `null` strings first, then real ones, and counts.
    void useMaker(int nullsFirst = 0) {
        service.setScratchMaker(
            [this, nullsFirst](void*) -> _HX3String* {
                // fetch_add gives the count before this call, so null results are counted too:
                // with nullsFirst 2 the calls see 0 and 1 and return null, the third sees 2 and
                // makes a string, and made ends at 3.
                if (made.fetch_add(1) < nullsFirst) return nullptr;
                return new _HX3String{};
            },
            [this](_HX3String* scratch) {
                ++disposed;
                delete scratch;
            });
    }

    // Takes void* because the tests also pass an instance's owner, whose ops are then read through
    // the same PatscanInstance layout.
    static _HX3String* scratchOf(void* object) {
        auto* instance = static_cast<PatscanInstance*>(object);
        return instance->ops->scratch(object);
    }

    // Declared in this order because program refers to kernel and service to both; destruction
    // runs the other way round.
    zrhost::Kernel kernel;
    zrhost::Program program{kernel};
    zrhost::InstanceService service{kernel, program};
    zrExtension extension{};
    std::atomic<int> made{0};
    std::atomic<int> disposed{0};
};

TEST_F(InstanceScratch, MadeOnFirstUseAndTheSameFromThenOn) {
    useMaker();
    PatscanInstance* instance = create();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(made, 0) << "nothing is made before it is asked for";
    _HX3String* first = scratchOf(instance);
    ASSERT_NE(first, nullptr);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(scratchOf(instance), first);
    EXPECT_EQ(made, 1);
    // Another instance has a scratch of its own.
    PatscanInstance* other = create();
    // The first instance has not ended, so its string is still allocated and a different address
    // does mean a different string.
    EXPECT_NE(scratchOf(other), first);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(instance->ops->end(instance), 0u);
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(other->ops->end(other), 0u);
    EXPECT_EQ(disposed, 2);
}

TEST_F(InstanceScratch, NoneForAnOwnerOrWithoutAMaker) {
    PatscanInstance* instance = create();
    EXPECT_EQ(scratchOf(instance), nullptr);
    useMaker();
    ASSERT_NE(instance->owner, nullptr);
    EXPECT_EQ(scratchOf(instance->owner), nullptr);
    EXPECT_EQ(made, 0);
    // The null this instance got before there was a maker was not kept as its answer: the same
    // instance gets a string now.
    EXPECT_NE(scratchOf(instance), nullptr);
    EXPECT_EQ(scratchOf(instance->owner), nullptr) << "the owner is no instance";
    EXPECT_EQ(instance->ops->end(instance), 0u);
}

TEST_F(InstanceScratch, AskedAgainWhenTheMakerMadeNone) {
    useMaker(2);
    PatscanInstance* instance = create();
    EXPECT_EQ(scratchOf(instance), nullptr);
    EXPECT_EQ(scratchOf(instance), nullptr);
    _HX3String* scratch = scratchOf(instance);
    EXPECT_NE(scratch, nullptr);
    EXPECT_EQ(scratchOf(instance), scratch);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(instance->ops->end(instance), 0u);
    EXPECT_EQ(disposed, 1);
}

// An instance made after another ended, often at the same address, starts
// without a scratch.
TEST_F(InstanceScratch, AnInstanceAfterAnEndedOneStartsWithout) {
    useMaker();
    for (int round = 0; round < 8; ++round) {
        PatscanInstance* instance = create();
        EXPECT_NE(scratchOf(instance), nullptr);
        // The count is compared, not the pointer, since a new string may land at the address of
        // the one just deleted.
        EXPECT_EQ(made, round + 1) << "made for this instance";
        EXPECT_EQ(scratchOf(instance), scratchOf(instance));
        EXPECT_EQ(made, round + 1);
        EXPECT_EQ(instance->ops->end(instance), 0u);
    }
    EXPECT_EQ(disposed, 8);
}

TEST_F(InstanceScratch, ThreadsAskingAtOnceShareOneScratch) {
    useMaker();
    PatscanInstance* instance = create();
    constexpr int kThreads = 8;
    std::vector<std::vector<_HX3String*>> got(kThreads);
    zrtest::onThreadsAtOnce(kThreads, [&](int t) {
        // Each thread appends only to its own vector, and the outer one is sized beforehand, so no
        // lock is needed.
        for (int n = 0; n < 1000; ++n) got[static_cast<size_t>(t)].push_back(scratchOf(instance));
    });
    // One call in all: no thread made a second string and dropped it after losing a race.
    EXPECT_EQ(made, 1);
    for (const auto& seen : got)
        for (_HX3String* s : seen) ASSERT_EQ(s, got[0][0]);
    EXPECT_EQ(instance->ops->end(instance), 0u);
}

}  // namespace
}  // namespace instancetest
