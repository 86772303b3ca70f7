// The kernel's instance-factory service for package instances, with their
// owners and the instance operations (end, scratch string, failure status and
// the two report operations, which record what they are given).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "hx3/package.h"
#include "kernel/kernel.h"
#include "program/message_log.h"
#include "program/program.h"

namespace zrhost {

class InstanceService {
public:
    InstanceService(Kernel& kernel, Program& program);
    ~InstanceService();

    // Plays the kernel: hands the service to the extension and calls its factory.
    void* createInstance(zrExtension* extension);
    // Plays the kernel at an instance's end: calls the descriptor's destructor.
    uint32_t destroyInstance(void* instance);

    void failCreation(bool fail) { failCreation_ = fail; }
    void withoutOwner(bool none) { withoutOwner_ = none; }
    void setFailStatus(uint8_t status) { failStatus_ = status; }
    // Makes the scratch string of an instance when first asked for.
    void setScratchMaker(std::function<_HX3String*(void* instance)> maker,
                         std::function<void(_HX3String*)> disposer) {
        scratchMaker_ = std::move(maker);
        scratchDisposer_ = std::move(disposer);
    }

    MessageLog& log() { return log_; }
    int liveInstances() const;
    int ended() const { return ended_; }
    // Blocks that an instance's allocator still held when the instance ended.
    size_t leakedAtEnd() const { return leakedAtEnd_; }
    const zrhxInstanceDesc* descriptorOf(void* instance) const;
    uint64_t failStatusCalls() const { return failStatusCalls_; }
    // The record of the instance that ended last, as it stood at its end.
    const PatscanInstance& lastEnded() const { return lastEnded_; }

private:
    struct Record {
        zrhxInstanceDesc descriptor;
        zrhxInstanceDestructorFn destructor;
        zrhxInstanceOwner* owner;
        _HX3String* scratch;
    };
    static void* serviceCreate(zrhxInstanceService*, zrhxInstanceDesc*, zrhxInstanceDestructorFn, const char*);
    static uint32_t opEnd(void* object);
    static _HX3String* opScratch(void* instance);
    static uint8_t opFailStatus(void* instance, uint8_t status);
    static void opReport(void* owner, int64_t code, ...);
    static void opReportAlt(void* owner, int64_t code, ...);
    static InstanceService* serviceOf(void* object);
    _HX3String* scratchOf(void* instance);
    void* make(zrhxInstanceDesc* descriptor, zrhxInstanceDestructorFn destructor);
    uint32_t end(void* object);

    struct Service {
        zrhxInstanceService base;
        InstanceService* self;
    };

    Kernel& kernel_;
    Program& program_;
    Service service_;
    mutable std::mutex mutex_;
    std::map<void*, Record> instances_;
    std::map<void*, void*> owners_;  // owner -> instance
    bool failCreation_ = false;
    bool withoutOwner_ = false;
    uint8_t failStatus_ = 12;
    uint64_t failStatusCalls_ = 0;
    int ended_ = 0;
    size_t leakedAtEnd_ = 0;
    PatscanInstance lastEnded_{};
    std::function<_HX3String*(void*)> scratchMaker_;
    std::function<void(_HX3String*)> scratchDisposer_;
    MessageLog log_;
};

}  // namespace zrhost
