#include "driver/recovery.h"

#include <csetjmp>
#include <cstring>

namespace zrhost {

uint32_t runUnderRecovery(zrhxGcb* root, void (*work)(void*), void* arg) {
    zrhxRecovery* recovery = root->recovery;
    std::memset(recovery, 0, sizeof *recovery);
    // Only the parameters and this one int live in this frame; none has a
    // destructor, and none is changed after setjmp.
    int status = setjmp(recovery->jump);
    if (status == 0) {
        try {
            work(arg);
        } catch (...) {
            // The point must not outlive this frame, however work ends.
            std::memset(recovery, 0, sizeof *recovery);
            throw;
        }
    }
    std::memset(recovery, 0, sizeof *recovery);
    return static_cast<uint32_t>(status);
}

}  // namespace zrhost
