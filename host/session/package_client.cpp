/*
 * Loads a package library, starts it against the kernel's table and copies its registered method
 * rows, so lookups read the copy. The first step to fail sets error_ and skips the rest, leaving
 * extension_ null. Instance calls pass straight through to the instance service.
 */
#include "session/package_client.h"

namespace zrhost {

PackageClient::PackageClient(Kernel& kernel, Hx2Service& hx2, InstanceService& instances, const std::string& path,
                             const std::string& packageName)
    : instances_(instances) {
    module_ = std::make_unique<Module>(path, packageName);
    if (!module_->loaded()) {
        error_ = module_->error();
        return;
    }
    extension_ = module_->start(kernel.table());
    if (!extension_) {
        error_ = "the module entry of " + packageName + " failed";
        return;
    }
    const zrhxMethodEntry* row = hx2.tableOf(extension_);
    // Parameter rows belong to the method row before them: METHOD, PARAM, PARAM, END gives one
    // method with two parameter types. A null table leaves methods_ empty.
    for (; row && row->kind != ZRHX_ENTRY_END; ++row) {
        if (row->kind == ZRHX_ENTRY_METHOD) {
            methods_.push_back({std::u16string(row->name, row->nameLength), row->typeCode, {}, {}, row->handler});
        } else if (row->kind == ZRHX_ENTRY_PARAM && !methods_.empty()) {
            methods_.back().paramTypes.push_back(row->typeCode);
            methods_.back().paramFlags.push_back(row->paramFlags);
        }
    }
}

PackageClient::~PackageClient() {
    // module_ is a member, so it outlives this body and still exists while terminate runs.
    if (!extension_) return;
    // The kernel's end of the extension: termination (which only unregisters
    // once registered), then the extension's own pool and zrstring.
    extension_->terminate(extension_);
    if (extension_->zrstring) zrRelease(extension_->zrstring);
    zrRelease(extension_->pool);
}

const void* PackageClient::find(const std::u16string& name, const std::vector<int32_t>& paramTypes) const {
    // Types must match in number and order; the first matching row wins.
    for (const MethodRow& m : methods_)
        if (m.name == name && m.paramTypes == paramTypes) return m.handler;
    return nullptr;
}

PatscanInstance* PackageClient::createInstance() {
    return static_cast<PatscanInstance*>(instances_.createInstance(extension_));
}

uint32_t PackageClient::destroyInstance(PatscanInstance* instance) {
    return instances_.destroyInstance(instance);
}

}  // namespace zrhost
