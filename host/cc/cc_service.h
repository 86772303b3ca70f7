// The stand-in C-compilation service. A unit collects its source; compiling
// writes the source, after "#include <stdint.h>", into a file of the
// service's private directory (mode 0700, made under TMPDIR or /tmp when the
// service starts), runs the system's C compiler on it without a shell, and
// loads the shared object it builds; lookups find the object's functions.
// The compiler is run by the absolute path fixed when the service starts,
// with a fixed argument vector and a minimal environment; what it says comes
// back through a pipe. Every compile names its files by a counter that never
// repeats, and they are removed as soon as the object is loaded or the
// compile has failed, with anything else the compiler left there; the
// directory goes when the service ends. A compile that cannot run (no
// compiler, no directory) or whose compiler fails says why on the output. What a unit
// was given is kept for the tests (its source, the kind of every piece, its
// options, the title and argument vector of its compile), and units can be
// refused, compiles made to fail. The source lines and the compiler's
// messages, decoded as UTF-8, are written to the output stream as records.
// Modules live until the service is destroyed.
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
        std::vector<std::string> command;                      // the compiler's argument vector
        bool compiled = false;                                 // a module came back
        bool ended = false;
    };

    // The compiler is the system's C compiler that the build was configured
    // with; another absolute path may be given. A compiler that is not an
    // absolute path to an executable file leaves the service without one:
    // every compile then fails.
    CcService();
    explicit CcService(const std::string& compiler);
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
    const std::string& directory() const { return directory_; }  // empty when none could be made
    const std::string& compiler() const { return compiler_; }     // empty when there is none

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
    std::string compiler_;
    std::string problem_;    // why every compile fails, when one of the two is missing
    uint64_t compiles_ = 0;  // names the files of the next compile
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
