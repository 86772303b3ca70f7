// A running program whose global block has zrstring, with the recording
// file-output extension in the kernel table, and timing entries made by the
// test. At the end nothing may be left: no host string object, no pool block
// of the program, no stream open or unreleased, and no stream used after its
// close.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/timing_report.h"
#include "ext/string_service.h"
#include "fileio/file_output.h"
#include "kernel/kernel.h"
#include "program/program.h"
#include "strings/kernel_global.h"
#include "zr/zrstring.h"

namespace timingtest {

inline constexpr char16_t kTraceFile[] = u"hxl_trace";

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx3::setKernel(kernel.table());
        files.install();
        program = std::make_unique<zrhost::Program>(kernel);
        zrstring = kernel.table()->loadExtension(kernel.table(), u"zrstring", 8, nullptr);
        ASSERT_NE(zrstring, nullptr);
        program->globalBlock()->zrstring = zrstring;
        sourcePool = kernel.createPool("statement sources");
    }

    void TearDown() override {
        kernel.failAllocation(0);
        strings.setSetStatus(0);
        for (zrStringObject* o : sources) zrRelease(o);
        zrRelease(zrstring);
        EXPECT_EQ(strings.liveObjects(), 0) << "host string objects left behind";
        EXPECT_EQ(kernel.liveBlocks(program->globalBlock()->pool), 0u) << "program pool blocks left behind";
        EXPECT_EQ(files.liveStreams(), 0) << "streams not released";
        EXPECT_EQ(files.releasedOpen(), 0) << "streams released without a close";
        EXPECT_EQ(files.misuses(), 0) << "streams used after their close";
        zrRelease(sourcePool);
        program.reset();
        kernel.mutableTable()->createExtInstance = nullptr;
        hx3::setKernel(nullptr);
    }

    // A timing entry that lives as long as the test, not yet chained.
    zrhxTimingEntry* entry(int32_t count, double seconds, const std::u16string& source, uint8_t flags = 0) {
        zrhxTimingEntry& e = entries.emplace_back();
        e.count = count;
        e.seconds = seconds;
        e.timingFlags = flags;
        e.source = strings.create(sourcePool, source.data(), static_cast<int64_t>(source.size()));
        EXPECT_NE(e.source, nullptr);
        sources.push_back(e.source);
        return &e;
    }
    // Chains the entries in the order given (the newest first, as generated
    // code chains them) and answers the first.
    static zrhxTimingEntry* chain(std::vector<zrhxTimingEntry*> newestFirst) {
        for (size_t i = 0; i + 1 < newestFirst.size(); ++i) newestFirst[i]->next = newestFirst[i + 1];
        if (!newestFirst.empty()) newestFirst.back()->next = nullptr;
        return newestFirst.empty() ? nullptr : newestFirst.front();
    }
    static std::vector<zrhxTimingEntry*> walk(zrhxTimingEntry* first) {
        std::vector<zrhxTimingEntry*> out;
        for (zrhxTimingEntry* e = first; e; e = e->next) out.push_back(e);
        return out;
    }

    int32_t report(zrhxTimingEntry* first) { return zrhxWriteTimingReport(program->root(), first); }

    std::vector<std::u16string> written() const { return files.texts(kTraceFile); }
    std::vector<std::u16string> keys() const { return program->log().keys(); }

    zrhost::Kernel kernel;
    zrhost::StringService strings{kernel};
    zrhost::FileOutput files{kernel};
    std::unique_ptr<zrhost::Program> program;
    void* zrstring = nullptr;
    zrPool* sourcePool = nullptr;
    zrPool* savedPool = nullptr;  // the program's pool while a test takes it away
    std::deque<zrhxTimingEntry> entries;
    std::vector<zrStringObject*> sources;
};

inline std::string show(const std::u16string& text) { return zrhost::toUtf8(text.data(), text.size()); }

}  // namespace timingtest
