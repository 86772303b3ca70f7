// A running program for the PUT statement: the descriptor test program with
// the host's locale and work descriptor, the 40 runtime loggers from a
// recording log service, a recording log writer in the environment, the PUT
// transcoding profile and, when a test asks for it, a recording PUT file.
// At the end nothing may be left: no block of the program's pool, no
// profile or string manager of the host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../descriptors/values_fixture.h"
#include "diagnostics/loggers.h"
#include "diagnostics/put.h"
#include "diagnostics/put_file.h"
#include "logging/log_service.h"
#include "logging/recording_logger.h"
#include "logging/recording_writer.h"

namespace puttest {

// A PUT file that keeps every write as bytes; it can fail the Nth write.
class RecordingPutFile {
public:
    RecordingPutFile() { header_.self = this; }
    zrhxPutFile* handle() { return &header_.file; }

    void failWrite(int nth) { failAt_ = nth; }
    const std::vector<std::string>& writes() const { return writes_; }
    std::string bytes() const {
        std::string all;
        for (const auto& w : writes_) all += w;
        return all;
    }
    const std::vector<void*>& handles() const { return handles_; }

private:
    struct Header {
        zrhxPutFile file;
        RecordingPutFile* self;
    };
    static uint32_t release(void*) { return 0; }
    static uint32_t write(zrhxPutFile* file, const void* data, uint64_t* byteCount, uint64_t reserved,
                          uint32_t* answer, void* hostHandle) {
        RecordingPutFile& self = *reinterpret_cast<Header*>(file)->self;
        EXPECT_EQ(reserved, 0u);
        EXPECT_NE(answer, nullptr);
        self.handles_.push_back(hostHandle);
        if (++self.calls_ == self.failAt_) return 0x803FC0C0;
        self.writes_.emplace_back(static_cast<const char*>(data), static_cast<size_t>(*byteCount));
        return 0;
    }
    static constexpr zrhxPutFileVt kVt = {{release}, write};

    Header header_{{&kVt}, nullptr};
    int calls_ = 0;
    int failAt_ = 0;
    std::vector<std::string> writes_;
    std::vector<void*> handles_;
};

class PutTest : public desctest::ValuesTest {
protected:
    void SetUp() override {
        ValuesTest::SetUp();
        logs.install(*kernel.mutableTable());
        zrhx()->loggerHolder = &holder;
        zrhxInitLoggers(holder.loggers, nullptr, 0, 0);
        zrNls* host = zrhx()->nls;
        profileHolder.profile = host->vt->tpCreate(host, 25, 20, nullptr, nullptr);
        ASSERT_NE(profileHolder.profile, nullptr);
        zrhx()->putProfileHolder = &profileHolder;
        zrhx()->hostHandle = &hostMarker;
        program->environment()->logWriter = writer.handle();
    }
    void TearDown() override {
        zrRelease(profileHolder.profile);
        EXPECT_EQ(kernel.liveBlocks(zrhx()->pool), 0u) << "program pool blocks left behind";
        kernel.mutableTable()->logService = nullptr;
        ValuesTest::TearDown();
    }

    void withFile() { zrhx()->putFile = file.handle(); }
    zrhost::RecordingLogger& putLogger() { return logs.logger(zrhxLoggerNames[ZRHX_LOGGER_PUT].name); }

    static std::string utf8(const std::u16string& text) { return zrhost::toUtf8(text.data(), text.size()); }
    // What the PUT logger wrote, as level|line|source|text.
    std::vector<std::string> logged() {
        std::vector<std::string> out;
        for (const auto& line : putLogger().lines()) {
            EXPECT_EQ(line.kind, 25);
            out.push_back(std::to_string(line.level) + "|" + line.lineText + "|" + line.sourceText + "|" +
                          utf8(line.text));
        }
        return out;
    }
    std::vector<std::string> printed() {
        std::vector<std::string> out;
        for (const auto& text : writer.texts()) out.push_back(utf8(text));
        return out;
    }

    zrhost::LogService logs;
    zrhxLoggerHolder holder{};
    zrhost::RecordingWriter writer;
    zrhxPutProfileHolder profileHolder{};
    RecordingPutFile file;
    int hostMarker = 0;
};

inline int32_t units(const char16_t* text) { return static_cast<int32_t>(std::char_traits<char16_t>::length(text)); }

}  // namespace puttest
