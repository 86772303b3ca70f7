/*
 * Offers the extension "zrhx2" to a kernel and notes what callers do with it. Each object the
 * kernel's factory makes carries a pointer to the one service, and the functions in kHx2Vt use it
 * to forward to the do... methods, so all objects share the same lists. The service must therefore
 * outlive the objects and any creation through the kernel. The getters answer copies taken under
 * the mutex.
 */
#include "ext/hx2_service.h"

#include <algorithm>

namespace zrhost {
namespace {

struct Hx2Object {
    zrhx2Extension base;
    Hx2Service* service;
};

Hx2Service* serviceOf(zrhx2Extension* object) {
    return reinterpret_cast<Hx2Object*>(object)->service;
}

uint32_t hx2Release(void* self) {
    auto* object = static_cast<Hx2Object*>(self);
    // Comes before the delete, because the service is reached through the object.
    object->service->kernel().noteRelease("zrhx2");
    delete object;
    return 0;
}
uint32_t hx2Register(zrExtension* extension, const zrhxMethodEntry* table, zrhx2Extension* hx2) {
    return serviceOf(hx2)->doRegister(extension, table);
}
uint32_t hx2Unregister(zrExtension* extension, zrhx2Extension* hx2) {
    return serviceOf(hx2)->doUnregister(extension);
}
void hx2ReportKey(zrhx2Extension* hx2, const char16_t* key) {
    serviceOf(hx2)->doReportKey(key);
}

constexpr zrhx2Vt kHx2Vt = {{hx2Release}, hx2Register, hx2Unregister, hx2ReportKey};

}  // namespace

Hx2Service::Hx2Service(Kernel& kernel) : kernel_(kernel) {
    kernel.registerExtension("zrhx2", [this](Kernel&, void*) -> void* {
        return new Hx2Object{{&kHx2Vt}, this};
    });
}

uint32_t Hx2Service::doRegister(zrExtension* extension, const zrhxMethodEntry* table) {
    std::lock_guard lock(mutex_);
    // A refused registration leaves no trace in registrations_.
    if (registerStatus_ != 0) return registerStatus_;
    registrations_.push_back({extension, table});
    return 0;
}

uint32_t Hx2Service::doUnregister(zrExtension* extension) {
    std::lock_guard lock(mutex_);
    // Noted before the status check, so refused and unmatched attempts are listed too.
    unregistrations_.push_back(extension);
    if (unregisterStatus_ != 0) return unregisterStatus_;
    auto it = std::find_if(registrations_.begin(), registrations_.end(),
                           [&](const Registration& r) { return r.extension == extension; });
    // Takes out one registration, the earliest: an extension registered twice stays registered
    // once. An unknown extension still answers 0.
    if (it != registrations_.end()) registrations_.erase(it);
    return 0;
}

void Hx2Service::doReportKey(const char16_t* key) {
    std::u16string text;
    // Copies the text up to its zero, since the caller keeps the buffer; a null key is recorded as
    // an empty string.
    for (const char16_t* p = key; p && *p; ++p) text += *p;
    std::lock_guard lock(mutex_);
    keys_.push_back(text);
}

std::vector<Hx2Service::Registration> Hx2Service::registrations() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

std::vector<zrExtension*> Hx2Service::unregistrations() const {
    std::lock_guard lock(mutex_);
    return unregistrations_;
}

std::vector<std::u16string> Hx2Service::keys() const {
    std::lock_guard lock(mutex_);
    return keys_;
}

const zrhxMethodEntry* Hx2Service::tableOf(const zrExtension* extension) const {
    std::lock_guard lock(mutex_);
    for (auto& r : registrations_)
        if (r.extension == extension) return r.table;
    return nullptr;
}

}  // namespace zrhost
