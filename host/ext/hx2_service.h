// The stand-in zrhx2: records registered method tables and reported keys.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "zr/hx2.h"

namespace zrhost {

class Hx2Service {
public:
    explicit Hx2Service(Kernel& kernel);  // registers the extension "zrhx2"

    struct Registration {
        zrExtension* extension;
        const zrhxMethodEntry* table;
    };

    void setRegisterStatus(uint32_t status) { registerStatus_ = status; }
    void setUnregisterStatus(uint32_t status) { unregisterStatus_ = status; }
    std::vector<Registration> registrations() const;
    std::vector<zrExtension*> unregistrations() const;
    std::vector<std::u16string> keys() const;
    // The registered table of an extension, or null.
    const zrhxMethodEntry* tableOf(const zrExtension* extension) const;

    // Called by the extension objects.
    uint32_t doRegister(zrExtension* extension, const zrhxMethodEntry* table);
    uint32_t doUnregister(zrExtension* extension);
    void doReportKey(const char16_t* key);
    Kernel& kernel() { return kernel_; }

private:
    Kernel& kernel_;
    mutable std::mutex mutex_;
    uint32_t registerStatus_ = 0;
    uint32_t unregisterStatus_ = 0;
    std::vector<Registration> registrations_;
    std::vector<zrExtension*> unregistrations_;
    std::vector<std::u16string> keys_;
};

}  // namespace zrhost
