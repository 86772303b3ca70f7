// Creating and destroying the string context: the records it hands to the
// host, its encoding entries, and creation failing at each step.
#include <array>

#include "context_spies.h"
#include "string_fixture.h"

namespace strtest {
namespace {

// Checks what a context takes from its hosts when it is created, how it fills encoding entries on
// demand, and that destroying it or failing to create it gives everything back. Tests make
// contexts through create(), which records them so that TearDown can destroy those still alive,
// while destroy() drops the record first so that none is destroyed twice. Spies on the lock, the
// hash and the iterator capture the records passed to them. Faults are injected into single host
// services, and live counts then show whether anything was left behind.
class ContextTest : public StringTest {
protected:
    // The fixture makes no context of its own, so the counts of managers, hashes and blocks below
    // belong to the contexts of the test.
    ContextTest() { makeContext = false; }

    void SetUp() override {
        StringTest::SetUp();
        // With no context set up by the fixture, the factories must be put into the global block
        // here, before the first create().
        program->globalBlock()->hashFactory = eaa.hashFactory();
        program->globalBlock()->iteratorFactory = eaa.iteratorFactory();
        LockSpy::install(kernel.mutableTable());
    }
    void TearDown() override {
        // Contexts go before the spy is removed and before the base fixture takes the hosts down,
        // since destroying them still calls into those.
        for (HX3StringContext* c : made) HX3StringContextDestroy(c);
        LockSpy::remove(kernel.mutableTable());
        StringTest::TearDown();
    }

    HX3StringContext* create(const uint8_t* map = nullptr, uint32_t options = 0) {
        HX3StringContext* c = HX3StringContextCreate(program->globalBlock(), gcb(), map, options);
        // A failed creation returns null and leaves nothing to destroy.
        if (c) made.push_back(c);
        return c;
    }
    void destroy(HX3StringContext* c) {
        std::erase(made, c);
        EXPECT_EQ(HX3StringContextDestroy(c), 0u);
    }
    static std::vector<int32_t> presentEntries(const HX3StringContext* c) {
        std::vector<int32_t> out;
        for (int32_t cei = 0; cei < HX3_CEI_COUNT; ++cei)
            if (hx3::presentEntry(c, cei)) out.push_back(cei);
        return out;
    }

    std::vector<HX3StringContext*> made;
};

// The parameter record expected for the profile cache: six 32-bit words are set and the other
// bytes must be zero. Only the word at 0x14 varies, 4 for a context with a lock and 12 for a
// lock-free one.
std::array<uint8_t, 56> expectedHashParameters(uint32_t at14) {
    std::array<uint8_t, 56> p{};
    auto put = [&](size_t at, uint32_t v) { std::memcpy(p.data() + at, &v, 4); };
    put(0x0C, 8);
    put(0x10, 8);
    put(0x14, at14);
    put(0x18, 2);
    put(0x1C, 8);
    put(0x20, 0xFFFFFFFF);
    return p;
}

TEST_F(ContextTest, CreatesItsLockCacheAndTheCommonEncodingWithExactRecords) {
    HX3StringContext* c = create();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->zrhx, program->globalBlock());
    EXPECT_EQ(c->gcb, gcb());
    EXPECT_EQ(c->nls, nls.nls());
    EXPECT_NE(c->locale, nullptr);
    EXPECT_EQ(c->pool, program->globalBlock()->pool);
    // One block of the pool is all that a fresh context holds there.
    EXPECT_EQ(kernel.liveBlocks(program->globalBlock()->pool), 1u);

    ASSERT_NE(c->lock, nullptr);
    EXPECT_EQ(LockSpy::calls, 1);
    EXPECT_EQ(LockSpy::attributes, (std::array<uint8_t, 24>{}));
    EXPECT_EQ(LockSpy::name, "HX3String Cei Context Lock");
    EXPECT_EQ(LockSpy::handle, program->globalBlock()->hostHandle);

