/*
 * Gives handlers without a body one shared way to fail: an alternate report first, then the
 * failure status if there is a status byte.
 */
#include "frame/pending.h"

namespace pkg {

void pendingFail(PatscanInstance* instance, uint8_t* status) {
    void* owner = instance->owner ? static_cast<void*>(instance->owner) : static_cast<void*>(instance);
    const zrhxInstanceOps* ops = instance->owner ? instance->owner->ops : instance->ops;
    // The code has its top bit set, so the cast through int32_t widens it to a negative 64-bit
    // value.
    ops->reportAlt(owner, static_cast<int64_t>(static_cast<int32_t>(0x927FF807u)));
    if (status) *status = instance->ops->failStatus(instance, 4);
}

}  // namespace pkg
