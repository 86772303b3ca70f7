// Fault injection for the host services: any service, named as the runtime
// names it ("zrnlsMove", "zreaaAdd", ...), can be told to answer a given
// status at its Nth call from now. Every call is also counted.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zrhost {

class Faults {
public:
    // The Nth call (1-based) of `service` from now answers `status`. A
    // service that answers a pointer answers null instead; one that answers
    // a number answers the status itself, cut to its width.
    void failAt(const std::string& service, uint64_t nth, uint32_t status);
    void clear();
    void clear(const std::string& service);

    // Counts the call; answers the injected status, or nothing to proceed.
    std::optional<uint32_t> enter(const char* service);
    uint64_t calls(const std::string& service) const;

private:
    struct Plan {
        uint64_t remaining;
        uint32_t status;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Plan, std::less<>> plans_;
    std::map<std::string, uint64_t, std::less<>> calls_;
};

}  // namespace zrhost
