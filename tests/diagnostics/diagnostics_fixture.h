// A program's global block with its 40 runtime loggers taken from a
// recording log service, and the log profile that turns 8-bit formats into
// UTF-16. The lines a logger received are compared as
// "level|line-number text|source text|message text". At the end nothing may
// be left: no pool block and no profile or string manager of the host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "diagnostics/loggers.h"
#include "hx3/program.h"
#include "kernel/kernel.h"
#include "logging/log_service.h"
#include "logging/recording_logger.h"
#include "nls/nls_host.h"
#include "strings/kernel_global.h"
#include "zr/nls.h"

namespace diagtest {

inline constexpr int32_t kUtf8 = 20;
inline constexpr int32_t kUtf16 = 25;

class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nls.install(kernel);
        logs.install(*kernel.mutableTable());
        hx3::setKernel(kernel.table());
        zrNls* host = kernel.table()->nls;
        zrhx.logProfile = host->vt->tpCreate(host, kUtf8, kUtf16, nullptr, nullptr);
        ASSERT_NE(zrhx.logProfile, nullptr);
        zrhx.loggerHolder = &holder;
        zrhxInitLoggers(holder.loggers, nullptr, 0, 0);
    }

    void TearDown() override {
        nls.clearFaults();
        zrhost::setClockOffsetForTesting(std::nullopt);
        zrRelease(zrhx.logProfile);
        EXPECT_EQ(nls.liveObjects(), 0) << "host profiles or string managers left behind";
        EXPECT_EQ(kernel.liveBlocks(), 0u) << "pool blocks left behind";
        kernel.mutableTable()->logService = nullptr;
        kernel.mutableTable()->nls = nullptr;
        hx3::setKernel(nullptr);
    }

    // The recording logger behind a slot.
    zrhost::RecordingLogger& recorder(int32_t slot) {
        if (slot == ZRHX_LOGGER_ROOT) return logs.root();
        return logs.logger(zrhxLoggerNames[slot].name);
    }
    zrLogger* logger(int32_t slot) { return holder.loggers[slot]; }

    static std::string utf8(const std::u16string& text) { return zrhost::toUtf8(text.data(), text.size()); }

    // Every line the logger received, as level|line|source|text.
    static std::vector<std::string> lines(const zrhost::RecordingLogger& logger) {
        std::vector<std::string> out;
        for (const auto& line : logger.lines()) {
            EXPECT_EQ(line.kind, 25);
            for (uint64_t reserved : line.reserved) EXPECT_EQ(reserved, 0u);
            out.push_back(std::to_string(line.level) + "|" + line.lineText + "|" + line.sourceText +
                          "|" + utf8(line.text));
        }
        return out;
    }
    // Only the message texts.
    static std::vector<std::string> texts(const zrhost::RecordingLogger& logger) {
        std::vector<std::string> out;
        for (const auto& text : logger.texts()) out.push_back(utf8(text));
        return out;
    }

    zrhost::Kernel kernel;
    zrhost::NlsHost nls;
    zrhost::LogService logs;
    zrhxGlobalBlock zrhx{};
    zrhxLoggerHolder holder{};
};

}  // namespace diagtest
