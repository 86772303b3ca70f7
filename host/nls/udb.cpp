/*
 * Supplies a factory for objects that have only a release slot; releasing one notes it with the
 * kernel and then deletes it.
 */
#include "nls/udb.h"

#include "zr/object.h"

namespace zrhost {
namespace {

struct Udb {
    zrObject base;
    Kernel* kernel;
};

uint32_t udbRelease(void* object) {
    auto* udb = static_cast<Udb*>(object);
    udb->kernel->noteRelease(kUdbExtension);
    delete udb;
    return 0;
}

constexpr zrObjectVt kUdbVt = {udbRelease};

}  // namespace

Kernel::ExtensionFactory udbFactory() {
    return [](Kernel& kernel, void*) -> void* { return new Udb{{&kUdbVt}, &kernel}; };
}

}  // namespace zrhost
