#include "codegen/named_pools.h"

#include "strings/diagnostics.h"
#include "strings/kernel_global.h"

namespace {

using namespace hx3::pools;

// The longest name kept whole; a name that would reach kCutAt bytes ends in
// four full stops at this length instead.
constexpr int32_t kCutAt = kNameCapacity - 1;
constexpr int32_t kCutLength = kCutAt - 1;
constexpr char kHexDigits[] = "0123456789ABCDEF";

class PoolName {
public:
    explicit PoolName(char* out) : out_(out) {}

    void append(const char* piece) {
        for (const char* p = piece; p && *p && !cut_; ++p) {
            out_[length_++] = *p;
            if (length_ == kCutAt) cut();
        }
    }
    int32_t finish() {
        if (!cut_) out_[length_] = '\0';
        return length_;
    }

private:
    void cut() {
        for (int32_t i = kCutLength - 4; i < kCutLength; ++i) out_[i] = '.';
        out_[kCutLength] = '\0';
        length_ = kCutLength;
        cut_ = true;
    }

    char* out_;
    int32_t length_ = 0;
    bool cut_ = false;
};

}  // namespace

namespace hx3::pools {

int32_t buildPoolName(char* out, const zrhxGcb* gcb, const char* a, const char* b) {
    char address[19] = "0x";
    auto value = reinterpret_cast<uintptr_t>(gcb);
    for (int i = 0; i < 16; ++i) address[2 + i] = kHexDigits[(value >> (60 - 4 * i)) & 0xF];
    address[18] = '\0';

    PoolName name(out);
    name.append("HX3");
    name.append("|");
    name.append(address);
    name.append("|");
    name.append(a);
    name.append("|");
    name.append(b);
    return name.finish();
}

}  // namespace hx3::pools

extern "C" zrPool* zrhxCreateNamedPool(uint64_t, zrhxGcb* gcb, uint64_t sizeHint, const char* a,
                                       const char* b) {
    char name[kNameCapacity];
    buildPoolName(name, gcb, a, b);

    zrPoolOptions options{};
    if (sizeHint != 0) {
        options.flags = kSizedPool;
        // The size travels in the second word of the options. A hint beyond
        // what four times fits in 64 bits asks for the largest size.
        constexpr uint64_t kMaxHint = UINT64_MAX / 4;
        options.reserved1 = sizeHint > kMaxHint ? UINT64_MAX : sizeHint * 4;
    }

    const zrKernelTable* table = hx3::kernel();
    zrPool* pool = table && table->createPool ? table->createPool(table, &options, nullptr, name) : nullptr;
    if (pool) return pool;
    hx3::report(gcb, kMsgNoPool);
    zrhxFatalExit(gcb, kMsgNoPool);
}
