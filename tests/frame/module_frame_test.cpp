// The frame of both package libraries, loaded as the kernel loads them.
#include <cstring>

#include "frame_fixture.h"

namespace zrtest {
namespace {

TEST_P(FrameTest, AnswersTheInterfaceAndPackageVersions) {
    uint64_t major = 0, minor = 0;
    EXPECT_EQ(module->zrextver()(kernel.table(), &major, &minor), 0u);
    EXPECT_EQ(major, 7u);
    EXPECT_EQ(minor, 1u);
    EXPECT_EQ(module->zrextent()(kernel.table()), 0u);

    zrExtension* extension = startExtension();
    ASSERT_NE(extension, nullptr);
    // The words start at 99 so that one the callback does not write shows up in the checks.
    uint64_t a = 99, b = 99, c = 99;
    EXPECT_EQ(extension->versionCallback(nullptr, &a, &b, &c), 0u);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(c, 1u);

    // The identification callback clears its words, then sets bits 16 to 27.
    a = b = c = ~0ull;
    EXPECT_EQ(extension->identCallback(nullptr, &a, &b, &c), 0u);
    // The complement of 0x0FFF0000 keeps bits 0 to 15 and 28 to 63. As the words started as all
    // ones, a zero here shows that the old bits were cleared first.
    EXPECT_EQ(a & ~0x0FFF0000ull, 0u);
    EXPECT_EQ(b & ~0x0FFF0000ull, 0u);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_EQ(c, 0u);
    stopExtension(extension);
    expectNothingLeft();
}

TEST_P(FrameTest, CopiesExactlyTheVersionRecord) {
    // The 16 bytes after the 208 of the record hold 0xAB as a guard: a copy that is one byte too
    // long changes buffer[208] and fails the loop below.
    unsigned char buffer[208 + 16];
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_EQ(module->zrvercn1()(buffer), 0u);
    for (size_t i = 208; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << "byte " << i;
    // Copied out with memcpy because a plain byte array need not have the alignment that the
    // record needs.
    zrVersionRecord record;
    std::memcpy(&record, buffer, sizeof record);
    for (uint64_t word : record.zero) EXPECT_EQ(word, 0u);

    bool subs = std::string(GetParam().name) == "patsubs";
    struct Text {
        const char* text;
        size_t length;
        const char* exact;
    };
    // Rows with a null exact text are held to their length alone. buildTag13 is empty in patsubs
    // and 17 characters long in patscan.
    const Text texts[] = {
        {record.release, 18, nullptr},        {record.buildPath, 30, nullptr},
        {record.empty2, 0, ""},               {record.zrrklang, 8, "zrrklang"},
        {record.buildTag5, 8, nullptr},       {record.zrhxpkg, 7, "zrhxpkg"},
        {record.buildTag7, 19, nullptr},      {record.empty8, 0, ""},
        {record.version, 7, "version"},       {record.separator, 2, "::"},
        {record.empty11, 0, ""},              {record.buildTag13, subs ? 0u : 17u, nullptr},
        {record.hotfix, 65, nullptr},         {record.imageDescription, 65, nullptr},
        {record.platform, 5, nullptr},        {record.buildDate, 28, nullptr},
    };
    for (const Text& t : texts) {
        ASSERT_NE(t.text, nullptr);
        EXPECT_EQ(std::strlen(t.text), t.length) << t.text;
        if (t.exact) {
            EXPECT_STREQ(t.text, t.exact);
        }
    }
    // The name and its equals sign take 26 characters, so 39 blanks fill the text to the 65
    // checked above; for the image description it is 25 and 40.
    EXPECT_EQ(std::string(record.hotfix), "QEL_VERSION_HOTFIX_NUMBER=" + std::string(39, ' '));
    EXPECT_EQ(std::string(record.imageDescription), "VERCON_IMAGE_DESCRIPTION=" + std::string(40, ' '));
    EXPECT_GT(record.buildTime, 1700000000u);
}

// The columns of a method table entry that are listed row by row; the test derives the others from
// these or holds them to one value. As an example of the type column, match has -5 and its handler
// in main_road.h returns int64_t, while parse has 4 and returns int32_t.
struct Row {
    uint64_t kind;
    const char16_t* name;
    int32_t type;
    uint64_t flags;
};

// The order is part of the check. A row of kind 3 is a parameter of the nearest kind 2 row above
// it, so match stands here twice: once with subject, once with subject and offset.
const Row kPatscanRows[] = {
    {1, u"patscan", 0, 0},          {2, u"patscan", 0, 0},        {2, u"patscan", 0, 0},
    {3, u"expression", 502, 0},     {2, u"parse", 4, 0},          {3, u"expression", 502, 0},
    {2, u"match", -5, 0},           {3, u"subject", 502, 0},      {2, u"match", -5, 0},
    {3, u"subject", 502, 0},        {3, u"offset", -5, 0},        {2, u"getGroup", 4, 0},
    {3, u"resultString", 502, 8},   {3, u"groupID", 4, 0},        {2, u"getGroupStart", -5, 0},
    {3, u"groupID", 4, 0},          {2, u"getGroupEnd", -5, 0},   {3, u"groupID", 4, 0},
    {2, u"getGroupLength", -5, 0},  {3, u"groupID", 4, 0},        {2, u"getMatch", 4, 0},
    {3, u"resultString", 502, 8},   {2, u"getMatchStart", 4, 0},  {2, u"getMatchEnd", 4, 0},
    {2, u"getMatchLength", 4, 0},   {0, u"patscan", 0, 0},
};

// subject has flag 8 under apply but 0 under match in the table above: apply hands its result back
// in that same string, which Road::apply reads after the call.
const Row kPatsubsRows[] = {
    {1, u"patsubs", 0, 0}, {2, u"patsubs", 0, 0},      {2, u"patsubs", 0, 0},    {3, u"expression", 502, 0},
    {2, u"parse", 4, 0},   {3, u"expression", 502, 0}, {2, u"apply", 4, 0},      {3, u"subject", 502, 8},
    {2, u"apply", 4, 0},   {3, u"subject", 502, 8},    {3, u"times", 4, 0},      {0, u"patsubs", 0, 0},
};

TEST_P(FrameTest, RegistersTheExactMethodTable) {
    zrExtension* extension = startExtension();
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->magic, 0x6F76656Eu);
    EXPECT_EQ(extension->headerSize, 496u);
    EXPECT_TRUE(kernel.ownsPool(extension->pool));
    EXPECT_NE(extension->zrstring, nullptr);
    EXPECT_NE(extension->createInstance, nullptr);

    auto registrations = hx2.registrations();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].extension, extension);
    const zrhxMethodEntry* table = registrations[0].table;

