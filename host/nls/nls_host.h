// The host's national-language services as one object: it owns the zrNls
// object that goes into the kernel table, counts the string managers and
// profiles it makes, and lets tests make any service answer a status.
// Destroy it before the kernel it was installed into, and after every
// object it made has been released.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nls/conversion.h"
#include "zr/nls.h"

namespace zrhost {

class Kernel;
struct NlsState;
struct NlsObject;

class NlsHost {
public:
    NlsHost();
    ~NlsHost();
    NlsHost(const NlsHost&) = delete;
    NlsHost& operator=(const NlsHost&) = delete;

    zrNls* nls();

    // Puts the object into the kernel's table and registers the extension
    // "zrnlsudb" with the kernel.
    void install(Kernel& kernel);

    // The Nth call (1-based, from now) of the service named as the runtime
    // names it ("zrnlsMove", "zrnlsTranscodeByTP", ...) answers `status`; a
    // service that answers a pointer answers null, one that answers a number
    // answers the status cut to its width.
    void failAt(const std::string& service, uint64_t nth, uint32_t status);
    void clearFaults();
    uint64_t calls(const std::string& service) const;

    // String managers made from now on for the encoding have no LIKE
    // service (as a host's manager may lack it); call before any is made.
    void withoutLike(int32_t cei);

    int64_t liveStringManagers() const;
    int64_t liveProfiles() const;
    int64_t liveObjects() const { return liveStringManagers() + liveProfiles(); }
    int64_t stringManagersMade() const;
    int64_t profilesMade() const;

private:
    std::unique_ptr<NlsState> state_;
    std::unique_ptr<NlsObject> object_;
    Kernel* kernel_ = nullptr;
};

}  // namespace zrhost