    ASSERT_NE(c->tpCache, nullptr);
    EXPECT_EQ(zrhost::EaaHost::nameOf(c->tpCache), "HX3String Pipeline Hash");
    EXPECT_EQ(zrhost::EaaHost::parametersOf(c->tpCache), expectedHashParameters(4));

    EXPECT_EQ(presentEntries(c), (std::vector<int32_t>{kUtf8}));
    // Only the kUtf8 entry is made up front; the others wait until they are asked for.
    EXPECT_EQ(nls.stringManagersMade(), 1);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ContextTest, LockFreeModeHasNoLockAndUsesTheInstancePool) {
    HX3StringContext* c = create(nullptr, HX3STRCTX_LOCKFREE);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->lock, nullptr);
    EXPECT_EQ(LockSpy::calls, 0);
    // The pool changes with the mode: the instance's here, the global block's when there is a
    // lock.
    EXPECT_EQ(c->pool, program->instance()->pool);
    EXPECT_EQ(kernel.liveBlocks(program->instance()->pool), 1u);
    EXPECT_EQ(zrhost::EaaHost::parametersOf(c->tpCache), expectedHashParameters(12));
}

TEST_F(ContextTest, PreloadMapMakesTheAskedEntriesInAscendingOrder) {
    std::array<uint8_t, HX3_CEI_COUNT> map{};
    map[kEucJp] = 1;
    // Any nonzero byte asks for the entry; 7 works as 1 does.
    map[kLatin1] = 7;
    map[kUtf16] = 1;
    HX3StringContext* c = create(map.data());
    ASSERT_NE(c, nullptr);
    // kUtf8 is present although the map does not ask for it, which makes four managers for three
    // marked encodings.
    EXPECT_EQ(presentEntries(c), (std::vector<int32_t>{kUtf8, kUtf16, kLatin1, kEucJp}));
    EXPECT_EQ(nls.stringManagersMade(), 4);
}

TEST_F(ContextTest, EntriesFollowTheEncodingsProperties) {
    struct Case {
        int32_t cei;
        bool ansi;
        uint32_t flagTemplate;
        const HX3StringOps* ops;
    };
    // Single-byte encodings get the SBCS operations and the others the MBCS ones. ANSI mode adds
    // 0x10 to the template: kLatin1 goes from 0x60 to 0x70.
    const Case cases[] = {
        {kLatin1, false, 0x60, &HX3StringOpsSBCS}, {kUtf8, false, 0xC0, &HX3StringOpsMBCS},
        {kUtf16, false, 0x00, &HX3StringOpsMBCS},  {kEbcdic, false, 0x20, &HX3StringOpsSBCS},
        {kEucJp, false, 0xC0, &HX3StringOpsMBCS},  {kLatin1, true, 0x70, &HX3StringOpsSBCS},
        {kUtf32, true, 0x10, &HX3StringOpsMBCS},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cei " << k.cei << " ansi " << k.ansi);
        // An entry stays as it was first made, so each case needs a fresh context; kLatin1 appears
        // twice with different flags.
        HX3StringContext* c = create();
        ASSERT_NE(c, nullptr);
        // The flag is set after creation and cleared after the call, so it covers only the making
        // of this entry.
        gcb()->flags = k.ansi ? ZRHX_GCB_ANSI : 0;
        EXPECT_EQ(HX3StringContextGetSMH(c, k.cei), 0u);
        gcb()->flags = 0;
        const HX3EncodingEntry* e = hx3::presentEntry(c, k.cei);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->flagTemplate, k.flagTemplate);
        EXPECT_EQ(e->ops, k.ops);
        EXPECT_EQ(e->props->cei, static_cast<uint32_t>(k.cei));
        destroy(c);
    }
}

TEST_F(ContextTest, AnEncodingIndexOutsideTheRangeIsReportedWithIt) {
    HX3StringContext* c = create();
    // One index below the range and two above it; the message must carry the index as it was
    // passed.
    for (int32_t cei : {-1, 265, 1000}) {
        clearLog();
        EXPECT_EQ(HX3StringContextGetSMH(c, cei), 0x817FF2C0u);
        auto m = messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, 0x817FF2C0u);
        EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{i(cei)}));
    }
}

