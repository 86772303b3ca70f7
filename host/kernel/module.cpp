/*
 * Opens a shared library for a Module's lifetime, looks its entry points up by name on every use,
 * and starts the extension through them.
 */
#include "kernel/module.h"

#include <dlfcn.h>

namespace zrhost {

Module::Module(const std::string& path, const std::string& entryName) : entryName_(entryName) {
    // RTLD_LOCAL keeps each module's symbols to itself, as the kernel loads them.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = dlerror();
}

Module::~Module() {
    if (handle_) dlclose(handle_);
}

void* Module::symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

// Needs loaded() to be true, since both looked-up functions are called straight away. zrextver
// receives the table before the entry runs; the version numbers it fills in are dropped.
zrExtension* Module::start(const zrKernelTable* table, void* contextHandle) {
    uint64_t major = 0, minor = 0;
    zrextver()(table, &major, &minor);
    return static_cast<zrExtension*>(entry()(nullptr, contextHandle));
}

std::string modulePath(const std::string& directory, const std::string& name) {
    return directory + "/lib" + name + ".so";
}

}  // namespace zrhost
