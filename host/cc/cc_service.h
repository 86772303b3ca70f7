// The stand-in C-compilation service. A unit collects its source; compiling
// writes the source, after "#include <stdint.h>", into a file of a temporary
// directory, has the system's C compiler (`cc`) build a shared object of it
// and loads that; lookups find the object's functions. What a unit was given
// is kept for the tests (its source, the kind of every piece, its options,
// the title of its compile), and units can be refused, compiles made to fail.
// The compiler's output and the source lines are written to the output
// stream as records. Modules live until the service is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "zr/cc.h"

namespace zrhost {

class CcService {
public:
    // What one unit was given.
    struct UnitRecord {
        std::string source;
        std::vector<std::pair<int32_t, std::string>> pieces;  // kind and text of every append or printf
        std::vector<std::pair<int32_t, int32_t>> options;      // option, value
        std::string title;                                     // of its compile
        bool compiled = false;                                 // a module came back
        bool ended = false;
    };

    CcService();
    ~CcService();
    CcService(const CcService&) = delete;
    CcService& operator=(const CcService&) = delete;

    // The object the runtime reaches through the global block's ccService.
    zrccService* service() { return &object_.base; }

    void failUnits(bool fail);     // createUnit gives null
    void failCompiles(bool fail);  // compile gives null, without compiling
    void failLookups(bool fail);   // lookup finds no function

    std::vector<UnitRecord> units() const;
    int liveUnits() const;  // created and not ended
    int modules() const;    // loaded
    int lookups() const;

private:
    struct Unit;
    struct Module;
    static uint32_t release(void* self);
    static zrccUnit* createUnit(zrccService* service, uint32_t flags);
    static uint32_t setOption(zrccUnit* unit, int32_t option, int32_t value);
    static uint32_t append(zrccUnit* unit, int32_t kind, const char* text, int64_t length);
    static uint32_t printf(zrccUnit* unit, int32_t kind, const char* format, ...);
    static zrccModule* compile(zrccUnit* unit, zrStream* output, const char* title);
    static void* lookup(zrccModule* module, const char* symbol);
    static uint32_t endUnit(zrccUnit* unit);

    static CcService* owner(zrccService* service);
    Module* build(UnitRecord& record, zrStream* output);

    static const zrccServiceVt kVt;
    struct Object {
        zrccService base;
        CcService* owner;
    } object_{{&kVt}, this};
    mutable std::mutex mutex_;
    std::string directory_;
    std::vector<UnitRecord> records_;
    std::vector<std::unique_ptr<Unit>> units_;
    std::vector<std::unique_ptr<Module>> modules_;
    bool failUnits_ = false;
    bool failCompiles_ = false;
    bool failLookups_ = false;
    int lookups_ = 0;
};

// The stand-in method resolver: entry points registered by handle.
class MethodResolver {
public:
    zrccMethodResolver* resolver() { return &object_.base; }
    void add(void* method, void* entry);
    int requests() const { return requests_; }

private:
    static uint32_t release(void* self);
    static void* methodEntry(zrccMethodResolver* resolver, void* method);

    static const zrccMethodResolverVt kVt;
    struct Object {
        zrccMethodResolver base;
        MethodResolver* owner;
    } object_{{&kVt}, this};
    std::vector<std::pair<void*, void*>> entries_;
    int requests_ = 0;
};

}  // namespace zrhost
