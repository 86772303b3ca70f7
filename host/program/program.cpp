/*
 * Builds and links the records of one program: two pools from the kernel, the environment's path
 * to the reporter, and a chain of contexts from the root inwards. The reporter's static callbacks
 * get back to the program through the record around the reporter and write into its log.
 */
#include "program/program.h"

#include <string>

namespace zrhost {

Program::Program(Kernel& kernel, int depth) : kernel_(kernel) {
    zrhx_.pool = kernel.createPool("HX3 program");
    zrhx_.nls = kernel.table()->nls;
    zrhx_.hostHandle = this;
    zrhx_.transcodePolicy = 0;  // error
    zrhx_.defaultCei = 20;      // the common encoding

    instance_.pool = kernel.createPool("HX3 program instance");
    instance_.environment = &environment_;

    reporter_.base = {reportMessage, reportByKey, reportByKeyAlt};
    reporter_.program = this;
    // The environment stores the address of this pointer, so nulling it later cuts off the
    // reporter without touching the environment.
    reporterPtr_ = &reporter_.base;
    environment_.stringServices = &zrhx_;
    environment_.reporterLink = &reporterPtr_;

    // Needs a depth of at least 1, because root() and innermost() read the vector's ends
    // unchecked.
    for (int i = 0; i < depth; ++i) {
        auto gcb = std::make_unique<zrhxGcb>();
        gcb->instance = &instance_;
        gcb->ownerTask = Kernel::threadTask();
        gcb->stringServices = &zrhx_;
        gcb->allocator = zrhx_.pool;
        // Read before the push, so back() is still the enclosing context.
        gcb->parent = contexts_.empty() ? nullptr : contexts_.back().get();
        if (contexts_.empty()) gcb->recovery = &recovery_;
        contexts_.push_back(std::move(gcb));
    }
}

Program::~Program() {
    if (instance_.pool) zrRelease(instance_.pool);
    if (zrhx_.pool) zrRelease(zrhx_.pool);
}

void Program::reportMessage(const char*, const char*, const char*, zrhxReporter* self, int64_t code, ...) {
    va_list args;
    va_start(args, code);
    // The cast holds because base is the first member of Reporter.
    reinterpret_cast<Reporter*>(self)->program->log_.record("reporter", code, args);
    va_end(args);
}

void Program::reportByKey(const char*, const char*, const char*, zrhxReporter* self, const char16_t* key,
                          int64_t) {
    std::u16string text;
    for (const char16_t* p = key; p && *p; ++p) text += *p;
    reinterpret_cast<Reporter*>(self)->program->log_.recordKey("reportByKey", text);
}

void Program::reportByKeyAlt(const char*, const char*, const char*, zrhxReporter* self, const char16_t* key,
                             int64_t) {
    std::u16string text;
    for (const char16_t* p = key; p && *p; ++p) text += *p;
    reinterpret_cast<Reporter*>(self)->program->log_.recordKey("reportByKeyAlt", text);
}

}  // namespace zrhost
