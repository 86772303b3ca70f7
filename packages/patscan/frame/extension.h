// The frame of a package library: module entry, extension callbacks, the
// instance factory and the instance destructor.
#pragma once

#include <cstdint>

#include "frame/package_config.h"
#include "hx3/package.h"

namespace pkg {

// The extension interface version answered by zrextver, and the version
// answered by the extension's version callback.
inline constexpr uint64_t kInterfaceMajor = 7;
inline constexpr uint64_t kInterfaceMinor = 1;
inline constexpr uint64_t kVersion[3] = {7, 1, 1};
// The two identification values of the build, the same in both packages.
inline constexpr uint64_t kIdentA = 0x5A3;
inline constexpr uint64_t kIdentB = 0x1C7;

uint32_t setKernelTable(const zrKernelTable* table);
uint32_t answerInterfaceVersion(const zrKernelTable* table, uint64_t* major, uint64_t* minor);
uint32_t copyVersionRecord(const PackageConfig& config, void* buffer);

zrExtension* moduleEntry(const PackageConfig& config, void* contextHandle);
uint32_t extVersion(uint64_t* a, uint64_t* b, uint64_t* c);
uint32_t extIdent(uint64_t* a, uint64_t* b, uint64_t* c);
uint32_t extRelease(zrExtension* extension);
void* createInstance(const PackageConfig& config, zrExtension* extension, zrhxInstanceDesc* descriptor);
uint32_t destroyInstance(const PackageConfig& config, PatscanInstance* instance);

}  // namespace pkg
