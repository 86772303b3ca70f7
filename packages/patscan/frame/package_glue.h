// The exports of a package library and the frame's callbacks under the
// package's own names, for one configuration of the frame:
//   ZR_PACKAGE_GLUE(Patscan, patscan, scan::kPackage)
// defines PatscanExtVersion, PatscanExtIdent, PatscanExtRelease,
// PatscanCreateInstance and PatscanDestroyInstance, and exports the module
// entry patscan with zrextent, zrextver and zrvercn1.
#pragma once

#include "frame/extension.h"

// C linkage keeps the plain symbol name, and default visibility keeps the symbol exported even
// when a library is built with hidden visibility.
#define ZR_EXPORT extern "C" __attribute__((visibility("default")))

// Each wrapper binds the shared frame function to one configuration, because the callers pass no
// configuration themselves. The config argument is pasted as text into the bodies, so it must name
// an object visible at the point of use. That object in turn holds the addresses of the callbacks
// defined here, so a module declares those callbacks first, then defines the configuration, then
// uses the macro. Use it at global scope and once per library: zrextent, zrextver and zrvercn1
// carry no prefix and would clash on a second use.
#define ZR_PACKAGE_GLUE(Prefix, entry, config)                                                      \
    extern "C" {                                                                                    \
    uint32_t Prefix##ExtVersion(void*, uint64_t* a, uint64_t* b, uint64_t* c) {                     \
        return pkg::extVersion(a, b, c);                                                            \
    }                                                                                               \
    uint32_t Prefix##ExtIdent(void*, uint64_t* a, uint64_t* b, uint64_t* c) {                       \
        return pkg::extIdent(a, b, c);                                                              \
    }                                                                                               \
    uint32_t Prefix##ExtRelease(zrExtension* extension) { return pkg::extRelease(extension); }      \
    void* Prefix##CreateInstance(zrExtension* extension, zrhxInstanceDesc* descriptor) {            \
        return pkg::createInstance(config, extension, descriptor);                                  \
    }                                                                                               \
    uint32_t Prefix##DestroyInstance(void* instance) {                                              \
        return pkg::destroyInstance(config, static_cast<PatscanInstance*>(instance));               \
    }                                                                                               \
    }                                                                                               \
    ZR_EXPORT void* entry(void*, void* contextHandle) { return pkg::moduleEntry(config, contextHandle); } \
    ZR_EXPORT uint32_t zrextent(const zrKernelTable* table) { return pkg::setKernelTable(table); }  \
    ZR_EXPORT uint32_t zrextver(const zrKernelTable* table, uint64_t* major, uint64_t* minor) {     \
        return pkg::answerInterfaceVersion(table, major, minor);                                    \
    }                                                                                               \
    ZR_EXPORT uint32_t zrvercn1(void* buffer) { return pkg::copyVersionRecord(config, buffer); }
