/*
 * Registers zrepcre with the kernel so that each load makes an Ext and raises live_, and each
 * release deletes it and lowers live_ again.
 */
#include "frame_fixture.h"

namespace zrtest {

FakeEngine::FakeEngine(zrhost::Kernel& kernel) : kernel_(kernel) {
    static const zrObjectVt vt = {[](void* self) -> uint32_t {
        auto* ext = static_cast<Ext*>(self);
        --ext->self->live_;
        ext->self->kernel_.noteRelease("zrepcre");
        delete ext;
        return 0;
    }};
    kernel.registerExtension("zrepcre", [this](zrhost::Kernel&, void*) -> void* {
        ++live_;
        return new Ext{{&vt}, this};
    });
}

}  // namespace zrtest
