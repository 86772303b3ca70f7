// Failures of the column-description builder: a sub-item before any column,
// and an allocation that fails at each of its sites; the messages that reach
// the sink, the status, the records left in the owner's pool and the owner's
// fields.
#include "column_fixture.h"

namespace {

using namespace columntest;
using ColumnFailures = ColumnTest;
using zrhost::MessageArg;

constexpr uint32_t kSite = 0x95BFE810;
constexpr uint32_t kStatus = 0x95BFE811;
constexpr uint32_t kNoMemory = 0x95BFE812;
constexpr uint32_t kOutOfMemory = 0x803FC002;
const std::u16string kBuildKey = u"0x4E67F02C451941E3";

MessageArg key(const std::u16string& k) { return MessageArg{k}; }
MessageArg status(uint32_t s) { return MessageArg{sx(s)}; }

void expectMessages(const std::vector<zrhost::Message>& got,
                    const std::vector<std::pair<uint32_t, std::vector<MessageArg>>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].via, "sink");
        EXPECT_EQ(got[i].code, want[i].first) << "message " << i;
        EXPECT_EQ(got[i].args, want[i].second) << "message " << i;
    }
}

TEST_F(ColumnFailures, SubItemsWithoutAColumn) {
    owner.columnCount = -5;
    EXPECT_EQ(build({{3, u"a"}, {3, u"b"}}), 0x95BFE810u);
    expectMessages(sinkMessages(), {{kSite, {key(u"0x1F605CFFE2F946D9")}},
                                    {kStatus, {status(0x95BFE810)}},
                                    {kSite, {key(kBuildKey)}}});
    EXPECT_EQ(sinkCodes().size(), 3u);
    EXPECT_EQ(owner.columns, nullptr);
    EXPECT_EQ(owner.columnCount, -5);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
}

// The sub-item ends the build even when columns follow it.
TEST_F(ColumnFailures, ASubItemFirstStopsBeforeLaterColumns) {
    EXPECT_EQ(build({{3, u"a"}, {2, u"b"}}, false), 0x95BFE810u);
    EXPECT_TRUE(sink.log().messages().empty());
    EXPECT_EQ(owner.columns, nullptr);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
}

// The allocations of two columns, the first with a sub-item, in order: the
// Nth failing is reported with the key of its site.
TEST_F(ColumnFailures, EachAllocationSiteFailing) {
    const struct {
        uint64_t nth;
        const char16_t* key;
    } cases[] = {
        {1, u"0x9403F6AD4E9D4A1F"}, {2, u"0x98E5DB54A9314961"}, {3, u"0x28AF8C7C598545DB"},
        {4, u"0x39EEBD26957D4DA4"}, {5, u"0xBE1DF953021149B6"}, {6, u"0x9403F6AD4E9D4A1F"},
        {7, u"0x98E5DB54A9314961"}, {8, u"0x28AF8C7C598545DB"}, {9, u"0xCC6D110FDEC34553"},
    };
    releaseList = false;
    int first = 0, second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nth);
        zrhost::RecordingSink messages;
        zrPool* own = kernel.createPool("owner");
        zrhxColumnOwner target{};
        target.pool = own;
        target.columnCount = -1;
        kernel.failAllocation(c.nth);
        const zrhxColumnSource* list = sources({{2, u"a", 4, 0, u"l", &first},
                                                {3, u"s", 4},
                                                {2, u"b", 4, 0, u"m", &second}});
        EXPECT_EQ(zrhxBuildColumnList(&target, list, messages.handle()), kOutOfMemory);
        expectMessages(messages.log().messages(), {{kNoMemory, {}},
                                                  {kSite, {key(c.key)}},
                                                  {kStatus, {status(kOutOfMemory)}},
                                                  {kSite, {key(kBuildKey)}}});
        for (int32_t level : messages.levels()) EXPECT_EQ(level, 4);
        // What was made before stays in the owner's pool.
        EXPECT_EQ(kernel.liveBlocks(own), c.nth - 1);
        if (c.nth < 9) {
            EXPECT_EQ(target.columns, nullptr);
            EXPECT_EQ(target.columnCount, -1);
        } else {
            EXPECT_NE(target.columns, nullptr);
            EXPECT_EQ(target.columnCount, 2);
            EXPECT_EQ(target.userPointers, nullptr);
        }
        kernel.failAllocation(0);
        zrRelease(own);
    }
}

TEST_F(ColumnFailures, WithoutASinkOnlyTheStatus) {
    releaseList = false;
    kernel.failAllocation(2);
    EXPECT_EQ(build({{2, u"a"}}, false), kOutOfMemory);
    EXPECT_TRUE(sink.log().messages().empty());
    EXPECT_EQ(kernel.liveBlocks(pool), 1u);
}

// An owner without a pool gets nothing: the first record fails.
TEST_F(ColumnFailures, AnOwnerWithoutAPool) {
    owner.pool = nullptr;
    EXPECT_EQ(build({{2, u"a"}}), kOutOfMemory);
    EXPECT_EQ(sinkCodes(), (std::vector<uint32_t>{kNoMemory, kSite, kStatus, kSite}));
    EXPECT_EQ(sinkMessages()[1].args, std::vector<MessageArg>{key(u"0x9403F6AD4E9D4A1F")});
    EXPECT_EQ(owner.columns, nullptr);
}

// Every message of the builder has its text in the host's catalogue.
TEST_F(ColumnFailures, TheMessagesReadInTheCatalogue) {
    build({{3, u"a"}});
    auto got = sinkMessages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text(), "The column descriptions failed at site 0x1F605CFFE2F946D9.");
    EXPECT_EQ(got[1].text(), "The column descriptions could not be built: status " +
                                 std::to_string(sx(0x95BFE810)) + ".");
}

}  // namespace