    bool subs = std::string(GetParam().name) == "patsubs";
    const Row* rows = subs ? kPatsubsRows : kPatscanRows;
    // The last expected row has kind 0, so comparing count rows also shows that the table closes
    // at the right place.
    size_t count = subs ? std::size(kPatsubsRows) : std::size(kPatscanRows);
    for (size_t i = 0; i < count; ++i) {
        const zrhxMethodEntry& e = table[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(e.kind, rows[i].kind);
        EXPECT_EQ(std::u16string(e.name), rows[i].name);
        EXPECT_EQ(e.nameLength, std::char_traits<char16_t>::length(rows[i].name));
        EXPECT_EQ(e.typeCode, rows[i].type);
        EXPECT_EQ(e.paramFlags, rows[i].flags);
        EXPECT_EQ(std::u16string(e.extraText), u"\"\"");
        EXPECT_EQ(e.reserved0, 0u);
        EXPECT_EQ(e.reserved1, 0u);
        EXPECT_EQ(e.handler != nullptr, rows[i].kind == ZRHX_ENTRY_METHOD);
    }

    // Registered: the termination callback now only unregisters.
    EXPECT_EQ(extension->terminate(extension), 0u);
    ASSERT_EQ(hx2.unregistrations().size(), 1u);
    EXPECT_EQ(hx2.unregistrations()[0], extension);
    EXPECT_TRUE(kernel.ownsPool(extension->pool));
    // Released by hand instead of through stopExtension, so that the pool could be checked between
    // the unregistration and the release.
    zrRelease(extension->zrstring);
    zrRelease(extension->pool);
    expectNothingLeft();
}

// Each way the module entry can fail leaves nothing behind.
TEST_P(FrameTest, ModuleEntryFailuresLeaveNothingBehind) {
    struct Failure {
        const char* what;
        std::function<void(FrameTest&)> arrange;
    };
    // failAllocation takes the number of the allocation to fail, counted from 1, and 0 turns it
    // off.
    const Failure failures[] = {
        {"pool", [](FrameTest& t) { t.kernel.failPoolCreation(true); }},
        {"extension object", [](FrameTest& t) { t.kernel.failAllocation(1); }},
        {"zrstring", [](FrameTest& t) { t.kernel.failLoad("zrstring", true); }},
        {"zrhx2 missing", [](FrameTest& t) { t.kernel.failLoad("zrhx2", true); }},
        {"registration refused", [](FrameTest& t) { t.hx2.setRegisterStatus(0x803FC00A); }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        f.arrange(*this);
        EXPECT_EQ(startExtension(), nullptr);
        expectNothingLeft();
        EXPECT_TRUE(hx2.registrations().empty());
        // Each switch is put back, whichever one the row used, so that a failure cannot carry over
        // into the next row.
        kernel.failPoolCreation(false);
        kernel.failAllocation(0);
        kernel.failLoad("zrstring", false);
        kernel.failLoad("zrhx2", false);
        hx2.setRegisterStatus(0);
    }
}

TEST_P(FrameTest, FactoryFillsTheDescriptorAndLoadsTheEngine) {
    zrExtension* extension = startExtension();
    ASSERT_NE(extension, nullptr);
    auto* instance = static_cast<PatscanInstance*>(instances.createInstance(extension));
    ASSERT_NE(instance, nullptr);
    const zrhxInstanceDesc* descriptor = instances.descriptorOf(instance);
    ASSERT_NE(descriptor, nullptr);
    bool subs = std::string(GetParam().name) == "patsubs";
    EXPECT_EQ(descriptor->instanceSize, 200u);
    EXPECT_STREQ(descriptor->packageName, subs ? "patsubs" : "patscan");
    EXPECT_STREQ(descriptor->description, subs ? "HX3 psubs Instance" : "HX3 pscan Instance");
    EXPECT_NE(descriptor->destructor, nullptr);
    EXPECT_EQ(instance->extension, extension);
    EXPECT_NE(instance->zrepcre, nullptr);
    EXPECT_EQ(instance->current, nullptr);
    EXPECT_EQ(instance->state20, 0);
    EXPECT_EQ(instance->state29, 0);
    // The factory loads one engine for the instance, and the destruction below has to bring the
    // count back to 0.
    EXPECT_EQ(engine.live(), 1);

    EXPECT_EQ(instances.destroyInstance(instance), 0u);
    EXPECT_EQ(instances.ended(), 1);
    EXPECT_EQ(engine.live(), 0);
    // The find package clears the extension before releasing the engine; the
    // replace package keeps it.
    EXPECT_EQ(instances.lastEnded().extension, subs ? extension : nullptr);

    stopExtension(extension);
    expectNothingLeft();
}

TEST_P(FrameTest, FactoryFailuresLeaveNothingBehind) {
    zrExtension* extension = startExtension();
    ASSERT_NE(extension, nullptr);

    instances.failCreation(true);
    EXPECT_EQ(instances.createInstance(extension), nullptr);
    // Nothing was created, so there is nothing to end. The count runs on through the test: 0 here,
    // 1 after the engine fails to load, 2 after the run without an owner.
    EXPECT_EQ(instances.ended(), 0);
    instances.failCreation(false);

    kernel.failLoad("zrepcre", true);
    EXPECT_EQ(instances.createInstance(extension), nullptr);
    EXPECT_EQ(instances.ended(), 1);  // torn down through the owner
    EXPECT_EQ(instances.liveInstances(), 0);
    EXPECT_EQ(engine.live(), 0);

    // Without an owner the instance ends itself.
    instances.withoutOwner(true);
    // zrepcre is still set to fail, so the factory again has a created instance to take down.
    EXPECT_EQ(instances.createInstance(extension), nullptr);
    EXPECT_EQ(instances.ended(), 2);
    EXPECT_EQ(instances.liveInstances(), 0);

    stopExtension(extension);
    expectNothingLeft();
}

TEST_P(FrameTest, DestructorWithoutAllocatorDoesNothing) {
    zrExtension* extension = startExtension();
    ASSERT_NE(extension, nullptr);
    auto* instance = static_cast<PatscanInstance*>(instances.createInstance(extension));
    ASSERT_NE(instance, nullptr);
    // Taken from the descriptor because the destructor is not among the entry points that the
    // module exports.
    zrhxInstanceDestructorFn destructor = instances.descriptorOf(instance)->destructor;

    // With all fields zero there is no allocator to go through, so ended has to stay at 0. The
    // second call shows that the first left nothing behind that changes the answer.
    PatscanInstance bare{};
    EXPECT_EQ(destructor(&bare), 0u);
    EXPECT_EQ(destructor(&bare), 0u);
    EXPECT_EQ(destructor(nullptr), 0u);
    EXPECT_EQ(instances.ended(), 0);

    // The real instance still has to be destroyed, or expectNothingLeft would find its engine
    // alive.
    EXPECT_EQ(destructor(instance), 0u);
    stopExtension(extension);
    expectNothingLeft();
}

// Each test above runs once for each module, with the package name as the last part of its test
// name.
INSTANTIATE_TEST_SUITE_P(BothPackages, FrameTest, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zrtest
