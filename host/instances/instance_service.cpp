#include "instances/instance_service.h"

#include <cstdlib>
#include <cstring>

namespace zrhost {
// The service's address sits in the first bytes of the kernel's part of every
// instance and owner it makes.
InstanceService* InstanceService::serviceOf(void* object) {
    InstanceService* service;
    std::memcpy(&service, object, sizeof service);
    return service;
}

InstanceService::InstanceService(Kernel& kernel, Program& program)
    : kernel_(kernel), program_(program), service_{} {
    static const zrhxInstanceServiceVt vt = {{[](void*) -> uint32_t { return 0; }}, serviceCreate};
    service_.base.vt = &vt;
    service_.self = this;
}

InstanceService::~InstanceService() {
    std::map<void*, Record> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(instances_);
    }
    for (auto& [instance, record] : left) {
        auto* inst = static_cast<PatscanInstance*>(instance);
        if (record.scratch && scratchDisposer_) scratchDisposer_(record.scratch);
        if (inst->allocator) zrRelease(inst->allocator);
        std::free(record.owner);
        std::free(instance);
    }
}

void* InstanceService::createInstance(zrExtension* extension) {
    extension->instanceService = &service_.base;
    zrhxInstanceDesc descriptor{};
    return extension->createInstance(extension, &descriptor);
}

uint32_t InstanceService::destroyInstance(void* instance) {
    zrhxInstanceDestructorFn destructor = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = instances_.find(instance);
        if (it == instances_.end()) return 0;
        destructor = it->second.destructor;
    }
    return destructor(instance);
}

void* InstanceService::serviceCreate(zrhxInstanceService* service, zrhxInstanceDesc* descriptor,
                                     zrhxInstanceDestructorFn destructor, const char*) {
    return reinterpret_cast<Service*>(service)->self->make(descriptor, destructor);
}

void* InstanceService::make(zrhxInstanceDesc* descriptor, zrhxInstanceDestructorFn destructor) {
    if (failCreation_ || descriptor->instanceSize < sizeof(PatscanInstance)) return nullptr;
    static const zrhxInstanceOps ops = {opEnd, opScratch, opFailStatus, opReport, opReportAlt};
    auto* instance = static_cast<PatscanInstance*>(std::calloc(1, descriptor->instanceSize));
    InstanceService* self = this;
    std::memcpy(instance, &self, sizeof self);
    instance->allocator = kernel_.createPool("HX3 instance allocator");
    instance->ops = &ops;
    instance->contextHandle = instance;
    instance->zrhx = program_.globalBlock();
    instance->gcb = program_.root();
    zrhxInstanceOwner* owner = nullptr;
    if (!withoutOwner_) {
        owner = static_cast<zrhxInstanceOwner*>(std::calloc(1, sizeof(zrhxInstanceOwner)));
        std::memcpy(owner, &self, sizeof self);
        owner->ops = &ops;
        instance->owner = owner;
    }
    std::lock_guard lock(mutex_);
    instances_[instance] = Record{*descriptor, destructor, owner, nullptr};
    if (owner) owners_[owner] = instance;
    return instance;
}

uint32_t InstanceService::opEnd(void* object) { return serviceOf(object)->end(object); }

uint32_t InstanceService::end(void* object) {
    Record record;
    void* instance = object;
    {
        std::lock_guard lock(mutex_);
        if (auto o = owners_.find(object); o != owners_.end()) {
            instance = o->second;
            owners_.erase(o);
        }
        auto it = instances_.find(instance);
        if (it == instances_.end()) return 0x803FC010;
        record = it->second;
        instances_.erase(it);
        if (record.owner) owners_.erase(record.owner);
        ++ended_;
    }
    auto* inst = static_cast<PatscanInstance*>(instance);
    lastEnded_ = *inst;
    if (record.scratch && scratchDisposer_) scratchDisposer_(record.scratch);
    if (inst->allocator) {
        leakedAtEnd_ += kernel_.liveBlocks(inst->allocator);
        zrRelease(inst->allocator);
    }
    std::free(record.owner);
    std::free(instance);
    return 0;
}

_HX3String* InstanceService::opScratch(void* instance) {
    InstanceService* self = serviceOf(instance);
    std::lock_guard lock(self->mutex_);
    auto it = self->instances_.find(instance);
    if (it == self->instances_.end()) return nullptr;
    if (!it->second.scratch && self->scratchMaker_) it->second.scratch = self->scratchMaker_(instance);
    return it->second.scratch;
}

uint8_t InstanceService::opFailStatus(void* instance, uint8_t) {
    InstanceService* self = serviceOf(instance);
    ++self->failStatusCalls_;
    return self->failStatus_;
}

void InstanceService::opReport(void* owner, int64_t code, ...) {
    va_list args;
    va_start(args, code);
    serviceOf(owner)->log_.record("report", code, args);
    va_end(args);
}

void InstanceService::opReportAlt(void* owner, int64_t code, ...) {
    va_list args;
    va_start(args, code);
    serviceOf(owner)->log_.record("reportAlt", code, args);
    va_end(args);
}

int InstanceService::liveInstances() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(instances_.size());
}

const zrhxInstanceDesc* InstanceService::descriptorOf(void* instance) const {
    std::lock_guard lock(mutex_);
    auto it = instances_.find(instance);
    return it == instances_.end() ? nullptr : &it->second.descriptor;
}

}  // namespace zrhost
