/*
 * Tests the table of logger names, the set-up that fills a holder's slots from the log service,
 * the lookup by slot and the rule that decides whether a level is enabled. The fixture has already
 * run the set-up once on its own holder, so request counts include that run, and tests that repeat
 * the set-up overwrite filled slots. Slot 0 is the root logger, which is requested by a call of
 * its own; the other slots are requested by name in table order. A slot without a logger holds
 * null, which the level check accepts.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "diagnostics/loggers.h"
#include "diagnostics_fixture.h"

namespace diagtest {
namespace {

// Slot 0, the root, has no entry here, so the name of slot i is kNames[i - 1].
const std::vector<std::u16string> kNames = {
    u"App.Rowkeep.HX3.Config.Options",    u"App.Rowkeep.HX3.Config.Source",
    u"App.Rowkeep.HX3.Config.Version",    u"App.Rowkeep.HX3.Runtime.Calls",
    u"App.Rowkeep.HX3.Runtime.Codegen",   u"App.Rowkeep.HX3.Runtime.SQL",
    u"App.Rowkeep.HX3.Runtime.Timing",    u"App.Rowkeep.HX3.Runtime.Memory",
    u"App.Rowkeep.HX3.Runtime.Put",       u"App.Rowkeep.HX3.Runtime.Log",
    u"App.Rowkeep.zrhx.defuse.any",       u"App.Rowkeep.zrhx.defuse.def",
    u"App.Rowkeep.zrhx.defuse.use",       u"App.Rowkeep.zrhx.hlir.consfold",
    u"App.Rowkeep.zrhx.hlir.consprop",    u"App.Rowkeep.zrhx.hlir.cse",
    u"App.Rowkeep.zrhx.hlir.lower",       u"App.Rowkeep.zrhx.hlir.norm",
    u"App.Rowkeep.zrhx.marshal.any",      u"App.Rowkeep.zrhx.marshal.read",
    u"App.Rowkeep.zrhx.marshal.write",    u"App.Rowkeep.zrhx.misc.any",
    u"App.Rowkeep.zrhx.misc.cfg",         u"App.Rowkeep.zrhx.misc.iter",
    u"App.Rowkeep.zrhx.misc.walk",        u"App.Rowkeep.zrhx.misc.xml",
    u"App.Rowkeep.zrhx.package.any",      u"App.Rowkeep.zrhx.parse.any",
    u"App.Rowkeep.zrhx.parse.bison",      u"App.Rowkeep.zrhx.parse.error",
    u"App.Rowkeep.zrhx.parse.flex",       u"App.Rowkeep.zrhx.stmt.any",
    u"App.Rowkeep.zrhx.stmt.dcl",         u"App.Rowkeep.zrhx.hx3ip.any",
    u"App.Rowkeep.zrhx.hx3ip.sql",        u"App.Rowkeep.zrhx.bind.any",
    u"App.Rowkeep.zrhx.bind.native",      u"App.Rowkeep.zrhx.bind.moves",
    u"App.Rowkeep.zrhx.zrhxet.any",
};

using Loggers = DiagnosticsTest;

TEST_F(Loggers, NameTableHoldsTheRootAndThe39NamesBySlot) {
    ASSERT_EQ(kNames.size(), 39u);
    EXPECT_EQ(zrhxLoggerNames[0].slot, 0);
    EXPECT_EQ(std::u16string(zrhxLoggerNames[0].name), u"");
    int hx3 = 0, zrhxNames = 0;
    for (int32_t i = 1; i < ZRHX_LOGGER_COUNT; ++i) {
        EXPECT_EQ(zrhxLoggerNames[i].slot, i);
        const std::u16string name = zrhxLoggerNames[i].name;
        EXPECT_EQ(name, kNames[i - 1]) << "slot " << i;
        if (name.starts_with(u"App.Rowkeep.HX3.")) ++hx3;
        if (name.starts_with(u"App.Rowkeep.zrhx.")) ++zrhxNames;
    }
    // 10 and 29 add up to the 39 named slots, so no name lies outside the two prefixes.
    EXPECT_EQ(hx3, 10);
    EXPECT_EQ(zrhxNames, 29);
    EXPECT_EQ(std::u16string(zrhxLoggerNames[ZRHX_LOGGER_TIMING].name), u"App.Rowkeep.HX3.Runtime.Timing");
    EXPECT_EQ(std::u16string(zrhxLoggerNames[ZRHX_LOGGER_PUT].name), u"App.Rowkeep.HX3.Runtime.Put");
}

TEST_F(Loggers, SetUpAsksTheRootThenEveryNameInOrder) {
    zrhxLoggerHolder other{};
    int marker = 0;
    zrhxInitLoggers(other.loggers, &marker, 0x1111222233334444ull, 7);

    auto roots = logs.rootCalls();
    ASSERT_EQ(roots.size(), 2u);  // the fixture's set-up, then this one
    EXPECT_EQ(roots[1].a, 0x1111222233334444ull);
    EXPECT_EQ(roots[1].b, 7u);
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&zrhxInitLoggers), &info), 0);
    EXPECT_EQ(roots[1].moduleHandle, info.dli_fbase) << "the load address of the library";

    auto requested = logs.requestedNames();
    // Two set-ups of 39 names each. The first 39 belong to the fixture and are skipped in the
    // comparison below.
    ASSERT_EQ(requested.size(), 78u);
    EXPECT_EQ(std::vector<std::u16string>(requested.begin() + 39, requested.end()), kNames);

    EXPECT_EQ(other.loggers[0], logs.root().handle());
    for (int32_t i = 1; i < ZRHX_LOGGER_COUNT; ++i)
        EXPECT_EQ(other.loggers[i], logs.logger(kNames[i - 1]).handle()) << "slot " << i;
}

TEST_F(Loggers, ARefusedNameLeavesItsSlotNull) {
    // Index 6 is the name of slot 7, the timing logger.
    logs.refuse(kNames[6], true);
    // The fixture's set-up left a logger in this slot, so the refusal must write null over it.
    // Slot 8 shows that the names after a refused one are still requested.
    zrhxInitLoggers(holder.loggers, nullptr, 0, 0);
    EXPECT_EQ(holder.loggers[ZRHX_LOGGER_TIMING], nullptr);
    EXPECT_EQ(zrhxGetLogger(&zrhx, ZRHX_LOGGER_TIMING), nullptr);
    EXPECT_NE(holder.loggers[8], nullptr);
}

// The slots are full from the fixture's set-up. Without a service they must be cleared, or callers
// would go on using the old loggers.
TEST_F(Loggers, WithoutALoggingServiceEverySlotIsNull) {
    kernel.mutableTable()->logService = nullptr;
    zrhxInitLoggers(holder.loggers, nullptr, 0, 0);
    for (int32_t i = 0; i < ZRHX_LOGGER_COUNT; ++i) EXPECT_EQ(holder.loggers[i], nullptr);
}

TEST_F(Loggers, LoggerBySlot) {
    EXPECT_EQ(zrhxGetLogger(&zrhx, 0), logs.root().handle());
    EXPECT_EQ(zrhxGetLogger(&zrhx, 9), logs.logger(u"App.Rowkeep.HX3.Runtime.Put").handle());
    EXPECT_EQ(zrhxGetLogger(&zrhx, 39), logs.logger(u"App.Rowkeep.zrhx.zrhxet.any").handle());
    for (int32_t slot : {0, 7, 39}) EXPECT_EQ(zrhxGetLogger(nullptr, slot), nullptr);
    // Outside the contract, answered safely: slots out of range, no holder.
    EXPECT_EQ(zrhxGetLogger(&zrhx, 40), nullptr);
    EXPECT_EQ(zrhxGetLogger(&zrhx, -1), nullptr);
    zrhx.loggerHolder = nullptr;
    EXPECT_EQ(zrhxGetLogger(&zrhx, 7), nullptr);
}

// A first threshold other than 0 decides alone: 3,9 enables level 4 although 4 is below 9. If the
// first is 0, the second decides. A level is enabled when it is at or above the deciding
// threshold, compared as signed numbers: read as unsigned, level -1 would pass threshold 4.
struct EnableCase {
    int32_t first, second, level;
    bool enabled;
};

TEST_F(Loggers, TheThresholdsDecideWithoutAskingTheHost) {
    const EnableCase cases[] = {
        {3, 0, 4, true},   {3, 0, 3, true},   {3, 0, 2, false},  {3, 9, 4, true},
        {0, 5, 5, true},   {0, 5, 4, false},  {-2, 0, -2, true}, {-2, 0, -3, false},
        {4, 0, -1, false},  // a level given as 0xFFFFFFFF is -1
    };
    auto& log = recorder(4);
    // The host would allow every level, so a row that expects false also fails if the host's
    // answer is used.
    log.setEnabled([](int32_t) { return true; });
    for (const auto& c : cases) {
        log.setThresholds(c.first, c.second);
        EXPECT_EQ(zrhxLogLevelEnabled(logger(4), c.level), c.enabled ? 1 : 0)
            << c.first << "," << c.second << " level " << c.level;
    }
    EXPECT_EQ(log.enabledQueries(), 0);
}

// Level 6 is asked twice on purpose: three queries for three calls show that no answer is
// remembered, so the host can change its mind at any time.
TEST_F(Loggers, WithBothThresholds0TheHostDecidesEveryTime) {
    auto& log = recorder(4);
    log.setEnabled([](int32_t level) { return level == 6; });
    EXPECT_EQ(zrhxLogLevelEnabled(logger(4), 6), 1);
    EXPECT_EQ(zrhxLogLevelEnabled(logger(4), 6), 1);
    EXPECT_EQ(zrhxLogLevelEnabled(logger(4), 5), 0);
    EXPECT_EQ(log.enabledQueries(), 3);
    // A null logger counts as disabled, so the content of an empty slot can be passed in without a
    // check.
    EXPECT_EQ(zrhxLogLevelEnabled(nullptr, 6), 0);
}

}  // namespace
}  // namespace diagtest
