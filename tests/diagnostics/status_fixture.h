// A running program for the status diagnostics, variables to raise statuses
// for, and the messages the reporter received written as
// "0x817FF26F 2 'name'" (integers as numbers, texts in quotes).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "diagnostics/status_diagnostics.h"
#include "hx3/vocabulary.h"
#include "kernel/kernel.h"
#include "program/program.h"
#include "strings/kernel_global.h"
#include "zr/zrstring.h"

namespace statustest {

class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx3::setKernel(kernel.table());
        program = std::make_unique<zrhost::Program>(kernel);
    }
    void TearDown() override {
        EXPECT_TRUE(program->log().keys().empty());
        program.reset();
        EXPECT_EQ(kernel.liveBlocks(), 0u);
        hx3::setKernel(nullptr);
    }

    zrhxGlobalBlock* zrhx() { return program->globalBlock(); }
    void deferWarnings(bool on) {
        zrhx()->options[7] = static_cast<uint8_t>(on ? (zrhx()->options[7] | ZRHX_OPT7_DEFER_WARN)
                                                     : (zrhx()->options[7] & ~ZRHX_OPT7_DEFER_WARN));
    }

    // A variable whose name lives as long as the test.
    zrhxStatusVariable* variable(const std::u16string& name, int32_t warnings = 0) {
        names.push_back(name);
        zrhxStatusVariable& v = variables.emplace_back();
        v.name = names.back().data();
        v.nameLength = static_cast<int32_t>(name.size());
        v.warningCount = warnings;
        return &v;
    }

    std::vector<std::string> reported() const {
        std::vector<std::string> out;
        for (const auto& m : program->log().messages()) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", m.code);
            std::string line = code;
            for (const auto& arg : m.args) {
                if (auto* n = std::get_if<int64_t>(&arg))
                    line.append(1, ' ').append(std::to_string(*n));
                else {
                    const auto& text = std::get<std::u16string>(arg);
                    line.append(" '").append(zrhost::toUtf8(text.data(), text.size())).append(1, '\'');
                }
            }
            out.push_back(line);
        }
        return out;
    }

    zrhost::Kernel kernel;
    std::unique_ptr<zrhost::Program> program;
    std::deque<std::u16string> names;
    std::deque<zrhxStatusVariable> variables;
};

// An argument-flag record of `count` entries, the listed ones (from 1)
// flagged; other bits of the entries are set so that only bit 0 of byte 1 is
// seen to change.
class ArgFlags {
public:
    ArgFlags(int32_t count, std::vector<int32_t> flagged) : storage_(1 + 2 * static_cast<size_t>(count > 0 ? count : 0)) {
        record()->count = count;
        for (int32_t k = 1; k <= count; ++k) {
            entry(k).bytes[0] = 0xFF;
            entry(k).bytes[1] = 0xFE;
            entry(k).bytes[15] = 0x01;
        }
        for (int32_t k : flagged) entry(k).bytes[1] |= ZRHX_ARGFLAG_IN_ERROR;
    }
    zrhxArgFlags* record() { return reinterpret_cast<zrhxArgFlags*>(storage_.data()); }
    zrhxArgFlagEntry& entry(int32_t k) { return zrhxArgFlagEntries(record())[k - 1]; }
    bool flagged(int32_t k) { return entry(k).bytes[1] & ZRHX_ARGFLAG_IN_ERROR; }
    // Only bit 0 of byte 1 may change.
    bool othersKept(int32_t k) {
        return entry(k).bytes[0] == 0xFF && (entry(k).bytes[1] & 0xFE) == 0xFE && entry(k).bytes[15] == 0x01;
    }

private:
    std::vector<uint64_t> storage_;  // 8-byte header, then 16 bytes an entry
};

}  // namespace statustest