TEST_F(ContextTest, AFailedEntryIsLeftEmptyAndItsManagerReleased) {
    HX3StringContext* c = create();
    struct Case {
        const char* service;
        std::u16string name;
    };
    // The first service fails before there is a manager; the second fails when one has already
    // been made and must be released.
    for (const Case& k : {Case{"zrnlsSMCreate", u"zrnlsSMCreate"},
                          Case{"zrnlsGetEncodingProperties", u"zrnlsGetEncodingProperties"}}) {
        SCOPED_TRACE(k.service);
        clearLog();
        nls.failAt(k.service, 1, 0x803FE806);
        EXPECT_EQ(HX3StringContextGetSMH(c, kLatin1), 0x803FE806u);
        EXPECT_EQ(hx3::presentEntry(c, kLatin1), nullptr);
        // The one left is the manager of the context's own kUtf8 entry.
        EXPECT_EQ(nls.liveStringManagers(), 1);
        auto m = messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, 0x817FF410u);
        EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(k.name), i(sx(0x803FE806))}));
    }
    // A failure is not remembered: with the faults used up, the same entry can be made.
    EXPECT_EQ(HX3StringContextGetSMH(c, kLatin1), 0u);
}

// A lock that cannot be taken: the entry is not made unlocked, the
// manager goes back and the lock's status is the failure.
TEST_F(ContextTest, ALockThatCannotBeTakenFailsTheEntry) {
    HX3StringContext* c = create();
    ASSERT_NE(c->lock, nullptr);
    static zrLockVt refusing;
    // A copy of the lock's table with only acquire replaced, so its other functions keep working.
    refusing = *c->lock->vt;
    refusing.acquire = [](zrLock*, uint32_t, uint32_t) -> uint32_t { return 0x803FE806; };
    const zrLockVt* original = c->lock->vt;
    c->lock->vt = &refusing;
    EXPECT_EQ(HX3StringContextGetSMH(c, kLatin1), 0x803FE806u);
    // Put back before the retry below and before TearDown destroys the context, which both need
    // the working lock.
    c->lock->vt = original;
    EXPECT_EQ(hx3::presentEntry(c, kLatin1), nullptr);
    EXPECT_EQ(nls.liveStringManagers(), 1);
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 0x817FF410u);
    EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(u"zrLockAcquire"), i(sx(0x803FE806))}));
    EXPECT_EQ(HX3StringContextGetSMH(c, kLatin1), 0u);
    EXPECT_NE(hx3::presentEntry(c, kLatin1), nullptr);
}

