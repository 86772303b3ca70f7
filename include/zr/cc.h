// The host's C-compilation service: code units that collect C source, are
// compiled into modules, and whose modules give the addresses of their
// functions by name; and the method resolver that gives the entry points of
// native methods. Units and modules start with the service that made them.
#pragma once

#include <cstdint>

#include "zr/object.h"

extern "C" {

struct zrStream;
struct zrccService;

struct zrccUnit {
    zrccService* service;
};
struct zrccModule {
    zrccService* service;
};

struct zrccServiceVt {
    zrObjectVt base;
    // A new unit, or null.
    zrccUnit* (*createUnit)(zrccService* service, uint32_t flags);
    uint32_t (*setOption)(zrccUnit* unit, int32_t option, int32_t value);
    // Appends NUL-terminated ASCII text (length -1) or `length` bytes; `kind`
    // is 0 for declaration text and 1 for the rest.
    uint32_t (*append)(zrccUnit* unit, int32_t kind, const char* text, int64_t length);
    // Appends formatted text: printf conversions, and "%P" for a pointer in
    // hexadecimal digits.
    uint32_t (*printf)(zrccUnit* unit, int32_t kind, const char* format, ...);
    // Compiles the unit's source; what the compiler says goes to `output`.
    // The module, or null. The module lives as long as the service.
    zrccModule* (*compile)(zrccUnit* unit, zrStream* output, const char* title);
    // The address of a function of the module, or null.
    void* (*lookup)(zrccModule* module, const char* symbol);
    // Ends the unit (frees it); its module stays usable.
    uint32_t (*endUnit)(zrccUnit* unit);
};
struct zrccService {
    const zrccServiceVt* vt;
};

struct zrccMethodResolver;
struct zrccMethodResolverVt {
    zrObjectVt base;
    // The entry point of the method the host's handle names, or null.
    void* (*methodEntry)(zrccMethodResolver* resolver, void* method);
};
struct zrccMethodResolver {
    const zrccMethodResolverVt* vt;
};

}  // extern "C"

inline zrccUnit* zrccCreateUnit(void* service, uint32_t flags) {
    auto* s = static_cast<zrccService*>(service);
    return s->vt->createUnit(s, flags);
}
inline uint32_t zrccSetOption(zrccUnit* unit, int32_t option, int32_t value) {
    return unit->service->vt->setOption(unit, option, value);
}
inline uint32_t zrccAppend(zrccUnit* unit, int32_t kind, const char* text, int64_t length) {
    return unit->service->vt->append(unit, kind, text, length);
}
template <typename... A>
inline uint32_t zrccPrintf(zrccUnit* unit, int32_t kind, const char* format, A... arguments) {
    return unit->service->vt->printf(unit, kind, format, arguments...);
}
inline zrccModule* zrccCompile(zrccUnit* unit, zrStream* output, const char* title) {
    return unit->service->vt->compile(unit, output, title);
}
inline void* zrccLookup(void* module, const char* symbol) {
    auto* m = static_cast<zrccModule*>(module);
    return m->service->vt->lookup(m, symbol);
}
inline uint32_t zrccEndUnit(zrccUnit* unit) {
    return unit->service->vt->endUnit(unit);
}
inline void* zrccMethodEntry(void* resolver, void* method) {
    auto* r = static_cast<zrccMethodResolver*>(resolver);
    return r->vt->methodEntry(r, method);
}
