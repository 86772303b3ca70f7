// The records of a running program as the host's language runtime makes
// them: global block, a chain of runtime contexts whose root holds the
// recovery point, program instance, environment and a recording reporter.
#pragma once

#include <csetjmp>
#include <memory>
#include <vector>

#include "hx3/program.h"
#include "kernel/kernel.h"
#include "program/message_log.h"

namespace zrhost {

class Program {
public:
    // depth: number of nested runtime contexts (1 = the root alone).
    explicit Program(Kernel& kernel, int depth = 1);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    zrhxGlobalBlock* globalBlock() { return &zrhx_; }
    zrhxGcb* root() { return contexts_.front().get(); }
    zrhxGcb* innermost() { return contexts_.back().get(); }
    zrhxProgramInstance* instance() { return &instance_; }
    zrhxEnvironment* environment() { return &environment_; }
    zrhxRecovery* recovery() { return &recovery_; }
    zrhxReporter* reporter() { return &reporter_.base; }
    MessageLog& log() { return log_; }
    Kernel& kernel() { return kernel_; }

    // Breaks the chain from the environment to the reporter.
    void dropReporter() { reporterPtr_ = nullptr; }
    void dropReporterLink() { environment_.reporterLink = nullptr; }

private:
    struct Reporter {
        zrhxReporter base;
        Program* program;
    };
    static void reportMessage(const char*, const char*, const char*, zrhxReporter*, int64_t, ...);
    static void reportByKey(const char*, const char*, const char*, zrhxReporter*, const char16_t*, int64_t);
    static void reportByKeyAlt(const char*, const char*, const char*, zrhxReporter*, const char16_t*, int64_t);

    Kernel& kernel_;
    zrhxGlobalBlock zrhx_{};
    zrhxProgramInstance instance_{};
    zrhxEnvironment environment_{};
    zrhxRecovery recovery_{};
    std::vector<std::unique_ptr<zrhxGcb>> contexts_;
    Reporter reporter_{};
    zrhxReporter* reporterPtr_ = nullptr;
    MessageLog log_;
};

}  // namespace zrhost