TEST_F(ContextTest, CreationFailingAtEachStepLeaksNothing) {
    enum Step { Memory, NoNls, Locale, Lock, Cache, Preload, Common };
    struct Case {
        Step step;
        std::vector<uint32_t> reports;
    };
    // Only running out of memory and a failing encoding entry are reported; a missing nls, locale,
    // lock or cache yields just the null context.
    const Case cases[] = {
        {Memory, {0x803FC002}}, {NoNls, {}},  {Locale, {}},  {Lock, {}},
        {Cache, {}},            {Preload, {0x817FF410}}, {Common, {0x817FF410}},
    };
    std::array<uint8_t, HX3_CEI_COUNT> map{};
    map[kLatin1] = 1;
    map[kEucJp] = 1;
    // Kept because the NoNls step clears the pointer in the table.
    zrNls* installed = kernel.table()->nls;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "step " << k.step);
        clearLog();
        const uint8_t* preload = nullptr;
        switch (k.step) {
            case Memory: kernel.failAllocation(1); break;
            case NoNls: kernel.mutableTable()->nls = nullptr; break;
            case Locale: nls.failAt("zrnlsGetLocale", 1, 1); break;
            case Lock: LockSpy::fail = true; break;
            case Cache: eaa.failAt("zreaaCreate", 1, 1); break;
            case Preload:
                preload = map.data();
                // The first preloaded entry already has its manager by then, so the clean-up must
                // release a finished entry too.
                nls.failAt("zrnlsSMCreate", 2, 0x803FE806);  // the second preloaded entry
                break;
            case Common: nls.failAt("zrnlsGetEncodingProperties", 1, 0x803FE806); break;
        }
        EXPECT_EQ(create(preload), nullptr);
        // Every fault is taken back whichever step was run, so none can reach the next case.
        kernel.mutableTable()->nls = installed;
        LockSpy::fail = false;
        kernel.failAllocation(0);
        nls.clearFaults();
        eaa.clearFaults();
        EXPECT_EQ(codes(), k.reports);
        // Compared with the count at the start, because the program itself holds blocks.
        EXPECT_EQ(kernel.liveBlocks(), blocksAtStart);
        EXPECT_EQ(nls.liveObjects(), 0);
        EXPECT_EQ(eaa.liveHashes(), 0);
        EXPECT_EQ(kernel.liveLocks(), 0u);
    }
}

TEST_F(ContextTest, DestroyReleasesEveryProfileAndEveryManagerOnce) {
    IteratorSpy spy(eaa.iteratorFactory());
    // The spy wraps the real factory and has to be in place before the context is created.
    program->globalBlock()->iteratorFactory = &spy.base;
    HX3StringContext* c = create();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(HX3StringContextGetSMH(c, kLatin1), 0u);
    ASSERT_EQ(HX3StringContextGetSMH(c, kEucJp), 0u);
    zrnlsTP* tp = nullptr;
    // Direction counts: kUtf8 to kLatin1 and back are two profiles, so three pairs give three.
    for (auto [from, to] : {std::pair{kUtf8, kLatin1}, {kLatin1, kUtf8}, {kUtf8, kEucJp}})
        ASSERT_EQ(HX3StringContextGetTP(c, from, to, &tp), 0u);
    EXPECT_EQ(nls.liveProfiles(), 3);
    EXPECT_EQ(nls.liveStringManagers(), 3);
    // Saved now because the context is gone when the iterator's record is checked.
    zreaaHash* cache = c->tpCache;
    destroy(c);
    EXPECT_EQ(nls.liveObjects(), 0);
    EXPECT_EQ(eaa.liveHashes(), 0);
    EXPECT_EQ(spy.calls, 1);
    EXPECT_EQ(spy.name, "HX3STRING PipelineHash ZREAI");
    std::array<uint8_t, 16> expected{};
    // The record is eight zero bytes followed by the address of the hash to walk.
    std::memcpy(expected.data() + 8, &cache, sizeof cache);
    EXPECT_EQ(spy.parameters, expected);
    // Destroying a null context succeeds and does nothing.
    EXPECT_EQ(HX3StringContextDestroy(nullptr), 0u);
}

TEST_F(ContextTest, TheProgramSetUpStoresTheContextInTheInstance) {
    {
        // The inner scope ends the set-up, after which the instance must no longer point to the
        // context.
        zrhost::StringSetup s(*program, kernel.table()->nls, eaa);
        ASSERT_NE(s.context(), nullptr);
        EXPECT_EQ(program->instance()->stringContext, s.context());
        EXPECT_EQ(program->globalBlock()->nls, kernel.table()->nls);
        EXPECT_EQ(program->globalBlock()->hashFactory, static_cast<void*>(eaa.hashFactory()));
        EXPECT_EQ(program->globalBlock()->iteratorFactory, static_cast<void*>(eaa.iteratorFactory()));
        EXPECT_NE(s.context()->lock, nullptr);
    }
    EXPECT_EQ(program->instance()->stringContext, nullptr);
    EXPECT_EQ(nls.liveObjects(), 0);
}

}  // namespace
}  // namespace strtest
