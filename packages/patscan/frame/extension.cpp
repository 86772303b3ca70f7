/*
 * Carries a package library from loading to tear-down, with PackageConfig supplying what differs
 * between packages. The kernel table has to be stored first, because moduleEntry and
 * createInstance read it back. moduleEntry builds the extension object in a pool of its own and
 * registers the methods. createInstance then makes instances that each hold a loaded zrepcre, and
 * destroyInstance undoes one, even if it is only partly built. extRelease gives back what
 * moduleEntry acquired.
 */
#include "frame/extension.h"

#include <cstring>
#include <initializer_list>

#include "hx3/string.h"
#include "strings/kernel_global.h"
#include "strings/registration.h"

namespace pkg {

uint32_t setKernelTable(const zrKernelTable* table) {
    hx3::setKernel(table);
    return 0;
}

uint32_t answerInterfaceVersion(const zrKernelTable* table, uint64_t* major, uint64_t* minor) {
    *major = kInterfaceMajor;
    *minor = kInterfaceMinor;
    // Stores the table as setKernelTable does, so a version query also prepares the library for
    // moduleEntry.
    hx3::setKernel(table);
    return 0;
}

// The buffer must have room for a whole zrVersionRecord, since no size is passed to check against.
uint32_t copyVersionRecord(const PackageConfig& config, void* buffer) {
    std::memcpy(buffer, config.version, sizeof(zrVersionRecord));
    return 0;
}

zrExtension* moduleEntry(const PackageConfig& config, void* contextHandle) {
    const zrKernelTable* table = hx3::kernel();
    zrPoolOptions options{ZR_POOL_ZERO, 0, 0, 0};
    zrPool* pool = table->createPool(table, &options, contextHandle, config.poolName);
    if (!pool) return nullptr;
    auto* extension = static_cast<zrExtension*>(zrPoolAlloc(pool, sizeof(zrExtension), ZR_POOL_ZERO));
    if (!extension) {
        zrRelease(pool);
        return nullptr;
    }
    extension->magic = ZR_EXTENSION_MAGIC;
    extension->versionCallback = config.versionCallback;
    extension->identCallback = config.identCallback;
    extension->terminate = config.release;
    // The 8 is the name's length in UTF-16 units, without the terminating zero.
    extension->zrstring = table->loadExtension(table, u"zrstring", 8, contextHandle);
    if (!extension->zrstring) {
        zrRelease(pool);  // frees the extension object with it
        return nullptr;
    }
    extension->pool = pool;
    extension->headerSize = ZR_EXTENSION_HEADER_SIZE;
    extension->createInstance = config.createInstance;
    // Registration comes after the fields are filled, so the extension is complete when it is
    // handed over. On failure, zrstring goes before the pool that holds the pointer to it.
    if (zrhxPackageRegister(extension, config.methods) != 0) {
        zrRelease(extension->zrstring);
        zrRelease(pool);
        return nullptr;
    }
    return extension;
}

uint32_t extVersion(uint64_t* a, uint64_t* b, uint64_t* c) {
    *a = kVersion[0];
    *b = kVersion[1];
    *c = kVersion[2];
    return 0;
}

// Each value keeps its low 12 bits and moves up 16: 0x5A3 becomes 0x5A30000 and 0x1C7 becomes
// 0x1C70000. The third result stays 0.
uint32_t extIdent(uint64_t* a, uint64_t* b, uint64_t* c) {
    *a = 0;
    *b = 0;
    *c = 0;
    *a |= (kIdentA & 0xFFF) << 16;
    *b |= (kIdentB & 0xFFF) << 16;
    return 0;
}

uint32_t extRelease(zrExtension* extension) {
    // Must precede the pool's release, which frees the extension object this pointer is read from.
    if (extension->zrstring) zrRelease(extension->zrstring);
    zrRelease(extension->pool);
    return 0;
}

void* createInstance(const PackageConfig& config, zrExtension* extension, zrhxInstanceDesc* descriptor) {
    descriptor->instanceSize = sizeof(PatscanInstance);
    descriptor->packageName = config.packageName;
    descriptor->destructor = config.destroyInstance;
    descriptor->description = config.instanceDescription;
    auto* service = static_cast<zrhxInstanceService*>(extension->instanceService);
    auto* instance = static_cast<PatscanInstance*>(
        service->vt->createInstance(service, descriptor, config.destroyInstance, config.instanceDescription));
    if (!instance) return nullptr;
    instance->extension = extension;
    const zrKernelTable* table = hx3::kernel();
    // Loading needs the instance's contextHandle, so it can only follow creation. If it fails, the
    // new instance is destroyed rather than returned without an engine.
    instance->zrepcre = table->loadExtension(table, u"zrepcre", 7, instance->contextHandle);
    if (instance->zrepcre) return instance;
    destroyInstance(config, instance);
    return nullptr;
}

uint32_t destroyInstance(const PackageConfig& config, PatscanInstance* instance) {
    // Without an allocator there is nothing to free the parts with, so the call does nothing and
    // answers 0.
    if (!instance || !instance->allocator) return 0;
    if (instance->regex20) zrRelease(instance->regex20);
    if (instance->regex29) zrRelease(instance->regex29);
    for (_HX3String* expression : {instance->expression20, instance->expression29}) {
        if (!expression) continue;
        // A constructor that failed part-way leaves a zeroed record that was
        // never taken into use: it has no operation table to release with.
        if (expression->ops) expression->ops->release(expression, 0);
        // Releasing a string through its table does not free its record, which came from
        // allocateString and goes back to the pool separately.
        zrPoolFree(instance->allocator, expression);
    }
    if (config.clearExtensionOnTeardown) instance->extension = nullptr;
    // The engine extension goes after the two engine objects it created.
    if (instance->zrepcre) zrRelease(instance->zrepcre);
    // An instance with an owner is ended through the owner and the owner's table, otherwise
    // through its own. This comes last, as every step above still reads the instance.
    void* ender = instance->owner ? static_cast<void*>(instance->owner) : static_cast<void*>(instance);
    const zrhxInstanceOps* ops = instance->owner ? instance->owner->ops : instance->ops;
    return ops->end(ender);
}

}  // namespace pkg
