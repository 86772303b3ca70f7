// Plays the language runtime around one package library: starts the module
// through the kernel, finds methods in the registered table by name and
// parameter types, and creates and destroys instances through the factory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ext/hx2_service.h"
#include "hx3/package.h"
#include "instances/instance_service.h"
#include "kernel/kernel.h"
#include "kernel/module.h"

namespace zrhost {

struct MethodRow {
    std::u16string name;
    int32_t resultType = 0;
    std::vector<int32_t> paramTypes;
    std::vector<uint64_t> paramFlags;
    const void* handler = nullptr;
};

class PackageClient {
public:
    PackageClient(Kernel& kernel, Hx2Service& hx2, InstanceService& instances, const std::string& path,
                  const std::string& packageName);
    ~PackageClient();

    bool started() const { return extension_ != nullptr; }
    const std::string& error() const { return error_; }
    zrExtension* extension() const { return extension_; }
    const std::vector<MethodRow>& methods() const { return methods_; }

    // The handler of the method with this name and these parameter types, cast
    // to the handler's signature; null when there is none.
    template <typename Fn>
    Fn method(const std::u16string& name, const std::vector<int32_t>& paramTypes) const {
        return reinterpret_cast<Fn>(const_cast<void*>(find(name, paramTypes)));
    }
    const void* find(const std::u16string& name, const std::vector<int32_t>& paramTypes) const;

    PatscanInstance* createInstance();
    uint32_t destroyInstance(PatscanInstance* instance);

private:
    InstanceService& instances_;
    std::unique_ptr<Module> module_;
    zrExtension* extension_ = nullptr;
    std::vector<MethodRow> methods_;
    std::string error_;
};

}  // namespace zrhost
