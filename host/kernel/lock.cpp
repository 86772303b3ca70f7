// Named kernel locks.
#include <mutex>
#include <string>

#include "kernel/kernel.h"

namespace zrhost {
namespace {

// base must stay the first member: lockRelease, lockAcquire and lockUnlock get a zrLock pointer
// and cast it straight back to Lock.
struct Lock {
    zrLock base;
    Kernel* kernel;
    std::string name;
    std::recursive_mutex mutex;
};

uint32_t lockRelease(void* self) {
    auto* lock = static_cast<Lock*>(self);
    lock->kernel->noteLockReleased();
    delete lock;
    return 0;
}
uint32_t lockAcquire(zrLock* lock, uint32_t, uint32_t) {
    // The mutex is recursive, so a thread that already holds the lock can take it again; each
    // acquire needs its own unlock.
    reinterpret_cast<Lock*>(lock)->mutex.lock();
    return 0;
}
uint32_t lockUnlock(zrLock* lock) {
    reinterpret_cast<Lock*>(lock)->mutex.unlock();
    return 0;
}
constexpr zrLockVt kLockVt = {{lockRelease}, lockAcquire, lockUnlock};

}  // namespace

zrLock* makeLock(Kernel& kernel, const char* name) {
    auto* lock = new Lock{{&kLockVt}, &kernel, name ? name : "", {}};
    return &lock->base;
}

}  // namespace zrhost
