// Loading an extension module the way the kernel does: open the library,
// hand it the kernel table and call its module entry.
#pragma once

#include <cstdint>
#include <string>

#include "hx3/package.h"
#include "zr/kernel.h"

namespace zrhost {

class Module {
public:
    using EntryFn = void* (*)(void* ignored, void* contextHandle);
    using ExtentFn = uint32_t (*)(const zrKernelTable*);
    using ExtverFn = uint32_t (*)(const zrKernelTable*, uint64_t*, uint64_t*);
    using VercnFn = uint32_t (*)(void*);

    // Opens the library at path, whose module entry is named entryName.
    Module(const std::string& path, const std::string& entryName);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    void* symbol(const char* name) const;

    ExtentFn zrextent() const { return reinterpret_cast<ExtentFn>(symbol("zrextent")); }
    ExtverFn zrextver() const { return reinterpret_cast<ExtverFn>(symbol("zrextver")); }
    VercnFn zrvercn1() const { return reinterpret_cast<VercnFn>(symbol("zrvercn1")); }
    EntryFn entry() const { return reinterpret_cast<EntryFn>(symbol(entryName_.c_str())); }

    // zrextver with the table, then the module entry; the extension or null.
    zrExtension* start(const zrKernelTable* table, void* contextHandle = nullptr);

private:
    void* handle_ = nullptr;
    std::string entryName_;
    std::string error_;
};

// Where the driver and the tests find the modules' libraries.
std::string modulePath(const std::string& directory, const std::string& name);

}  // namespace zrhost
