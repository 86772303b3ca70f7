/*
 * Makes and ends package instances as the kernel would, and answers the operations called on them.
 * An extension's factory reaches make through serviceCreate; make allocates the instance, its pool
 * and, unless switched off, an owner, and records them in instances_ and owners_. The static
 * operations get back to the service through the address stored at the start of each block. Ending
 * an instance removes its records under mutex_ first and frees its parts afterwards. An instance
 * still recorded when the service goes is freed by the destructor.
 */
#include "instances/instance_service.h"

#include <cstdlib>
#include <cstring>

namespace zrhost {
namespace {

// Further on in the kernel's part of every instance sit a mark of the
// instance (its address, keyed) and its scratch string once made, so that
// asking for the scratch takes no lock. Owners, and instances at their end,
// carry no mark.
constexpr size_t kMarkOffset = 16;
constexpr size_t kScratchOffset = 24;
constexpr uintptr_t kMarkKey = 0x5C7A7C4E1D5EA11Full;
// The words must fit inside the kernel's part; a larger offset would overwrite the fields that
// follow it.
static_assert(kScratchOffset + sizeof(uintptr_t) <= sizeof(PatscanInstance::kernel0));

uintptr_t* wordAt(void* object, size_t offset) {
    return reinterpret_cast<uintptr_t*>(static_cast<uint8_t*>(object) + offset);
}

uintptr_t markOf(void* instance) {
    // Tied to the address, so zeroed memory or bytes copied from another instance do not pass as a
    // marked instance.
    return reinterpret_cast<uintptr_t>(instance) ^ kMarkKey;
}

}  // namespace

// The service's address sits in the first bytes of the kernel's part of every
// instance and owner it makes.
InstanceService* InstanceService::serviceOf(void* object) {
    InstanceService* service;
    std::memcpy(&service, object, sizeof service);
    return service;
}

InstanceService::InstanceService(Kernel& kernel, Program& program)
    : kernel_(kernel), program_(program), service_{} {
    // One static table serves every service object. Its release does nothing, since service_ is a
    // member and not separately allocated.
    static const zrhxInstanceServiceVt vt = {{[](void*) -> uint32_t { return 0; }}, serviceCreate};
    service_.base.vt = &vt;
    service_.self = this;
}

InstanceService::~InstanceService() {
    std::map<void*, Record> left;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock so that the disposer and the pool releases run without it. The
        // instances' own destructors are not called here.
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
    // Set before the call, so the service is in place while the factory runs.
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
    // Called without the lock, because a destructor that ends its instance comes back into end(),
    // which takes mutex_. An instance not on record answers 0 above and is left alone.
    return destructor(instance);
}

void* InstanceService::serviceCreate(zrhxInstanceService* service, zrhxInstanceDesc* descriptor,
                                     zrhxInstanceDestructorFn destructor, const char*) {
    // The cast relies on base being the first member of Service.
    return reinterpret_cast<Service*>(service)->self->make(descriptor, destructor);
}

void* InstanceService::make(zrhxInstanceDesc* descriptor, zrhxInstanceDestructorFn destructor) {
    // The fields of PatscanInstance are written below, so a smaller size is refused; a larger one
    // gives the package extra bytes, zeroed by calloc.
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
    *wordAt(instance, kMarkOffset) = markOf(instance);
    zrhxInstanceOwner* owner = nullptr;
    if (!withoutOwner_) {
        owner = static_cast<zrhxInstanceOwner*>(std::calloc(1, sizeof(zrhxInstanceOwner)));
        // The owner starts with the service's address too, so serviceOf works for both kinds of
        // object.
        std::memcpy(owner, &self, sizeof self);
        owner->ops = &ops;
        instance->owner = owner;
    }
    std::lock_guard lock(mutex_);
    // The descriptor is copied, so the caller's need not outlive the call.
    instances_[instance] = Record{*descriptor, destructor, owner, nullptr};
    if (owner) owners_[owner] = instance;
    return instance;
}

uint32_t InstanceService::opEnd(void* object) { return serviceOf(object)->end(object); }

uint32_t InstanceService::end(void* object) {
    Record record;
    // The object may be an instance or its owner; an owner is first translated through owners_.
    // When neither is known, nothing is freed and the error status is returned.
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
        // From here until the memory is freed, opScratch no longer matches the mark and goes to
        // scratchOf, which finds no record and answers null.
        __atomic_store_n(wordAt(instance, kMarkOffset), uintptr_t{0}, __ATOMIC_RELAXED);
        __atomic_store_n(wordAt(instance, kScratchOffset), uintptr_t{0}, __ATOMIC_RELAXED);
        // Needed when the end came through the instance; when it came through the owner, the entry
        // is already gone and this erases nothing.
        if (record.owner) owners_.erase(record.owner);
        ++ended_;
    }
    auto* inst = static_cast<PatscanInstance*>(instance);
    // Copied after the mark and scratch words were cleared, but before the allocator is released.
    lastEnded_ = *inst;
    if (record.scratch && scratchDisposer_) scratchDisposer_(record.scratch);
    if (inst->allocator) {
        // Counted before the release, while the kernel can still find the pool by its handle.
        leakedAtEnd_ += kernel_.liveBlocks(inst->allocator);
        zrRelease(inst->allocator);
    }
    std::free(record.owner);
    std::free(instance);
    return 0;
}

_HX3String* InstanceService::opScratch(void* instance) {
    if (__atomic_load_n(wordAt(instance, kMarkOffset), __ATOMIC_RELAXED) == markOf(instance)) {
        // The acquire pairs with the release store in scratchOf, so a thread that sees the pointer
        // also sees the finished string. A zero word means none is made yet and leads to the
        // locked path.
        if (uintptr_t made = __atomic_load_n(wordAt(instance, kScratchOffset), __ATOMIC_ACQUIRE))
            return reinterpret_cast<_HX3String*>(made);
    }
    return serviceOf(instance)->scratchOf(instance);
}

// The scratch string made on first use, and published for the lock-free read.
_HX3String* InstanceService::scratchOf(void* instance) {
    std::lock_guard lock(mutex_);
    auto it = instances_.find(instance);
    if (it == instances_.end()) return nullptr;
    Record& record = it->second;
    if (!record.scratch && scratchMaker_) {
        // The maker runs with mutex_ held, so it must not call methods that lock it, such as
        // descriptorOf or liveInstances. If it returns null, nothing is published and the next
        // request calls it again.
        record.scratch = scratchMaker_(instance);
        if (record.scratch)
            __atomic_store_n(wordAt(instance, kScratchOffset), reinterpret_cast<uintptr_t>(record.scratch),
                             __ATOMIC_RELEASE);
    }
    return record.scratch;
}

uint8_t InstanceService::opFailStatus(void* instance, uint8_t) {
    InstanceService* self = serviceOf(instance);
    ++self->failStatusCalls_;
    // The status passed in is ignored; the answer is the one set by setFailStatus.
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
    // Points into the map entry, so it holds only until the instance ends.
    return it == instances_.end() ? nullptr : &it->second.descriptor;
}

}  // namespace zrhost
